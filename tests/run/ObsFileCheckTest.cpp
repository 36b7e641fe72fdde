/*
 * Holds the checks on observation files to tables of samples: is the file text at all, does it
 * hold reports but none ended by "=", and does one report run into the next. The file checks take
 * a host path, so each sample is written over the last as TEST.OBS. Running on is tested on single
 * texts and then through whole runs, which leave a count and the line of the first; the warning is
 * built from such a pair.
 */
#include "run/ObsFileCheck.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "run/RunDriver.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TempDir.h"

namespace nubis {
namespace {

using testing::RunFixture;
using testing::StationLine;

// A text runs on when a second pair of station and time follows the first. The cases fix what a
// pair is: a code of four characters that are not all digits (K0J4 counts, 1234 does not), then
// exactly six digits and a Z. XLFSB, LFS and 12125Z each miss by one character.
TEST(RunsIntoNext, FindsASecondStationWithItsTimeAfterTheReportsOwn) {
  const struct {
    const char* report;
    bool runsOn;
  } cases[] = {
      {"LSZH 121250Z 24010KT 9999 FEW020 12/08 Q1013", false},
      {"EGLL 121250Z 27015KT 9999 LFSB 121250Z 24005KT CAVOK", true},
      {"METAR EGLL 121250Z 27015KT METAR LFSB 121250Z 24005KT", true},
      {"EGLL 121250Z AUTO 27015KT 9999 RMK AO2 SLP123 T01110072", false},
      // Without a time of its own the first pair found is the next report's.
      {"EGLL 27015KT 9999 LFSB 121250Z 24005KT CAVOK", false},
      {"K1V4 121250Z 27015KT K0J4 121255Z 24005KT", true},
      {"EGLL 121250Z 27015KT 1234 121250Z 24005KT", false},
      {"EGLL 121250Z 27015KT XLFSB 121250Z 24005KT", false},
      {"EGLL 121250Z 27015KT LFS 121250Z 24005KT", false},
      {"EGLL 121250Z 27015KT LFSB  121250Z 24005KT", true},
      {"EGLL\t121250Z 27015KT LFSB\t121250Z", true},
      {"EGLL 121250Z 27015KT LFSB 121250ZZ 24005KT", false},
      {"EGLL 121250Z 27015KT LFSB 12125Z 24005KT", false},
      {"EGLL 121250Z 27015KT LFSB 1212501Z", false},
      {"EGLL 121250Z 27015KT LFSB 121250Z", true},
      {"EGLL 121250Z", false},
      {"", false},
      // Codes and times inside data files are words of their own too.
      {"<raw_text>EGLL 121250Z 27015KT</raw_text><raw_text>LFSB 121250Z", true},
      {"\"rawOb\":\"EGLL 121250Z 27015KT\",\"rawOb\":\"LFSB 121250Z\"", true},
      {"EGLL 121250Z 27015KT XLFSB 121250Z", false},
      {"EGLL 121250Z 27015KT LFSB 121250Z9", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.runsOn, RunsIntoNext(c.report)) << c.report;
  }
}

TEST(RunsIntoNext, TheWarningCountsAndNamesTheFirstLine) {
  EXPECT_EQ("3 reports of OBS/X.OBS seem to run into the next: no \"=\" ends them (first at line 12)",
            RunOnReportsText(3, 12, "OBS/X.OBS"));
  // A single report changes the verb, the pronoun and the place, which drops "first".
  EXPECT_EQ("1 report of X.OBS seems to run into the next: no \"=\" ends it (at line 4)",
            RunOnReportsText(1, 4, "X.OBS"));
}

TEST(ObsFileCheck, TellsTextFromOtherData) {
  const std::string report = "EGLL 231250Z 27015KT 9999 FEW020 12/08 Q1013=\r\n";
  std::string fewNuls;  // one NUL in 200 bytes: a stray byte of a text
  while (fewNuls.size() < 199) fewNuls += report;
  // Five reports of 47 bytes make 235; cut to 199 and given one NUL, they are exactly 200.
  fewNuls.resize(199);
  fewNuls += '\0';
  // Odd bytes alone do not decide: 20 beyond ASCII among 69 still pass as text, 60 among 67 do
  // not.
  const struct {
    const char* what;
    // A const char* would end at the first NUL of a sample.
    std::string bytes;
    bool noText;
  } cases[] = {
      {"an empty file", "", false},
      {"reports", report + report, false},
      {"tabs, form feeds and blank lines", "\tEGLL 231250Z\f\r\n\r\n\r\n=\r\n", false},
      {"a stray NUL", fewNuls, false},
      {"a NUL in a hundred", std::string(report, 0, 99) + '\0', true},
      {"NUL bytes", std::string("EGLL\0\0\0\0 231250Z", 16), true},
      {"control characters", std::string(50, '\x01') + std::string(29, 'A'), true},
      {"bytes beyond ASCII", std::string(60, '\xC4') + "NUBIS06", true},
      {"some line characters", std::string(20, '\xC4') + "\r\n" + report, false},
      // The run reads up to Ctrl-Z: what comes after it is not looked at.
      {"data after Ctrl-Z", report + '\x1A' + std::string(500, '\0'), false},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    dir.WriteFile("TEST.OBS", c.bytes);
    EXPECT_EQ(c.noText, IsNoText(dir.Host("TEST.OBS"))) << c.what;
  }
  EXPECT_FALSE(IsNoText(dir.Host("MISSING.OBS")));  // left to the run's own error
}

// Both halves are needed: a station with its time somewhere, and no report ended by "=". One ended
// report withholds the advice, even when the report before it lacks the sign.
TEST(ObsFileCheck, AdvisesConvertingOnlyTextThatHoldsReports) {
  const struct {
    const char* what;
    const char* text;
    bool advised;
  } cases[] = {
      {"a pasted list", "Pasted:\r\n\r\nMETAR EGLL 231250Z 27015KT\r\nLFSB 231250Z 24005KT\r\n",
       true},
      {"in small letters", "egll 231250z 27015kt 9999\n", true},
      {"the reports inside XML", "<METAR><raw_text>EGLL 231250Z 27015KT</raw_text></METAR>\n",
       true},
      {"a time beyond the 80th character",
       "[{\"icaoId\":\"EGLL\",\"obsTime\":1796089800,\"reportTime\":\"2026-12-01T01:50:00.000Z\","
       "\"rawOb\":\"EGLL 010150Z 27015KT\"}]",
       true},
      {"other text", "hello world\r\nthis is no weather\r\n", false},
      {"a time without a station", "231250Z 27015KT\r\n", false},
      {"an observation file", "##231250\r\nEGLL 231250Z 27015KT=\r\n", false},
      {"one report ended", "EGLL 231250Z 27015KT\r\nLFSB 231250Z 24005KT=\r\n", false},
      {"an empty file", "", false},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    dir.WriteFile("TEST.OBS", c.text);
    EXPECT_EQ(c.advised, HoldsNoEndedReport(dir.Host("TEST.OBS"))) << c.what;
  }
}

TEST(ObsFileCheck, APipeIsLeftToTheRun) {
  testing::TempDir dir;
  const std::string pipe = dir.Host("LIVE.OBS");
  // Nothing opens the other end, so a check that did a blocking open would hang the test here
  // instead of failing it.
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  // Opening a pipe to read would wait for a writer, and reading it would take the
  // run's data: neither check may touch it.
  EXPECT_FALSE(IsNoText(pipe));
  EXPECT_FALSE(HoldsNoEndedReport(pipe));
}

class RunOnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.MakeDir("OUT");
    ASSERT_EQ(0, chdir(dir.path().c_str()));
    SetUpHollandRun(f, p);
  }

  testing::TempDir dir;
  // Declared after dir and so destroyed before it, while the temporary directory object still
  // exists.
  testing::CurrentDirectoryGuard guard;
  RunFixture f;
  RunParameters p;
};

TEST_F(RunOnTest, ARunCountsTheReportsThatRunOnAndTheLineOfTheFirst) {
  const struct {
    const char* obs;
    std::int32_t count;
    std::int32_t firstLine;
  } cases[] = {
      {"##121150\r\n"
       "EHAM 121150Z 24010KT 9999=\r\n"
       "EHDB 121150Z 00000KT CAVOK\r\n"  // line 3: no "=", swallows the next
       "EDDF 121150Z 24010KT 9999=\r\n"
       "EHAM 121150Z 24010KT\r\n"
       "  9999\r\n"
       "EHDB 121150Z 00000KT CAVOK=\r\n",
       2, 3},
      // A report spread over lines, a header between: nothing runs on.
      {"##121150\r\nEHAM 121150Z 24010KT\r\n  9999 FEW020=\r\n##121220\r\n\r\n"
       "EHDB 121220Z 00000KT CAVOK=\r\n",
       0, 0},
      // After a header and a blank line, the report begins on the next line.
      {"##121150\r\n\r\nEHAM 121150Z 24010KT\r\nEHDB 121150Z 00000KT CAVOK=\r\n", 1, 3},
  };
  // The runs share f.run, so the 0 and 0 expected of the second sample, after the 2 and 3 of the
  // first, also show that a run starts its count afresh.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.obs);
    dir.WriteFile("TEST.OBS", c.obs);
    RunWeather(f.run, p);
    EXPECT_EQ(c.count, f.run.runOn.count);
    EXPECT_EQ(c.firstLine, f.run.runOn.firstLine);
  }
}

}  // namespace
}  // namespace nubis
