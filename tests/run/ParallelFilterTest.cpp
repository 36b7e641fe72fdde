/*
 * Drives the filter that counts unneeded reports with helper threads, over short files cut into
 * small windows. OpenRun brings a run to just before its first report; ParallelFilter::For then
 * gives a filter or null, and Take is called until it returns false, moving the file on and adding
 * to the run's counters. The last test goes through RunWeather instead, with a break on the way,
 * and compares the directory before and after.
 */
#include "run/ParallelFilter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include "decode/StationDirectory.h"
#include "dos/Break.h"
#include "run/RunDriver.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TempDir.h"

namespace nubis {
namespace {

using testing::RunFixture;

// Reports the run only counts: unknown stations and one outside the area, 23 bytes each.
std::string CountedReports(int count) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    // The first report and each third one after it are for EDDF: 100 reports give 34 of EDDF and
    // 66 of XXXX.
    text += k % 3 == 0 ? "EDDF 121150Z 24010KT=\r\n" : "XXXX 121150Z 24010KT=\r\n";
  }
  return text;
}

// The default minimum of 0 lets a file of whatever size qualify, so short samples reach the
// helpers.
Run::ParallelReading Helpers(unsigned helpers, std::size_t window, std::uint64_t minimum = 0) {
  Run::ParallelReading parallel;
  parallel.minimumSize = minimum;
  parallel.windowSize = window;
  parallel.threads = helpers;
  return parallel;
}

// A run over TEST.OBS in `dir` with the stations and area of the Holland run, its file
// open and its start done, as the run driver has it before the first report.
void OpenRun(RunFixture& f, const std::string& dosName) {
  RunParameters p;
  testing::SetUpHollandRun(f, p);
  p.obsFileName = dosName;
  // StartRun is given only the run, so the parameters must be in it before the call.
  f.run.parameters = p;
  StartRun(f.run);
  ASSERT_EQ(0, f.run.obsFile.OpenRead(dosName));
}

TEST(ParallelFilterTest, OnlyForARegularFileLargeEnoughInARunWithoutProgressBoxes) {
  testing::TempDir dir;
  testing::CurrentDirectoryGuard guard;
  ASSERT_EQ(0, chdir(dir.path().c_str()));
  dir.WriteFile("TEST.OBS", CountedReports(100));
  ASSERT_EQ(0, mkfifo((dir.path() + "/PIPE.OBS").c_str(), 0600));
  struct Case {
    const char* name;
    const char* file;
    std::uint64_t minimumSize;
    bool showsProgress;
    bool parallel;
  };
  // 100 reports of 23 bytes make 2300, so a minimum equal to the size still qualifies and 2301
  // does not. The last two cases set it to 0, so that size cannot be why they get null.
  for (const Case& c : {Case{"large enough", "TEST.OBS", 2300, false, true},
                        Case{"too small", "TEST.OBS", 2301, false, false},
                        Case{"progress boxes", "TEST.OBS", 0, true, false},
                        Case{"a pipe", "PIPE.OBS", 0, false, false}}) {
    SCOPED_TRACE(c.name);
    RunFixture f;
    f.sink.showsProgress = c.showsProgress;
    OpenRun(f, c.file);
    f.run.parallelReading = Helpers(2, 100, c.minimumSize);
    EXPECT_EQ(c.parallel, ParallelFilter::For(f.run) != nullptr);
  }
}

TEST(ParallelFilterTest, StretchesFollowOneAnotherAndCountWhatTheFilterCounts) {
  // Windows that end between two reports, and in the middle of one.
  for (const std::size_t window : {230u, 100u, 17u}) {
    SCOPED_TRACE(window);
    testing::TempDir dir;
    testing::CurrentDirectoryGuard guard;
    ASSERT_EQ(0, chdir(dir.path().c_str()));
    const std::string obs = "##121150\r\n" + CountedReports(100);
    dir.WriteFile("TEST.OBS", obs);
    RunFixture f;
    f.sink.showsProgress = false;
    OpenRun(f, "TEST.OBS");
    // A window of 17 bytes is shorter than a report of 23, so no report fits inside one.
    f.run.parallelReading = Helpers(3, window);
    std::unique_ptr<ParallelFilter> parallel = ParallelFilter::For(f.run);
    ASSERT_NE(nullptr, parallel);
    std::size_t most = 0;
    while (parallel->Take(f.run, most)) {
    }
    // Every report counted, by stretches alone, as the filter counts them.
    EXPECT_EQ(obs.size(), f.run.obsFile.Offset());
    // The file has 101 lines: obsLinesRead counts the header too, counters.linesRead only the 100
    // reports.
    EXPECT_EQ(101, f.run.obsLinesRead);
    EXPECT_EQ(100, f.run.counters.linesRead);
    EXPECT_EQ(100, f.run.counters.stationsExcluded);
    EXPECT_EQ(0, f.run.counters.stationsDuplicate);
    EXPECT_EQ("12/1150", f.run.state.bulletinTime.view());
    EXPECT_GT(f.run.parallelReading.stretchesTaken, 0);
  }
}

// Notes a break when the run writes its first station, as a signal would.
class BreakOnWrite : public RunObserver {
 public:
  void StationWritten(std::uint16_t, const DecodedReport&) override { dos::NoteBreak(SIGINT); }
};

// Goes down into subdirectories and gives names relative to path. Contents are not compared, so
// the test reads the two older files as well.
std::set<std::string> Entries(const std::string& path) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
    names.insert(entry.path().lexically_relative(path).string());
  }
  return names;
}

TEST(ParallelFilterTest, ASignalDuringTheRunChangesNothing) {
  testing::TempDir dir;
  testing::CurrentDirectoryGuard guard;
  ASSERT_EQ(0, chdir(dir.path().c_str()));
  dir.MakeDir("OUT");
  dir.WriteFile("OUT/NUBIS00.TXT", "older adventure");
  dir.WriteFile("NUBIS.RPT", "older listing");
  // The break comes at the first station written, with at least 300 counted reports, 6900 bytes
  // against windows of 200, still ahead.
  dir.WriteFile("TEST.OBS", CountedReports(300) + "EHAM 121150Z 24010KT 9999=\r\n" +
                                CountedReports(300) + "EHDB 121150Z 24010KT 9999=\r\n" +
                                CountedReports(300));
  const std::set<std::string> before = Entries(dir.path());
  RunFixture f;
  RunParameters p;
  testing::SetUpHollandRun(f, p);
  f.sink.showsProgress = false;
  f.run.parallelReading = Helpers(3, 200);
  BreakOnWrite observer;
  f.run.observer = &observer;
  // The death test runs this in a child process, so the exit does not end the test, while files
  // changed on disk would still show in the comparisons below.
  EXPECT_EXIT(RunWeather(f.run, p), ::testing::ExitedWithCode(128 + SIGINT), "interrupted");
  EXPECT_EQ(before, Entries(dir.path()));
  EXPECT_EQ("older adventure", dir.ReadFile("OUT/NUBIS00.TXT"));
  EXPECT_EQ("older listing", dir.ReadFile("NUBIS.RPT"));
}

}  // namespace
}  // namespace nubis
