#include "adventure/StationBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adventure/AdventureFrame.h"
#include "tests/support/RunFixture.h"
#include "tests/support/StatementForm.h"
#include "tests/support/TempDir.h"

namespace nubis {
namespace {

using testing::RunFixture;

// The block of one report, as lines without their CR LF.
class StationBlockTest : public ::testing::Test {
 protected:
  // Only the station's own data is set here, so a test begins with no wind, cloud, visibility,
  // temperature or pressure. The north and south texts lie 20 degrees either side of the station,
  // 52.30 giving 72.30 and 32.30, but they are given ready made and not worked out by the code
  // under test.
  void SetUp() override {
    DecodedReport& r = f.run.report;
    r.stationCode = "EHAM";
    r.wmoNumber = "06240";
    r.stationName = "AMSTERDAM      ";
    r.latitudeText = "52.30";
    r.longitudeText = "4.77";
    r.weatherNorthText = "72.30";
    r.weatherSouthText = "32.30";
    r.elevationText = "3";
  }

  // May be called repeatedly in one test: each call writes to a new folder, while the report in
  // `f` keeps its values, so a test changes only what differs from the block before.
  std::vector<std::string> Block() {
    testing::TempDir dir;
    // EXPECT and not ASSERT, because a googletest ASSERT returns without a value and cannot stand
    // in a function that returns one.
    EXPECT_EQ(0, f.run.adventureFile.Create(dir.Dos("NUBIS00.TXT")));
    WriteStationBlock(f.run);
    EXPECT_EQ(0, f.run.adventureFile.Close());
    bool complete = false;
    std::vector<std::string> lines = testing::CrLfLines(dir.ReadFile("NUBIS00.TXT"), &complete);
    EXPECT_TRUE(complete) << "every line ends with CR LF";
    return lines;
  }

  // Gives all three wind layers the same speed. The direction of layer 1 is a text, since it may
  // be an expression such as INT(RANDOM*360)+1; layers 2 and 3 take a number.
  void Wind(std::int16_t speed, const char* direction, std::int16_t direction2) {
    DecodedReport& r = f.run.report;
    r.windFound = true;
    r.windReported = true;
    r.windSpeed = speed;
    r.windSpeed2 = speed;
    r.windSpeed3 = speed;
    r.windDirectionText = direction;
    r.windDirection2 = direction2;
    r.windDirection3 = direction2;
    r.windCharacter = "steady";
    r.gustFactorText = "0";
    r.windLayer1Top = "753";
    r.windLayer2Base = "753";
    r.windLayer2Top = "2503";
    r.windLayer3Top = "8503";
  }

  RunFixture f;
};

// Without decoded values the switch test is written and the sky cleared: a station that
// reports no cloud must not keep the clouds of the station before.
TEST_F(StationBlockTest, WithoutDecodedValuesOnlyTheSwitchTestAndAClearSkyAreWritten) {
  EXPECT_EQ((std::vector<std::string>{
                "  vAD = Air_DISTANCE (52.30, 4.77)",
                "  IF vAD < vADlast AND WMO != 06240 THEN",
                "         WMO     = 06240      ; Set WMO-Id when entering EHAM-area",
                "         vADlast = vAD        ; Save current Air-Distance",
                "         WEATHER \"EHAM/AMSTERDAM      \",72.30, 4.77, 32.30, 4.77",
                "         WEATHER_CHAR  1000,  9, 270, 1",
                "         GOSUB HAUWEG",
                "  ELSEIF WMO = 06240 THEN",
                "         vADlast = vAD",
                "         ENDIF",
            }),
            Block());
}

// Speeds are filled with zeros to two digits, so 5 gives 05 and 120 stays whole. The direction
// text of layer 1 is filled with blanks to three places, "27" giving " 27", and a longer one is
// not cut; the number for layer 2 is filled with zeros, 5 giving 005.
TEST_F(StationBlockTest, WindLinesFormatSpeedsAndDirections) {
  const struct {
    std::int16_t speed;
    const char* direction;
    std::int16_t direction2;
    const char* layer1;  // empty: no WINDS lines at all
    const char* layer2;
  } cases[] = {
      {5, "050", 5, "         WINDS 1,     0,  753,steady,050,05,  0",
       "         WINDS 2,   753, 2503,steady,005,05,  0"},
      {120, "27", 280, "         WINDS 1,     0,  753,steady, 27,120,  0",
       "         WINDS 2,   753, 2503,steady,280,120,  0"},
      {3, "INT(RANDOM*360)+1", 10, "         WINDS 1,     0,  753,steady,INT(RANDOM*360)+1,03,  0",
       "         WINDS 2,   753, 2503,steady,010,03,  0"},
      // A calm replaces the wind of the station before like any other wind.
      {0, "270", 280, "         WINDS 1,     0,  753,steady,270,00,  0",
       "         WINDS 2,   753, 2503,steady,280,00,  0"},
      {-5, "270", 280, "", ""},  // a malformed speed: no wind rather than a bad line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    Wind(c.speed, c.direction, c.direction2);
    const std::vector<std::string> block = Block();
    // The malformed speed leaves the ten lines of a block without weather.
    if (*c.layer1 == 0) {
      EXPECT_EQ(10u, block.size());
      continue;
    }
    // Three WINDS lines on top of the ten; the line that clears the sky is still there, after
    // them.
    ASSERT_EQ(13u, block.size());
    EXPECT_EQ(c.layer1, block[6]);
    EXPECT_EQ(c.layer2, block[7]);
    // For layer 3 only the heights and the character are compared, not the direction or the speed.
    EXPECT_EQ(0u, block[8].find("         WINDS 3,  2503, 8503,steady,"));
  }
  // A wind group of slashes: not reported, which is not calm; no WINDS lines.
  Wind(0, "270", 280);
  // Has to follow the call of Wind, which sets windReported to true.
  f.run.report.windReported = false;
  EXPECT_EQ(10u, Block().size());
}

TEST_F(StationBlockTest, CavokClearsTheSkyInsteadOfCloudsAndVisibility) {
  DecodedReport& r = f.run.report;
  r.cloudLayerCount = 1;
  r.cloudLayers[0].base = 600;
  r.cloudLayers[0].top = 1200;
  r.cloudLayers[0].name = "Stratocumulus";
  r.cloudLayers[0].coverageName = "Broken6   ";
  r.cloudLayers[0].turbulence = 40;
  r.visibilityFound = true;
  r.visibilityText = "CAVOK";
  std::vector<std::string> block = Block();
  ASSERT_EQ(11u, block.size());
  EXPECT_EQ("         GOSUB HAUWEG", block[6]);
  EXPECT_EQ("         VISIBILITY 6.2", block[7]);

  // The next report has no visibility group: its clouds, and no VISIBILITY line.
  r.visibilityFound = false;
  r.cloudLayerCount = 2;
  r.cloudLayers[1] = r.cloudLayers[0];
  r.cloudLayers[0].coverageName = " ";
  block = Block();
  ASSERT_EQ(12u, block.size());
  EXPECT_EQ("         GOSUB HAUWEG", block[6]);
  EXPECT_EQ("         CLOUDS 1,  600, 1200,Stratocumulus,           , 40,  0, 1", block[7]);
  EXPECT_EQ("         CLOUDS 2,  600, 1200,Stratocumulus,    Broken6, 40,  0, 1", block[8]);

  r.cloudLayerCount = 0;
  r.visibilityFound = true;
  r.visibilityText = "6.2";
  block = Block();
  ASSERT_EQ(11u, block.size());
  EXPECT_EQ("         GOSUB HAUWEG", block[6]);  // no layer: a clear sky
  EXPECT_EQ("         VISIBILITY 6.2", block[7]);
}

// The sky in force after a block is the station's own: fewer than three layers clear
// the slots they do not set, right before the first of them; three set every slot.
TEST_F(StationBlockTest, FewerThanThreeLayersClearTheSkyFirst) {
  DecodedReport& r = f.run.report;
  for (CloudLayer& c : r.cloudLayers) {
    c.base = 900;
    c.top = 1500;
    c.name = "Cumulus     ";
    c.coverageName = "Scattered3";
    c.turbulence = 50;
  }
  const std::string layer = "900, 1500,      Cumulus, Scattered3, 50,  0, 1";
  const struct {
    std::uint8_t layers;
    bool visibility;
    std::vector<std::string> sky;  // the lines after WEATHER_CHAR, before ELSEIF
  } cases[] = {
      {0, true, {"         GOSUB HAUWEG", "         VISIBILITY 3.11"}},
      {0, false, {"         GOSUB HAUWEG"}},
      {1, true,
       {"         GOSUB HAUWEG", "         CLOUDS 1,  " + layer, "         VISIBILITY 3.11"}},
      {2, false,
       {"         GOSUB HAUWEG", "         CLOUDS 1,  " + layer, "         CLOUDS 2,  " + layer}},
      {3, true,
       {"         CLOUDS 1,  " + layer, "         CLOUDS 2,  " + layer,
        "         CLOUDS 3,  " + layer, "         VISIBILITY 3.11"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layers));
    r.cloudLayerCount = c.layers;
    r.visibilityFound = c.visibility;
    r.visibilityText = "3.11";
    const std::vector<std::string> block = Block();
    ASSERT_EQ(9u + c.sky.size(), block.size());
    EXPECT_EQ(c.sky, std::vector<std::string>(block.begin() + 6, block.end() - 3));
  }
}

TEST_F(StationBlockTest, TemperaturePressureAndSoundCheck) {
  DecodedReport& r = f.run.report;
  r.temperatureFound = true;
  r.temperatureText = "-05";
  r.temperature2Text = "-37";
  r.temperature3Text = "-70";
  r.temperature2Altitude = "5003";
  r.temperature3Altitude = "10003";
  r.elevationText = "";
  r.pressureFound = true;
  r.pressureText = "29.92";
  f.run.state.soundCheck = true;
  const std::vector<std::string> block = Block();
  // Six opening lines, the clear sky, three temperatures, the pressure, four lines for the sound
  // check and three closing lines make 18.
  ASSERT_EQ(18u, block.size());
  EXPECT_EQ("         GOSUB HAUWEG", block[6]);
  EXPECT_EQ("         TEMPERATURE 1,      , -05, 0", block[7]);  // no elevation: 5 blanks
  // After the comma and a blank the altitude stands to the right in five places, so 5003 gets one
  // blank more than 10003.
  EXPECT_EQ("         TEMPERATURE 2,  5003, -37, 0", block[8]);
  EXPECT_EQ("         TEMPERATURE 3, 10003, -70, 0", block[9]);
  EXPECT_EQ("         BARO_PRESSURE 29.92, 0", block[10]);
  EXPECT_EQ("         PLAY \"FS_E.WAV\"", block[11]);
  EXPECT_EQ("         PLAY \"FS_M.WAV\"", block[14]);
  EXPECT_EQ("  ELSEIF WMO = 06240 THEN", block[15]);
}

// An area's name reaches the adventure's title; a double quote in it would end the
// quoted text there.
TEST(AdventureHeader, AQuoteInTheAreaNameBecomesAnApostrophe) {
  RunFixture f;
  f.run.state.standaloneRun = true;
  f.run.state.bulletinTime = "05/1050";
  f.run.parameters.areaName = "AB\"C;X";
  testing::TempDir dir;
  ASSERT_EQ(0, f.run.adventureFile.Create(dir.Dos("NUBIS00.TXT")));
  WriteAdventureHeader(f.run);
  ASSERT_EQ(0, f.run.adventureFile.Close());
  const std::string text = dir.ReadFile("NUBIS00.TXT");
  // Only the double quote is replaced; the semicolon stays, as it does no harm inside quoted text.
  // The check below runs over the whole header, not just the title.
  EXPECT_EQ("TITLE \"AB'C;X NUBIS 05/1050\"", testing::CrLfLines(text).at(0));
  EXPECT_EQ("", testing::CheckStatementForms(text));
}

// The fields of RunStartTime are day, month, year, hour and minute in that order. Minutes have two
// digits as well: 9 and 5 give 9:05, and midnight gives 0:00.
TEST(RunDateTime, DayAndMonthHaveTwoDigitsTheHourNone) {
  EXPECT_EQ("01/03/1997 9:05", RunDateTimeText(RunStartTime{1, 3, 1997, 9, 5}).view());
  EXPECT_EQ("31/12/2026 23:59", RunDateTimeText(RunStartTime{31, 12, 2026, 23, 59}).view());
  EXPECT_EQ("05/03/1997 0:00", RunDateTimeText(RunStartTime{5, 3, 1997, 0, 0}).view());
}

}  // namespace
}  // namespace nubis
