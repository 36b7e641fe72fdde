/*
 * Drives whole weather runs, and the steps they are built from, inside a temporary start
 * directory, and checks the files and messages that come out. The fixture makes that directory
 * current, so the plain file names in the run parameters resolve there. A test writes an
 * observation file, calls RunWeather with the fixture's run and parameters, then reads back the
 * listing, the numbered adventure sources, the counters and the messages held by the sink. Runs
 * that must end the process are started through EXPECT_EXIT, and the directory's contents are
 * compared before and after.
 */
#include "run/RunDriver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dos/DirectoryLock.h"
#include "run/Listing.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TempDir.h"

namespace nubis {
namespace {

using testing::RunFixture;
using testing::StationLine;

// A start directory with an output directory OUT, the run's current directory for the
// length of the test.
class RunTest : public ::testing::Test {
 protected:
  // The directory must be current before a test opens anything, since file names such as TEST.OBS
  // are given relative to it. A failed chdir leaves SetUp at once, so the run is not set up in the
  // wrong place.
  void SetUp() override {
    dir.MakeDir("OUT");
    ASSERT_EQ(0, chdir(dir.path().c_str()));
    testing::SetUpHollandRun(f, p);
  }

  void Obs(std::string_view text) { dir.WriteFile("TEST.OBS", text); }

  // Opens the observation text as the run's file, for the line-joining cases.
  void OpenObs(std::string_view text) {
    Obs(text);
    ASSERT_EQ(0, f.run.obsFile.OpenRead("TEST.OBS"));
  }

  // Uses EXPECT rather than ASSERT for the line ends, because a GoogleTest ASSERT cannot be used
  // in a function that returns a value. The lines read so far are still returned after a failure.
  std::vector<std::string> Lines(std::string_view file) {
    bool complete = false;
    std::vector<std::string> lines = testing::CrLfLines(dir.ReadFile(file), &complete);
    EXPECT_TRUE(complete) << "every line ends with CR LF";
    return lines;
  }

  // The order of these members matters: guard is constructed before SetUp changes the directory,
  // and it is destroyed before dir, as members go in reverse order.
  testing::TempDir dir;
  testing::CurrentDirectoryGuard guard;
  RunFixture f;
  RunParameters p;
};

// The text handed in is the report's first line, and the rest comes from the open file. Each part
// loses its outer blanks, parts are joined by one blank, and small letters become capitals, so
// "few020" comes out as "FEW020".
TEST_F(RunTest, JoinReportJoinsLinesUpToTheOneWithAnEqualsSign) {
  OpenObs("  24010KT 9999  \r\nfew020 12/08 Q1013=\r\nEHDB 121150Z=\r\n");
  EXPECT_EQ("EHAM 121150Z 24010KT 9999 FEW020 12/08 Q1013=",
            JoinReport(f.run, "  EHAM 121150Z ").view());
  std::string next;
  ASSERT_EQ(0, f.run.obsFile.ReadLine(next, kObsLineLength));
  EXPECT_EQ("EHDB 121150Z=", next);  // the joining stopped at the "="
}

TEST_F(RunTest, JoinReportDropsAReportThatTheFileCutsOff) {
  // Neither line holds an "=", so joining runs into the end of the file. The result is empty, and
  // findings already stored in the report are cleared too; otherwise the wind and cloud layers of
  // a dropped report would remain set.
  OpenObs("EHAM 121150Z 24010KT\r\n9999 FEW020\r\n");
  f.run.report.windFound = true;
  f.run.report.cloudLayerCount = 2;
  EXPECT_EQ("", JoinReport(f.run, "SAXX31 XXXX 121150").view());
  EXPECT_TRUE(f.run.obsFile.AtEnd());
  EXPECT_FALSE(f.run.report.windFound);
  EXPECT_EQ(0, f.run.report.cloudLayerCount);
}

// Three lines of 79 characters with a blank after each make 240, which leaves room for 15 of the
// fourth line: 240 + 15 = 255. The "=" lies beyond the limit and is cut off with the rest.
TEST_F(RunTest, JoinReportKeeps255Characters) {
  const std::string line(79, 'A');
  OpenObs(line + "\r\n" + line + "\r\n" + line + "\r\n" + line + "=\r\n");
  const Str joined = JoinReport(f.run, line);
  EXPECT_EQ(255u, joined.size());
  EXPECT_EQ(line + " " + line + " " + line + " " + line.substr(0, 15), joined.view());
}

TEST_F(RunTest, StartRunTakesOptionsSignsAndAreaTexts) {
  // Up to 7, bit 0 selects the standalone run and bit 1 the sound check, while bit 2 changes
  // neither. From 8 on both are off, even for 9 and 255, where bit 0 is set, so a plain bit test
  // would not pass.
  const struct {
    int options;
    bool standalone, sound;
  } optionCases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true},
                     {4, false, false}, {5, true, false}, {6, false, true}, {7, true, true},
                     {8, false, false}, {9, false, false}, {255, false, false}};
  for (const auto& c : optionCases) {
    SCOPED_TRACE(c.options);
    f.run.parameters.runOptions = static_cast<std::uint8_t>(c.options);
    StartRun(f.run);
    EXPECT_EQ(c.standalone, f.run.state.standaloneRun);
    EXPECT_EQ(c.sound, f.run.state.soundCheck);
    // The output directory is chosen by the same rule.
    EXPECT_EQ(c.standalone, StandaloneOption(static_cast<std::uint8_t>(c.options)));
  }

  f.run.parameters = p;
  // S and W turn into a minus sign in front of the unchanged digits, while the northern latitude
  // expected below gets a blank in that place.
  f.run.parameters.fromLatitudeText = "S33.50";
  f.run.parameters.fromLongitudeText = "W008.50";
  f.run.parameters.toLongitudeText = "X1";  // no hemisphere letter: the old text stays
  f.run.state.areaToLongitude = "previous";
  // The sign of the adventure's latitude follows this choice. The longitude sign stays 1 below
  // although the area starts in the west, so the hemisphere letter of the area text does not set
  // it.
  f.run.parameters.adventureLatitudeChoice = 1;
  // A count left from an earlier run, to show that StartRun sets the counters back to zero.
  f.run.counters.stationsWritten = 5;
  StartRun(f.run);
  const RunState& s = f.run.state;
  EXPECT_EQ("-33.50", s.areaFromLatitude.view());
  EXPECT_EQ("-008.50", s.areaFromLongitude.view());
  EXPECT_EQ(" 52.10", s.areaToLatitude.view());
  EXPECT_EQ("previous", s.areaToLongitude.view());
  EXPECT_EQ(-1, s.latitudeSign);
  EXPECT_EQ(1, s.longitudeSign);
  EXPECT_EQ("60", s.areaWidthText.view());
  EXPECT_EQ(0, f.run.counters.stationsWritten);
  EXPECT_EQ(5, s.runStartTime.day);
  EXPECT_EQ(1997, s.runStartTime.year);
  EXPECT_EQ(9, s.runStartTime.hour);
  EXPECT_EQ(7, s.runStartTime.minute);
}

// Four reports count as read: both of EHAM, the one of EDDF and the last of EHDB. Two are written.
// The two excluded are the duplicate and EDDF, so a duplicate raises both the excluded and the
// duplicate count.
TEST_F(RunTest, RunWritesListingAndAdventureAndReportsTheCounts) {
  Obs("##121150\r\n"
      "EHAM 121150Z 24010KT 9999 FEW020\r\n"
      "  12/08 q1013=\r\n"
      "EHAM 121150Z 24010KT 9999=\r\n"  // a duplicate
      "EDDF 121150Z 24010KT 9999=\r\n"  // outside
      "EHDB NIL=\r\n"                   // missing: not counted
      "##121220\r\n"
      "EHDB 121220Z 00000KT CAVOK=\r\n");
  RunWeather(f.run, p);

  const std::vector<std::string> listing = Lines("NUBIS.RPT");
  ASSERT_EQ(5u, listing.size());
  // The title "NUBIS06/HOLLAND / TEST.OBS" has 26 characters, and 29 blanks bring it to 55, the
  // column where "Page:" begins.
  EXPECT_EQ(std::string("NUBIS06/HOLLAND / TEST.OBS").append(29, ' ') + "Page: 1", listing[0]);
  // The time is that of the first bulletin header, although the later "##121220" precedes the
  // second station written.
  EXPECT_EQ("Flight Simulation Aviation Routine Weather Report at 12/1150", listing[1]);
  EXPECT_EQ(std::string(70, '\xC4'), listing[2]);
  // The listing has its own order: temperature and pressure come before the clouds, the time group
  // is gone and NOSIG is added. The cloud group also shows that the first EHAM report was kept, as
  // the duplicate has none.
  EXPECT_EQ("EHAM/AMSTERDAM       24010KT 9999 12/08 Q1013 FEW020 NOSIG=", listing[3]);
  EXPECT_EQ("EHDB/DE BILT         00000KT CAVOK NOSIG=", listing[4]);

  const std::string adventure = dir.ReadFile("OUT/NUBIS00.TXT");
  EXPECT_EQ(0u, adventure.find("TITLE \"HOLLAND NUBIS 12/1150\"\r\n"));
  EXPECT_NE(std::string::npos, adventure.find("Air_DISTANCE (52.30, 4.77)"));
  EXPECT_NE(std::string::npos, adventure.find("Air_DISTANCE (52.10, 5.18)"));
  // The bracket is left open so that any longitude would match: EDDF lies outside the area and
  // must not appear at all.
  EXPECT_EQ(std::string::npos, adventure.find("Air_DISTANCE (50.03"));

  const std::vector<testing::Message>& m = f.sink.messages;
  ASSERT_GE(m.size(), 4u);
  EXPECT_EQ("close", m[0].kind);
  EXPECT_EQ("info", m[1].kind);
  EXPECT_EQ("3 ICAO-Locator have been loaded", m[1].text);
  EXPECT_EQ("ICAO-Database", m[1].title);
  EXPECT_EQ(500u, f.clock.delayed());
  // The closing statistics come as a message of kind "error" even when the run went well.
  EXPECT_EQ("error", m.back().kind);
  EXPECT_EQ("NUBIS06 finished", m.back().title);
  EXPECT_EQ(
      "TEST.OBS\r\rOBS-Lines read.....:   4\rStations written...:   2\r"
      "Stations excluded..:   2\r\rStations dublicate.:   1",
      m.back().text);
}

TEST_F(RunTest, ProgressBoxIsRenewedWhileTheCountIsAMultipleOfTen) {
  // The first report counts nothing (a NIL report); later ones count one each.
  std::string obs = "EHAM NIL=\r\n";
  // Ten of these eleven are duplicates of the first, yet each counts as read, so the count passes
  // 10 and ends at 11.
  for (int i = 0; i < 11; ++i) obs += "EHAM 121150Z 24010KT=\r\n";
  Obs(obs);
  RunWeather(f.run, p);
  std::vector<std::string> progress;
  for (const testing::Message& m : f.sink.messages) {
    // The exact title separates progress boxes from the database message, which is also of kind
    // "info", and from the closing "NUBIS06 finished".
    if (m.kind == "info" && m.title == "NUBIS06") progress.push_back(m.text);
  }
  ASSERT_EQ(2u, progress.size());  // after the NIL report (0) and after the tenth (10)
  EXPECT_EQ(
      "TEST.OBS\r\rOBS-Lines read.....:   0\rStations written...:   0\r"
      "Stations excluded..:   0\rStations dublicate.:   0",
      progress[0]);
  EXPECT_NE(std::string::npos, progress[1].find("OBS-Lines read.....:  10"));

  // A sink without progress boxes gets none of them (nor the close before each), and
  // everything else as before.
  const std::vector<testing::Message> shown = f.sink.messages;
  // The messages were copied first, because clearing the sink would otherwise lose the list that
  // the second run is compared with.
  f.sink.messages.clear();
  f.sink.showsProgress = false;
  RunWeather(f.run, p);
  std::vector<testing::Message> expected;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Takes out a "close" only when a progress box follows it directly, and the box along with it;
    // the increment here and that of the loop skip the pair. Other "close" messages stay. Two
    // boxes with their closes make the 4 messages subtracted below.
    if (i + 1 < shown.size() && shown[i].kind == "close" && shown[i + 1].title == "NUBIS06") {
      ++i;
      continue;
    }
    expected.push_back(shown[i]);
  }
  ASSERT_EQ(shown.size() - 4, expected.size());
  ASSERT_EQ(expected.size(), f.sink.messages.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].kind, f.sink.messages[i].kind);
    EXPECT_EQ(expected[i].title, f.sink.messages[i].title);
    EXPECT_EQ(expected[i].text, f.sink.messages[i].text);
  }
}

// Stations AAAA, AAAB, ... all inside a huge area.
std::vector<std::string> ManyStations(int n) {
  // The third letter changes every 26 stations and the fourth with each one, so codes are distinct
  // and in ascending order. Station 56 has 56 / 26 = 2 and 56 % 26 = 4, which gives AACE.
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) {
    const std::string code = {'A', 'A', static_cast<char>('A' + i / 26),
                              static_cast<char>('A' + i % 26)};
    lines.push_back(StationLine("01000", code, 5000, 500, 10, "S"));
  }
  return lines;
}

TEST_F(RunTest, ListingStartsANewPageAfter56Lines) {
  for (int reports : {56, 57}) {
    SCOPED_TRACE(reports);
    RunFixture g;
    const std::vector<std::string> stations = ManyStations(reports);
    g.stations.LoadLines(std::vector<std::string_view>(stations.begin(), stations.end()));
    std::string obs = "##121150\r\n";
    // The code stands at offset 6 of a station line, after the five digits of the number and one
    // separator.
    for (const std::string& s : stations) obs += s.substr(6, 4) + " 121150Z 24010KT=\r\n";
    Obs(obs);
    RunParameters q = p;
    q.widthText = "32767";
    RunWeather(g.run, q);

    const std::vector<std::string> listing = Lines("NUBIS.RPT");
    // Three header lines, 56 reports, then four lines for the new page: the form feed and its
    // header. With 56 reports that makes 63 lines, with 57 it makes 64. The second header is thus
    // written as soon as the page is full, even if no report follows.
    ASSERT_EQ(3u + 56 + 4 + (reports - 56), listing.size());
    EXPECT_EQ("AAAA/S               24010KT NOSIG=", listing[3]);
    EXPECT_EQ("\f", listing[59]);  // right after the 56th line
    EXPECT_EQ(std::string("NUBIS06/HOLLAND / TEST.OBS").append(29, ' ') + "Page: 2", listing[60]);
    EXPECT_EQ("Flight Simulation Aviation Routine Weather Report at 12/1150", listing[61]);
    if (reports == 57) {
      EXPECT_EQ("AACE/S               24010KT NOSIG=", listing[63]);
    }
  }
}

TEST_F(RunTest, ListingHeaderFitsTheTitleTo55Characters) {
  ASSERT_EQ(0, f.run.listingFile.Create("NUBIS.RPT"));
  f.run.parameters.areaName = "ALPS";
  // With this path whole the title would take 15 + 48 = 63 characters. Shortened to
  // "...\far\down\OBS\EUROPE.OBS" it takes 42, and "Page:" keeps its column.
  f.run.parameters.obsFileName = "C:\\tmp\\a-start-directory\\far\\down\\OBS\\EUROPE.OBS";
  WriteListingHeader(f.run);  // before any bulletin header: line 2 ends after "at "
  f.run.parameters.obsFileName = "X.OBS";
  f.run.parameters.areaName = "ABCDEFGHI";
  f.run.state.bulletinTime = "12/1150";
  // The second call writes a form feed first and raises the page number, which the first does not:
  // 3 + 4 = 7 lines in all.
  WriteListingHeader(f.run);
  ASSERT_EQ(0, f.run.listingFile.Close());
  const std::vector<std::string> lines = Lines("NUBIS.RPT");
  ASSERT_EQ(7u, lines.size());
  // A path too long for the title shows its end, the file's name.
  EXPECT_EQ(0u, lines[0].find("NUBIS06/ALPS / ...\\far\\down\\OBS\\EUROPE.OBS "));
  EXPECT_EQ(55u, lines[0].find("Page: 1"));
  EXPECT_EQ("Flight Simulation Aviation Routine Weather Report at ", lines[1]);
  EXPECT_EQ("\f", lines[3]);
  EXPECT_EQ(55u, lines[4].find("Page: 2"));
  EXPECT_EQ(0u, lines[4].find("NUBIS06/ABCDEFGHI / X.OBS "));
}

// EXPECT_EXIT runs the statement in a child process, so the exit ends only the child and the
// fixture can be used again. The exit code is the DOS error number: 2 for a file not found, 3 for
// a path not found.
TEST_F(RunTest, FatalFileErrorsEndTheRunWithTheirNumber) {
  Obs("EHAM 121150Z=\r\n");
  RunParameters missingObs = p;
  missingObs.obsFileName = "MISSING.OBS";
  EXPECT_EXIT(RunWeather(f.run, missingObs), ::testing::ExitedWithCode(2), "");
  RunParameters missingDir = p;
  missingDir.outputDirectory = "NOWHERE";
  EXPECT_EXIT(RunWeather(f.run, missingDir), ::testing::ExitedWithCode(3), "");
}

// Every file of the start directory and below, with its bytes.
std::map<std::string, std::string> Files(const testing::TempDir& dir) {
  // Keyed by the path relative to the start directory, so two snapshots compare equal only if
  // names and contents both match. Directories themselves are not recorded.
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (!e.is_regular_file()) continue;
    const std::string rel = std::filesystem::relative(e.path(), dir.path()).string();
    files[rel] = dir.ReadFile(rel);
  }
  return files;
}

// Eleven generations of both kinds and a listing, as earlier runs left them.
void WriteEarlierRuns(const testing::TempDir& dir) {
  // Each file's text carries the number it started with, so a generation that has been moved can
  // be told from its content: "NUBIS00 source" found in NUBIS01.TXT has moved up by one.
  for (int n = 0; n <= 10; ++n) {
    const std::string name = "NUBIS" + std::string(n < 10 ? "0" : "") + std::to_string(n);
    dir.WriteFile("OUT/" + name + ".TXT", name + " source");
    dir.WriteFile("OUT/" + name + ".ADV", name + " compiled");
  }
  dir.WriteFile("NUBIS.RPT", "the previous listing");
}

TEST_F(RunTest, ARunThatFailsChangesNothing) {
  Obs("EHAM 121150Z 24010KT 9999 FEW020 12/08 Q1013=\r\n");
  WriteEarlierRuns(dir);
  // Taken after the observation file and the earlier outputs are written, so both belong to what
  // must stay the same. What a child process does to the directory shows up in the later snapshots
  // as well.
  const auto before = Files(dir);

  RunParameters missingObs = p;
  missingObs.obsFileName = "MISSING.OBS";
  EXPECT_EXIT(RunWeather(f.run, missingObs), ::testing::ExitedWithCode(2), "");
  EXPECT_EQ(before, Files(dir));

  RunParameters missingModule = p;
  missingModule.customModuleName = "MISSING.TXT";
  EXPECT_EXIT(RunWeather(f.run, missingModule), ::testing::ExitedWithCode(2), "");
  EXPECT_EQ(before, Files(dir));

  // A run already writing in either directory: the second fails at once with 32.
  for (const char* held : {".", "OUT"}) {
    SCOPED_TRACE(held);
    // The lock is held by the test itself while the run is tried in a child process. It lives for
    // one pass of the loop, so each directory is tested on its own.
    dos::DirectoryLock lock;
    ASSERT_EQ(0, lock.Lock(held));
    EXPECT_EXIT(RunWeather(f.run, p), ::testing::ExitedWithCode(32), "another run is writing in");
    EXPECT_EQ(before, Files(dir));
  }
}

TEST_F(RunTest, ARunThatWritesNoStationChangesNothing) {
  WriteEarlierRuns(dir);
  const auto before = Files(dir);
  const struct {
    const char* what;
    const char* obs;
    std::int32_t read;      // reports counted
    std::int32_t excluded;  // of them not written
  } cases[] = {
      {"an empty file", "", 0, 0},
      {"no report ended", "##121150\r\nEHAM 121150Z 24010KT 9999\r\n", 1, 1},
      {"outside the area", "EDDF 121150Z 24010KT 9999=\r\n", 1, 1},
      {"not in the station list", "LSZH 121150Z 24010KT=\r\nEGLL 121150Z 24010KT=\r\n", 2, 2},
      {"no station group", "NIL=\r\n12345 121150Z=\r\n", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Obs(c.obs);
    // The snapshot in before has no TEST.OBS. The file is therefore compared by itself with its
    // bytes from just before the run, then erased so that the rest can be compared as a whole.
    const auto obs = Files(dir).at("TEST.OBS");
    f.sink.messages.clear();
    EXPECT_EQ(RunResult::kNothingWritten, RunWeather(f.run, p));
    auto after = Files(dir);
    EXPECT_EQ(obs, after["TEST.OBS"]);
    after.erase("TEST.OBS");
    EXPECT_EQ(before, after);  // no generation moved, no temporary left
    EXPECT_FALSE(f.run.startLock.locked());
    EXPECT_FALSE(f.run.outputLock.locked());
    EXPECT_EQ(c.read, f.run.counters.linesRead);
    EXPECT_EQ(c.excluded, f.run.counters.stationsExcluded);
    ASSERT_FALSE(f.sink.messages.empty());
    EXPECT_EQ("NUBIS06 finished", f.sink.messages.back().title);
    EXPECT_EQ(FinalText(f.run), f.sink.messages.back().text);
  }
  EXPECT_EQ("no report of a station of the area HOLLAND in OBS\\X.OBS",
            NothingWrittenReason(f.run, "OBS\\X.OBS"));
  // The comma operator sets the counters before the text is made from them. The three cases cover
  // the plural, the singular and zero, where the part about exclusion is dropped.
  EXPECT_EQ("2 reports read, 2 excluded: not in ICAO.DAT or outside the area",
            (f.run.counters = RunCounters{2, 0, 2, 0}, NothingWrittenCounts(f.run)));
  EXPECT_EQ("1 report read, 1 excluded: not in ICAO.DAT or outside the area",
            (f.run.counters = RunCounters{1, 0, 1, 0}, NothingWrittenCounts(f.run)));
  EXPECT_EQ("no report read", (f.run.counters = RunCounters{}, NothingWrittenCounts(f.run)));

  // A file that is no text is refused before it is read: no statistics, no counts.
  Obs(std::string("EHAM 121150Z\0\0\0\0 24010KT=\r\n", 28));
  f.sink.messages.clear();
  EXPECT_EQ(RunResult::kNoText, RunWeather(f.run, p));
  auto after = Files(dir);
  after.erase("TEST.OBS");
  EXPECT_EQ(before, after);
  EXPECT_FALSE(f.run.startLock.locked());
  EXPECT_FALSE(f.run.outputLock.locked());
  for (const testing::Message& m : f.sink.messages) EXPECT_NE("NUBIS06 finished", m.title);

  // One station inside is enough: the run is put in place.
  Obs("EDDF 121150Z 24010KT 9999=\r\nEHAM 121150Z 24010KT 9999=\r\n");
  EXPECT_EQ(RunResult::kWritten, RunWeather(f.run, p));
  // The former newest source has moved up one number, which happens only now that a station was
  // written.
  EXPECT_EQ("NUBIS00 source", dir.ReadFile("OUT/NUBIS01.TXT"));
}

TEST_F(RunTest, ARunPutsItsOutputsInPlaceAndLeavesNoTemporaryFile) {
  Obs("##121150\r\nEHAM 121150Z 24010KT 9999 FEW020 12/08 Q1013=\r\n");
  // Left by a run that was killed: deleted, never numbered.
  dir.WriteFile("OUT/NUBIS00.$$$", "half a source");
  dir.WriteFile("NUBIS.$$$", "half a listing");
  dir.WriteFile("OUT/NUBIS00.TXT", "the last source");
  RunWeather(f.run, p);
  EXPECT_FALSE(dir.Exists("OUT/NUBIS00.$$$"));
  EXPECT_FALSE(dir.Exists("NUBIS.$$$"));
  EXPECT_EQ("the last source", dir.ReadFile("OUT/NUBIS01.TXT"));
  // Only one generation existed before, so only 00 and 01 may exist now. Had the leftover
  // temporary been numbered as well, a third would appear.
  EXPECT_FALSE(dir.Exists("OUT/NUBIS02.TXT"));
  EXPECT_EQ("TITLE \"HOLLAND NUBIS 12/1150\"", Lines("OUT/NUBIS00.TXT")[0]);
  EXPECT_EQ("Flight Simulation Aviation Routine Weather Report at 12/1150", Lines("NUBIS.RPT")[1]);
  EXPECT_FALSE(f.run.startLock.locked());  // released for the next run
}

TEST_F(RunTest, ABulletinHeaderWithoutSixDigitsSetsNoTime) {
  // The six digits must follow "##" directly: five digits, or a blank among them, give no time,
  // while text after them is ignored. Without a time the title keeps the blank before its closing
  // quote.
  const struct {
    const char* header;
    const char* time;  // the title's bulletin time afterwards
  } cases[] = {
      {"##121150", "12/1150"}, {"##\"X;ABCD", ""}, {"##12115", ""},
      {"##1211 0", ""},        {"##", ""},         {"##131200 SAXX31", "13/1200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    Obs(std::string(c.header) + "\r\nEHAM 121150Z 24010KT 9999 FEW020 12/08 Q1013=\r\n");
    // A fresh run for each case, so that a bulletin time from the case before cannot reach this
    // title.
    RunFixture run;
    run.SetStations({StationLine("06240", "EHAM", 5230, 477, -3, "AMSTERDAM")});
    RunWeather(run.run, p);
    EXPECT_EQ("TITLE \"HOLLAND NUBIS " + std::string(c.time) + "\"", Lines("OUT/NUBIS00.TXT")[0]);
    EXPECT_EQ(1, run.run.counters.stationsWritten);  // the header is no report
  }
}

}  // namespace
}  // namespace nubis
