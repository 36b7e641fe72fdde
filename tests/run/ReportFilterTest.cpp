#include "run/ReportFilter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "decode/StationDirectory.h"
#include "run/ReportScan.h"
#include "run/RunDriver.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TempDir.h"

namespace nubis {
namespace {

using testing::RunFixture;

struct FilterCase {
  const char* name;
  std::string obs;
  bool ehamWritten;  // EHAM already written in this run
  // What the filter takes and counts: the text left unread after it, and the counts.
  std::string unread;
  std::int32_t lines;
  std::int32_t excluded;
  std::int32_t duplicate;
  const char* bulletinTime;
  // The reports taken that seem to run into the next, and the line the first begins on.
  std::int32_t runsOn = 0;
  std::int32_t runOnLine = 0;
};

// Each case: what the plain way counts for the reports the filter takes, and where it
// leaves the others (a kept station, a missing report, anything out of the common run).
const std::vector<FilterCase>& FilterCases() {
  static const std::vector<FilterCase> cases = {
      {"unknown station", "XXXX 121150Z 24010KT 9999=\r\n", false, "", 1, 1, 0, ""},
      {"outside the area", "EDDF 121150Z 24010KT 9999=\r\n", false, "", 1, 1, 0, ""},
      {"kept station", "EHAM 121150Z 24010KT 9999=\r\n", false, "EHAM 121150Z 24010KT 9999=\r\n",
       0, 0, 0, ""},
      {"written station", "EHAM 121150Z 24010KT 9999=\r\n", true, "", 1, 1, 1, ""},
      {"small letters", "eddf 121150z 24010kt=\n", false, "", 1, 1, 0, ""},
      {"small letters, kept", "eham 121150z 24010kt=\n", false, "eham 121150z 24010kt=\n", 0, 0, 0,
       ""},
      {"METAR first", "METAR EDDF 121150Z 24010KT=\r\n", false, "", 1, 1, 0, ""},
      {"modifier after the time", "EDDF 121150Z AUTO 24010KT=\r\n", false, "", 1, 1, 0, ""},
      {"modifier before the time", "EDDF COR 121150Z 24010KT=\r\n", false, "", 1, 1, 0, ""},
      // A missing report is counted not at all, not even for a station the run keeps.
      {"missing report", "EDDF 121150Z NIL=\r\n", false, "", 0, 0, 0, ""},
      {"missing after AUTO", "EDDF 121150Z AUTO NIL=\r\n", false, "", 0, 0, 0, ""},
      {"missing, small letters", "eddf 121150z auto nil=\r\n", false, "", 0, 0, 0, ""},
      {"missing, kept station", "EHAM 121150Z NIL=\r\n", false, "", 0, 0, 0, ""},
      {"missing after a modifier", "EHAM COR 121150Z NIL=\r\n", false, "", 0, 0, 0, ""},
      {"NIL elsewhere", "EDDF 121150Z 24010KT RMK NIL=\r\n", false, "", 1, 1, 0, ""},
      {"two lines", "EDDF 121150Z 24010KT\r\n      9999 Q1013=\r\n", false, "", 1, 1, 0, ""},
      {"time on the second line", "EDDF\r\n   121150Z NIL=\r\n", false, "", 0, 0, 0, ""},
      {"first line begins with blanks", "   EDDF 121150Z 24010KT=\r\n", false, "", 1, 1, 0, ""},
      {"METAR COR", "METAR COR EDDF 121150Z 24010KT=\r\n", false, "", 1, 1, 0, ""},
      {"METAR and AUTO", "METAR EDDF 121150Z AUTO 24010KT 9999 Q1013=\r\n", false, "", 1, 1, 0,
       ""},
      {"METAR and AUTO, missing", "METAR EDDF 121150Z AUTO NIL RMK AO2 SLPNO PWINO=\r\n", false,
       "", 0, 0, 0, ""},
      {"SPECI and AUTO, kept", "SPECI EHAM 121150Z AUTO 24010KT 9999 Q1013=\r\n", false,
       "SPECI EHAM 121150Z AUTO 24010KT 9999 Q1013=\r\n", 0, 0, 0, ""},
      {"AUTO and COR", "EDDF 121150Z AUTO COR 24010KT 9999 Q1013=\r\n", false, "", 1, 1, 0, ""},
      {"COR after the time", "EDDF 121150Z COR 24010KT 9999 Q1013=\r\n", false, "", 1, 1, 0,
       ""},
      {"CCA and AUTO, kept", "EHAM 121150Z CCA AUTO 24010KT 9999 Q1013=\r\n", false,
       "EHAM 121150Z CCA AUTO 24010KT 9999 Q1013=\r\n", 0, 0, 0, ""},
      {"AMD, missing", "EDDF 121150Z AMD NIL RMK AO2 SLPNO PWINO=\r\n", false, "", 0, 0, 0, ""},
      {"missing, a long group after NIL", "EDDF 121150Z NIL 24010KT 9999 Q1013=\r\n", false, "",
       0, 0, 0, ""},
      {"three modifiers, missing", "METAR EDDF 121150Z RTD COR AUTO NIL RMK AO2 SLPNO=\r\n",
       false, "", 0, 0, 0, ""},
      {"no modifier: CORR", "EDDF 121150Z CORR 24010KT 9999 Q1013=\r\n", false, "", 1, 1, 0,
       ""},
      // A first line too short for the common start is read with the next.
      {"short first line", "EDDF 121150Z\r\n      24010KT 9999 FEW020 Q1013=\r\n", false, "",
       1, 1, 0, ""},
      {"short first line, kept", "EHAM 121150Z\r\n      24010KT 9999 FEW020 Q1013=\r\n", false,
       "EHAM 121150Z\r\n      24010KT 9999 FEW020 Q1013=\r\n", 0, 0, 0, ""},
      {"short first line, missing at the end", "METAR EDDF 121150Z AUTO\r\n      NIL==\r\n",
       false, "", 0, 0, 0, ""},
      {"short first line, three lines", "EDDF\r\n      121150Z 24010KT\r\n      9999 Q1013=\r\n",
       false, "", 1, 1, 0, ""},
      {"METAR COR, kept", "METAR COR EHAM 121150Z 24010KT=\r\n", false,
       "METAR COR EHAM 121150Z 24010KT=\r\n", 0, 0, 0, ""},
      {"bulletin header", "##121150\r\nEDDF 121150Z 24010KT=\r\n", false, "", 1, 1, 0, "12/1150"},
      {"bulletin header, kept", "##121150\r\nEHAM 121150Z 24010KT=\r\n", false,
       "##121150\r\nEHAM 121150Z 24010KT=\r\n", 0, 0, 0, ""},
      {"header without a time", "##12\r\nEDDF 121150Z 24010KT=\r\n", false, "", 1, 1, 0, ""},
      {"report run into the next", "EDDF 121150Z 24010KT\r\nXXXX 121150Z 24010KT=\r\n", false,
       "EDDF 121150Z 24010KT\r\nXXXX 121150Z 24010KT=\r\n", 0, 0, 0, ""},
      {"tab", "EDDF 121150Z\t24010KT=\r\n", false, "EDDF 121150Z\t24010KT=\r\n", 0, 0, 0, ""},
      {"CR alone", "EDDF 121150Z 24010KT=\rXXXX=\r\n", false, "EDDF 121150Z 24010KT=\rXXXX=\r\n",
       0, 0, 0, ""},
      {"digits for a code", "K9L9 121150Z AUTO 24010KT 9999 FEW020 12/08 A2992=\r\n", false, "", 0,
       0, 0, ""},
      {"digits for a code, missing", "1234 121150Z NIL=\r\n", false, "", 0, 0, 0, ""},
      // The station group is the first group of four characters.
      {"station group later", "EDDFX 121150Z EDDF 24010KT=\r\n", false, "", 1, 1, 0, ""},
      {"kept station group later", "EDDFX 121150Z EHAM 24010KT=\r\n", false,
       "EDDFX 121150Z EHAM 24010KT=\r\n", 0, 0, 0, ""},
      {"no group of four characters", "17/13 Q1018=\r\n", false, "17/13 Q1018=\r\n", 0, 0, 0,
       ""},
      // A forecast counts as excluded, its station kept or written or not.
      {"forecast", "TAF EDDF 121100Z 1212/1318 24010KT=\r\n", false, "", 1, 1, 0, ""},
      {"forecast of a written station", "TAF EHAM 121100Z 1212/1318 24010KT=\r\n", true, "", 1,
       1, 0, ""},
      {"forecast of a kept station", "taf eham 121100z 1212/1318 24010kt=\r\n", false, "", 1, 1,
       0, ""},
      {"forecast of digits", "TAF K9L9 121100Z 1212/1318 24010KT=\r\n", false, "", 0, 0, 0, ""},
      {"missing forecast", "TAF EHAM 121100Z NIL=\r\n", false, "", 0, 0, 0, ""},
      {"Zs that end no time", "EDDF 121150Z 24010KT RMK FZRA=\r\n", false, "", 1, 1, 0, ""},
      // A report that seems to run into the next is counted as one, and in the warning.
      {"running into the next on one line", "EDDF 121150Z 24010KT XXXX 121150Z 9999=\r\n",
       false, "", 1, 1, 0, "", 1, 1},
      {"running into the next, small letters", "eddf 121150z 24010kt xxxx 121150z 9999=\r\n",
       false, "", 1, 1, 0, "", 1, 1},
      {"running into the next on a blank line",
       "EDDF 121150Z 24010KT\r\n   XXXX 121150Z 9999=\r\n", false, "", 1, 1, 0, "", 1, 1},
      {"running into the next after a header",
       "##121150\r\nEDDF 121150Z 24010KT\r\n   XXXX 121150Z 9999=\r\n", false, "", 1, 1, 0,
       "12/1150", 1, 2},
      {"running into the next, kept", "EHAM 121150Z 24010KT XXXX 121150Z 9999=\r\n", false,
       "EHAM 121150Z 24010KT XXXX 121150Z 9999=\r\n", 0, 0, 0, ""},
      {"running into the next, missing", "EHAM 121150Z NIL XXXX 121150Z 9999=\r\n", false, "",
       0, 0, 0, "", 1, 1},
      {"time groups that are no second report", "EDDF 121150Z 24010KT 121150Z 9999=\r\n", false,
       "", 1, 1, 0, ""},
      // Longer than a text holds, joined: read as cut, where a second report with its time
      // counts only when it lies before the cut.
      {"cut, running into the next before the cut",
       "EDDF 121150Z 24010KT\r\n      " + std::string(60, 'A') +
           "\r\n      " + std::string(60, 'B') + "\r\n      XXXX 121150Z " + std::string(50, 'C') +
           "\r\n      " + std::string(60, 'D') + "=\r\n",
       false, "", 1, 1, 0, "", 1, 1},
      {"cut, running into the next past the cut",
       "EDDF 121150Z 24010KT\r\n      " + std::string(74, 'A') + "\r\n      " +
           std::string(74, 'B') + "\r\n      " + std::string(74, 'C') +
           "\r\n      XXXX 121150Z 9999=\r\n",
       false, "", 1, 1, 0, ""},
      {"line of 81 characters", "EDDF 121150Z 24010KT " + std::string(59, 'X') + "=\r\n", false,
       "EDDF 121150Z 24010KT " + std::string(59, 'X') + "=\r\n", 0, 0, 0, ""},
      {"no line end", "EDDF 121150Z 24010KT=", false, "EDDF 121150Z 24010KT=", 0, 0, 0, ""},
      {"Ctrl-Z", "EDDF 121150Z 24010KT=\x1a\r\n", false, "EDDF 121150Z 24010KT=", 0, 0, 0, ""},
      {"several, up to a kept one",
       "XXXX 121150Z 24010KT=\r\nEDDF 121150Z 24010KT=\r\nEHDB 121150Z 24010KT=\r\n"
       "YYYY 121150Z 24010KT=\r\n",
       false, "EHDB 121150Z 24010KT=\r\nYYYY 121150Z 24010KT=\r\n", 2, 2, 0, ""},
  };
  return cases;
}

// Every way of scanning the machine has, each in turn for the filtered runs: the widest
// the processor has, sixteen bytes at a time and byte by byte.
std::vector<ScanWidth> Widths() {
  std::vector<ScanWidth> widths = {ScanWidth::kBytes, ScanWidth::kSixteen};
  if (WidestScanWidth() == ScanWidth::kWidest) widths.push_back(ScanWidth::kWidest);
  return widths;
}

class WidthGuard {
 public:
  explicit WidthGuard(ScanWidth width) { SetScanWidth(width); }
  ~WidthGuard() { SetScanWidth(ScanWidth::kWidest); }
};

TEST(ReportFilterTest, TakesAndCountsOnlyTheReportsTheRunOnlyCounts) {
  for (const FilterCase& c : FilterCases()) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    testing::CurrentDirectoryGuard guard;
    ASSERT_EQ(0, chdir(dir.path().c_str()));
    dir.WriteFile("TEST.OBS", c.obs);
    RunFixture f;
    RunParameters p;
    testing::SetUpHollandRun(f, p);
    f.run.parameters = p;
    StartRun(f.run);
    if (c.ehamWritten) f.stations.station(f.stations.NumberOf("EHAM")).written = true;
    ASSERT_EQ(0, f.run.obsFile.OpenRead("TEST.OBS"));
    ASSERT_FALSE(f.run.obsFile.AtEnd());  // reads the first block

    ReportFilter filter(f.run);
    const bool took = filter.TakeCountedReports(f.run);
    // What is taken is the file's text before what is left (a Ctrl-Z leaves the text
    // before it, and nothing is taken).
    const bool leftAll = c.obs.starts_with(c.unread) && !c.unread.empty();
    const std::string takenText = leftAll ? "" : c.obs.substr(0, c.obs.size() - c.unread.size());
    EXPECT_EQ(!takenText.empty(), took);
    EXPECT_EQ(c.unread, f.run.obsFile.Unread());
    // The lines taken are counted as read: the warning about reports that run on names
    // the line where the first of them begins.
    EXPECT_EQ(std::count(takenText.begin(), takenText.end(), '\n'), f.run.obsLinesRead);
    EXPECT_EQ(c.lines, f.run.counters.linesRead);
    EXPECT_EQ(c.excluded, f.run.counters.stationsExcluded);
    EXPECT_EQ(c.duplicate, f.run.counters.stationsDuplicate);
    EXPECT_EQ(0, f.run.counters.stationsWritten);
    EXPECT_EQ(c.bulletinTime, f.run.state.bulletinTime.view());
    EXPECT_EQ(c.runsOn, f.run.runOn.count);
    EXPECT_EQ(c.runOnLine, f.run.runOn.firstLine);
  }
}

// Everything a run leaves: listing, adventure, messages (progress boxes included) and
// what it wrote to the standard output.
struct RunResult {
  std::string listing;
  std::string adventure;
  std::vector<testing::Message> messages;
  std::string output;
  // What the programs warn of after the run: the reports that run on, and where the
  // first of them begins.
  std::int32_t runOnCount = 0;
  std::int32_t runOnFirstLine = 0;
  std::int32_t linesRead = 0;
};

// The filter on several threads for any file, however small: `helpers` threads looking
// at windows of `window` bytes.
Run::ParallelReading Helpers(unsigned helpers, std::size_t window) {
  Run::ParallelReading parallel;
  parallel.minimumSize = 0;
  parallel.windowSize = window;
  parallel.threads = helpers;
  return parallel;
}

// On one thread, for every file.
Run::ParallelReading OneThread() {
  Run::ParallelReading parallel;
  parallel.minimumSize = static_cast<std::uint64_t>(-1);
  return parallel;
}

RunResult RunOver(const std::string& obs, bool filter, bool showsProgress,
                  const Run::ParallelReading& parallel = OneThread(),
                  std::int64_t* stretchesTaken = nullptr) {
  testing::TempDir dir;
  testing::CurrentDirectoryGuard guard;
  dir.MakeDir("OUT");
  if (chdir(dir.path().c_str()) != 0) ADD_FAILURE() << "chdir";
  dir.WriteFile("TEST.OBS", obs);
  RunFixture f;
  RunParameters p;
  testing::SetUpHollandRun(f, p);
  f.sink.showsProgress = showsProgress;
  f.run.filterReports = filter;
  f.run.parallelReading = parallel;
  RunWeather(f.run, p);
  if (stretchesTaken != nullptr) *stretchesTaken += f.run.parallelReading.stretchesTaken;
  return {dir.ReadFile("NUBIS.RPT"), dir.ReadFile("OUT/NUBIS00.TXT"), f.sink.messages,
          f.output.str(), f.run.runOn.count, f.run.runOn.firstLine, f.run.obsLinesRead};
}

void ExpectSame(const RunResult& plain, const RunResult& filtered) {
  EXPECT_EQ(plain.listing, filtered.listing);
  EXPECT_EQ(plain.adventure, filtered.adventure);
  EXPECT_EQ(plain.output, filtered.output);
  EXPECT_EQ(plain.runOnCount, filtered.runOnCount);
  EXPECT_EQ(plain.runOnFirstLine, filtered.runOnFirstLine);
  EXPECT_EQ(plain.linesRead, filtered.linesRead);
  ASSERT_EQ(plain.messages.size(), filtered.messages.size());
  for (std::size_t i = 0; i < plain.messages.size(); ++i) {
    EXPECT_EQ(plain.messages[i].kind, filtered.messages[i].kind);
    EXPECT_EQ(plain.messages[i].title, filtered.messages[i].title);
    EXPECT_EQ(plain.messages[i].text, filtered.messages[i].text);
  }
}

// The plain way against the filter, with each of `widths` of the line scan, on one thread
// and (for a run that shows no progress box, the only kind that uses them) on several.
// Adds the stretches the helpers' runs took to `stretchesTaken`.
void ExpectSameRuns(const std::string& obs,
                    const std::vector<ScanWidth>& widths = {ScanWidth::kWidest},
                    std::int64_t* stretchesTaken = nullptr) {
  for (bool progress : {false, true}) {
    SCOPED_TRACE(progress ? "with progress boxes" : "without progress boxes");
    const RunResult plain = RunOver(obs, false, progress);
    for (ScanWidth width : widths) {
      SCOPED_TRACE(static_cast<int>(width));
      WidthGuard guard(width);
      ExpectSame(plain, RunOver(obs, true, progress));
      if (progress) continue;
      // Windows of a few reports and of less than one; for a large file, of some dozen.
      const bool large = obs.size() > 16384;
      for (const auto& [helpers, window] :
           {std::pair{3u, large ? 4096u : 200u}, std::pair{2u, large ? 1000u : 37u}}) {
        SCOPED_TRACE("helpers " + std::to_string(helpers) + ", window " + std::to_string(window));
        ExpectSame(plain, RunOver(obs, true, false, Helpers(helpers, window), stretchesTaken));
      }
    }
  }
}

TEST(ReportFilterTest, RunsWriteTheSameWithTheFilterAsWithout) {
  // Every case of the filter's own test after a first report (the run reads its first
  // report the plain way, which begins the listing), twice, so that the second is read
  // with what the run knows of its station after the first; then all of them in one
  // file, so that kept, written, outside and missing stations follow one another.
  const std::string first = "XXXX 121150Z 24010KT=\r\n";
  std::string all = first;
  for (const FilterCase& c : FilterCases()) {
    SCOPED_TRACE(c.name);
    ExpectSameRuns(first + c.obs + c.obs, Widths());
    if (c.obs.ends_with('\n')) all += c.obs;
  }
  std::int64_t stretches = 0;
  ExpectSameRuns(all, Widths(), &stretches);
  EXPECT_GT(stretches, 0);  // the helpers' counts were taken, not only the run's own
}

// Reports of one and two lines at the edges of the forms the filter takes in its quickest
// way, and just past them: several "=", an "=" within a line, a first line that holds one,
// a third line, a second time group or a weather group's Z, first lines of 26 and 27
// characters, second lines too long or not begun with a blank; for kept, outside and
// unknown stations, each twice (the second a duplicate or a written station).
TEST(ReportFilterTest, CommonFormsAtTheirEdgesWriteTheSame) {
  const std::string first = "XXXX 121150Z 24010KT=\r\n";
  for (const char* code : {"EDDF", "EHAM", "XXXX"}) {
    for (const std::string& form : {
             std::string("@ 121150Z 24010KT 9999 Q1013==\r\n"),
             std::string("@ 121150Z 24010KT RMK A=B Q1013=\r\n"),
             std::string("@ 121150Z 24010KT 9999 FEW020\r\n      SCT030 BKN040\r\n      RMK EHAM=\r\n"),
             std::string("@ 121150Z 24010KT 9999 FEW020\r\n      Q1013= NOSIG\r\n"),
             std::string("@ 121150Z 24010KT 9999 Q1013=\r\n      NOSIG=\r\n"),
             std::string("@ 121150Z 24010KT 9999 FEW020\r\n      EDDF 121250Z 24010KT=\r\n"),
             std::string("@ 121150Z 24010KT 0800 HZ FEW020\r\n      FZFG Q1013=\r\n"),
             std::string("@ 121150Z 24010KT 99999\r\n      Q1013=\r\n"),
             std::string("@ 121150Z 24010KT 999999\r\n      Q1013=\r\n"),
             std::string("@ 121150Z 24010KT 9999 FEW020\r\n      Q1013 RMK" +
                         std::string(70, 'X') + "=\r\n"),
             std::string("@ 121150Z 24010KT 9999 FEW020\r\n\t    Q1013=\r\n"),
             std::string("@ 121150Z 24010KT 9999 FEW020\n      Q1013=\n"),
         }) {
      std::string obs = form;
      obs.replace(0, 1, code);
      SCOPED_TRACE(obs);
      ExpectSameRuns(first + obs + obs, Widths());
    }
  }
}

// A line of nothing but "=" is a report of its own to the filter, with nothing left once
// its "=" are taken off; at the very start of the file (a helper's window 0 begins its
// buffer there) and after other reports.
TEST(ReportFilterTest, LinesOfOnlyEqualSignsWriteTheSame) {
  for (const std::string& obs :
       {std::string("=\r\nXXXX 121150Z 24010KT=\r\n"),
        std::string("==\r\nEDDF 121150Z 24010KT=\r\n=\r\nEHAM 121150Z 24010KT 9999=\r\n"),
        std::string("XXXX 121150Z 24010KT=\r\n=\r\n===\r\nEDDF 121150Z 24010KT=\r\n")}) {
    SCOPED_TRACE(obs);
    ExpectSameRuns(obs, Widths());
  }
}

// A file of reports put together at random from the forms the filter tells apart.
std::string RandomObs(std::mt19937& random, int reports) {
  static const std::vector<std::string> kStations = {
      "EHAM", "EHDB", "EDDF", "XXXX", "eham", "eddf", "1234", "METAR EHDB", "SPECI EDDF",
      "EHAMX", "", "E HAM", "TAF EHAM", "ZBAA"};
  static const std::vector<std::string> kGroups = {
      "121150Z", "1211z", "AUTO", "COR", "CCA", "NIL", "nil", "24010KT", "9999", "FEW020",
      "BKN012", "12/08", "Q1013", "A2992", "RMK", "CAVOK", "=", "EHAM", "##121150", "\t", "\x7f",
      "FZRA", "XXXX 121150Z", "eddf 121150z"};
  static const std::vector<std::string> kEnds = {"=\r\n", "=\r\n", "=\r\n", "=\n", " =\r\n",
                                                 "==\r\n", "\r\n", "\r", "= \r\n"};
  auto pick = [&random](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  std::uniform_int_distribution<int> percent(0, 99);
  std::string obs;
  for (int r = 0; r < reports; ++r) {
    if (percent(random) < 5) obs += "##" + std::to_string(100000 + percent(random)) + "\r\n";
    if (percent(random) < 2) obs += "\r\n";
    std::string line = pick(kStations);
    const int groups = std::uniform_int_distribution<int>(0, 9)(random);
    for (int g = 0; g < groups; ++g) {
      line += percent(random) < 90 ? " " : "  ";
      line += g == 0 && percent(random) < 70 ? std::string("121150Z") : pick(kGroups);
      if (percent(random) < 8) {
        obs += line + "\r\n";
        line = percent(random) < 85 ? "      " : "";
      }
    }
    if (percent(random) < 3) line += std::string(80, 'Y');
    obs += line + pick(kEnds);
  }
  return obs;
}

TEST(ReportFilterTest, RandomFilesWriteTheSameWithTheFilterAsWithout) {
  std::mt19937 random(23);
  std::int64_t stretches = 0;
  for (int file = 0; file < 40; ++file) {
    SCOPED_TRACE(file);
    ExpectSameRuns(RandomObs(random, 40), {ScanWidth::kWidest}, &stretches);
  }
  EXPECT_GT(stretches, 0);
  // Larger than the file's buffer of 128 KiB: reports across its end.
  stretches = 0;
  ExpectSameRuns(RandomObs(random, 4000), Widths(), &stretches);
  EXPECT_GT(stretches, 0);
}

// A file whose report `report` begins `offset` bytes before the end of the file's first
// buffer (128 KiB), after reports the run only counts, and goes on with more of them.
std::string WithReportAtBufferEnd(const std::string& report, std::size_t offset) {
  constexpr std::size_t kBuffer = 128 * 1024;
  const std::string filler = "XXXX 121150Z 24010KT 9999=\r\n";
  std::string obs;
  while (obs.size() + 2 * filler.size() < kBuffer - offset) obs += filler;
  // One report made as long as it takes for the next to begin where it should.
  const std::size_t rest = kBuffer - offset - obs.size();
  obs += "YYYY 121150Z " + std::string(rest - 16, '9') + "=\r\n";
  obs += report;
  for (int k = 0; k < 50; ++k) obs += filler;
  return obs;
}

TEST(ReportFilterTest, ReportsAcrossTheEndOfTheBufferWriteTheSameWithTheFilterAsWithout) {
  // A report of two lines, one of a kept station, one that runs on, each beginning at
  // every byte from 70 before the buffer's end to its end: its CR LF split by the end,
  // its "=" the buffer's last byte, its second line the next buffer's first.
  const std::vector<std::string> reports = {
      "EDDF 121150Z 24010KT 9999\r\n      FEW020 Q1013=\r\n",
      "EHAM 121150Z 24010KT 9999\r\n      FEW020 Q1013=\r\n",
      "EDDF 121150Z 24010KT XXXX\r\n      121150Z Q1013=\r\n",
  };
  for (const std::string& report : reports) {
    for (std::size_t offset = 0; offset <= 70; offset += 1) {
      SCOPED_TRACE(report + std::to_string(offset));
      ExpectSameRuns(WithReportAtBufferEnd(report, offset));
    }
  }
}

TEST(ReportFilterTest, WindowEdgesAnywhereInAReportWriteTheSame) {
  // The helpers' windows of 53 bytes end at every offset of each report in turn as a
  // first report, one character longer each time, moves the rest along.
  std::mt19937 random(7);
  const std::string rest = RandomObs(random, 30);
  std::int64_t stretches = 0;
  for (std::size_t pad = 0; pad < 53; ++pad) {
    SCOPED_TRACE(pad);
    const std::string obs = "XXXX 121150Z" + std::string(pad, ' ') + " 24010KT=\r\n" + rest;
    const RunResult plain = RunOver(obs, false, false);
    ExpectSame(plain, RunOver(obs, true, false, Helpers(3, 53), &stretches));
  }
  EXPECT_GT(stretches, 0);
}

}  // namespace
}  // namespace nubis
