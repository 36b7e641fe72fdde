#include "run/ObsFileCheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "run/RunDriver.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TempDir.h"

namespace nubis {
namespace {

using testing::RunFixture;
using testing::StationLine;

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
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.runsOn, RunsIntoNext(c.report)) << c.report;
  }
}

TEST(RunsIntoNext, TheWarningCountsAndNamesTheFirstLine) {
  EXPECT_EQ("3 reports of OBS/X.OBS seem to run into the next: no \"=\" ends them (first at line 12)",
            RunOnReportsText(3, 12, "OBS/X.OBS"));
  EXPECT_EQ("1 report of X.OBS seems to run into the next: no \"=\" ends it (at line 4)",
            RunOnReportsText(1, 4, "X.OBS"));
}

class RunOnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.MakeDir("OUT");
    ASSERT_EQ(0, chdir(dir.path().c_str()));
    f.SetStations({StationLine("06240", "EHAM", 5230, 477, -3, "AMSTERDAM"),
                   StationLine("06260", "EHDB", 5210, 518, 2, "DE BILT")});
    p.obsFileName = "TEST.OBS";
    p.outputDirectory = "OUT";
    p.areaName = "HOLLAND";
    p.fromLatitudeText = "N52.30";
    p.fromLongitudeText = "E004.77";
    p.toLatitudeText = "N52.10";
    p.toLongitudeText = "E005.18";
    p.widthText = "60";
  }

  testing::TempDir dir;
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
