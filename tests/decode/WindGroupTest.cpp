#include "decode/WindGroup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "context/Random.h"
#include "tests/support/RunFixture.h"

namespace nubis {
namespace {

using testing::RunFixture;

constexpr const char* kNorth = "47.00";
constexpr const char* kSouth = "-33.50";

// What an earlier report left behind; a field that should keep it shows this.
constexpr std::int16_t kEarlierSpeed = 77;
constexpr const char* kEarlierText = "old";

void LeaveEarlierReport(DecodedReport& r) {
  r.windSpeed2 = kEarlierSpeed;
  r.windSpeed3 = kEarlierSpeed;
  r.windDirectionText = kEarlierText;
  r.windLayer1Top = kEarlierText;
  r.windLayer2Base = kEarlierText;
  r.windLayer2Top = kEarlierText;
  r.windLayer3Top = kEarlierText;
  r.windFound = false;
}

TEST(DecodeWindGroup, DecodesSurfaceWindGustAndUpperLayers) {
  const struct {
    const char* group;
    const char* latitude;
    int speed;
    const char* directionText;
    int direction;
    int direction2;
    int direction3;
    int speed2;
    int speed3;
    const char* gust;
    const char* character;
    const char* factor;
    bool reported;
  } cases[] = {
      // 15 x 1.15 = 17.25 and 15 x 1.3 = 19.5, a half that goes to the even 20.
      {"27015KT", kNorth, 15, "270", 270, 280, 290, 17, 20, "0", "steady", "0", true},
      // 5 x 1.3 = 6.5 goes to the even 6; 5 x 1.15 = 5.75 to 6.
      {"27005KT", kNorth, 5, "270", 270, 280, 290, 6, 6, "0", "steady", "0", true},
      // 10 x 1.15 = 11.5 goes to the even 12.
      {"35010KT", kNorth, 10, "350", 350, 360, 10, 12, 13, "0", "steady", "0", true},
      {"27015KT", "0.00", 15, "270", 270, 280, 290, 17, 20, "0", "steady", "0", true},
      {"00510KT", kSouth, 10, "005", 5, 355, 345, 12, 13, "0", "steady", "0", true},
      // Turning anticlockwise onto north gives 360, not 0.
      {"01010KT", kSouth, 10, "010", 10, 360, 350, 12, 13, "0", "steady", "0", true},
      {"27015G25KT", kNorth, 15, "270", 270, 280, 290, 17, 20, "25", "gusty", "102", true},
      // 255 x 3 / 8 = 95.6, right-aligned in three characters.
      {"27005G08KT", kNorth, 5, "270", 270, 280, 290, 6, 6, "08", "gusty", " 96", true},
      // 255 x 3 / 10 = 76.5 goes to the even 76.
      {"27007G10KT", kNorth, 7, "270", 270, 280, 290, 8, 9, "10", "gusty", " 76", true},
      // A gust that is not above the mean is no gust: never a negative factor.
      {"27013G10KT", kNorth, 13, "270", 270, 280, 290, 15, 17, "0", "steady", "0", true},
      {"27010G10KT", kNorth, 10, "270", 270, 280, 290, 12, 13, "0", "steady", "0", true},
      {"27005G00KT", kNorth, 5, "270", 270, 280, 290, 6, 6, "0", "steady", "0", true},
      // Three-digit speeds and gusts are read whole: 105 x 1.3 = 136.5 goes to 136;
      // 255 x 5 / 12 = 106.25; 255 x 20 / 120 = 42.5 goes to the even 42.
      {"270105KT", kNorth, 105, "270", 270, 280, 290, 121, 136, "0", "steady", "0", true},
      {"27105KT", kNorth, 5, "271", 271, 281, 291, 6, 6, "0", "steady", "0", true},
      {"09007G012KT", kNorth, 7, "090", 90, 100, 110, 8, 9, "012", "gusty", "106", true},
      {"250100G120KT", kNorth, 100, "250", 250, 260, 270, 115, 130, "120", "gusty", " 42", true},
      // 10 / 1.852 = 5.4.
      {"27010KMH", kNorth, 5, "270", 270, 280, 290, 6, 6, "0", "steady", "0", true},
      // 15 km/h is 8.1 kt, 25 km/h 13.499 kt: 255 x 5 / 13 = 98.1.
      {"27015G25KMH", kNorth, 8, "270", 270, 280, 290, 9, 10, "13", "gusty", " 98", true},
      // 8 m/s x 3600 / 1852 = 15.55 kt; 12 m/s is 23.33 kt: 255 x 7 / 23 = 77.6.
      {"27008MPS", kNorth, 16, "270", 270, 280, 290, 18, 21, "0", "steady", "0", true},
      {"27008G12MPS", kNorth, 16, "270", 270, 280, 290, 18, 21, "23", "gusty", " 78", true},
      // 3 m/s is 5.83 kt, 4 m/s 7.78 kt: a one-digit gust in two characters.
      {"18003G04MPS", kNorth, 6, "180", 180, 190, 200, 7, 8, " 8", "gusty", " 64", true},
      {"WS27015KT", kNorth, 15, "270", 270, 280, 290, 17, 20, "0", "steady", "0", true},
      // A calm is calm in all three layers, in the directions as computed.
      {"27000KT", kNorth, 0, "270", 270, 280, 290, 0, 0, "0", "steady", "0", true},
      {"00000KT", kNorth, 0, "000", 0, 10, 20, 0, 0, "0", "steady", "0", true},
      // Not reported: the defaults, and the direction text and layer speeds of the report
      // before; nothing of it is written.
      {"/////KT", kNorth, 0, kEarlierText, 0, 0, 0, kEarlierSpeed, kEarlierSpeed, "", "steady",
       "0", false},
      {"///05KT", kNorth, 0, kEarlierText, 0, 0, 0, kEarlierSpeed, kEarlierSpeed, "", "steady",
       "0", false},
      {"/////G//KT", kNorth, 0, kEarlierText, 0, 0, 0, kEarlierSpeed, kEarlierSpeed, "",
       "steady", "0", false},
      // No wind group at all (the decoder never hands such groups over): nothing either.
      {"27015G//KT", kNorth, 0, kEarlierText, 0, 0, 0, kEarlierSpeed, kEarlierSpeed, "",
       "steady", "0", false},
      {"27015G5KT", kNorth, 0, kEarlierText, 0, 0, 0, kEarlierSpeed, kEarlierSpeed, "", "steady",
       "0", false},
      {"ABC10KT", kNorth, 0, kEarlierText, 0, 0, 0, kEarlierSpeed, kEarlierSpeed, "", "steady",
       "0", false},
      {"KMH10G30", kNorth, 0, kEarlierText, 0, 0, 0, kEarlierSpeed, kEarlierSpeed, "", "steady",
       "0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.group) + " at latitude " + c.latitude);
    RunFixture f;
    DecodedReport& r = f.run.report;
    LeaveEarlierReport(r);
    r.latitudeText = c.latitude;
    r.elevationText = "450";

    EXPECT_EQ(c.speed, DecodeWindGroup(f.run, c.group));
    EXPECT_TRUE(r.windFound);
    EXPECT_EQ(c.speed, r.windSpeed);
    EXPECT_EQ(c.directionText, r.windDirectionText.view());
    EXPECT_EQ(c.direction, r.windDirection);
    EXPECT_EQ(c.direction2, r.windDirection2);
    EXPECT_EQ(c.direction3, r.windDirection3);
    EXPECT_EQ(c.speed2, r.windSpeed2);
    EXPECT_EQ(c.speed3, r.windSpeed3);
    EXPECT_EQ(c.gust, r.gustText.view());
    EXPECT_EQ(c.character, r.windCharacter.view());
    EXPECT_EQ(c.factor, r.gustFactorText.view());
    EXPECT_EQ(c.reported, r.windReported);
  }
}

// The layers turn by the station's own hemisphere: the output latitude with the
// adventure's sign applied is the directory's latitude again. A southern station backs
// in an area set to South too (its output latitude is positive there), a northern one
// veers in such an area (its output latitude is negative).
TEST(DecodeWindGroup, TurnsTheLayersByTheStationsOwnHemisphere) {
  const struct {
    const char* latitude;  // as station selection leaves it
    std::int16_t sign;     // the adventure's latitude sign
    int direction2;
    int direction3;
  } cases[] = {
      {"51.48", 1, 230, 240},    // EGLL, area North
      {"-51.48", -1, 230, 240},  // EGLL, area South
      {"-37.67", 1, 210, 200},   // YMML, area North
      {"37.67", -1, 210, 200},   // YMML, area South: veered to 230 before
      {"0.00", -1, 230, 240},    // on the equator: clockwise
      {"-0.55", -1, 230, 240},   // just north of it, area South
      {"0.55", 1, 230, 240},
      {"-0.00", 1, 230, 240},    // a southern station that rounds to the equator
      {"-0.00", -1, 230, 240},
      {"-0.01", 1, 210, 200},
      {"0.01", -1, 210, 200},
      {"-12.5", 1, 210, 200},
      // Texts the station selection never leaves, read as numbers are read.
      {" -12.50", 1, 210, 200},  // blanks before it
      {"-12", 1, 210, 200},      // no point
      {"-.5", 1, 210, 200},
      {"+12.50", -1, 210, 200},
      {"12.50.1", -1, 210, 200},  // 12.501
      {"-", 1, 230, 240},         // no number: 0
      {"", -1, 230, 240},
      {"-12,5", 1, 210, 200},     // a comma is a point
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.latitude) + " sign " + std::to_string(c.sign));
    RunFixture f;
    f.run.report.latitudeText = c.latitude;
    f.run.state.latitudeSign = c.sign;
    DecodeWindGroup(f.run, "22010KT");
    EXPECT_EQ(c.direction2, f.run.report.windDirection2);
    EXPECT_EQ(c.direction3, f.run.report.windDirection3);
  }
}

TEST(DecodeWindGroup, PutsTheLayerLimitsAboveTheStationWithinSixteenBits) {
  const struct {
    const char* group;
    const char* elevation;
    const char* layer1Top;  // also the base of layer 2
    const char* layer2Top;
    const char* layer3Top;
  } cases[] = {
      {"27015KT", "450", "1200", "2950", "8950"},
      {"27000KT", "450", "1200", "2950", "8950"},  // a calm has its layers too
      {"27015KT", "", "750", "2500", "8500"},
      {"27015KT", "ABC", "750", "2500", "8500"},
      {"27015KT", "24267", "25017", "26767", "32767"},
      {"27015KT", "24268", "25018", "26768", "32767"},
      {"27015KT", "99999", "32767", "32767", "32767"},
      {"/////KT", "450", kEarlierText, kEarlierText, kEarlierText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.group) + " at elevation '" + c.elevation + "'");
    RunFixture f;
    DecodedReport& r = f.run.report;
    LeaveEarlierReport(r);
    r.latitudeText = kNorth;
    r.elevationText = c.elevation;

    DecodeWindGroup(f.run, c.group);
    EXPECT_EQ(c.layer1Top, r.windLayer1Top.view());
    EXPECT_EQ(c.layer1Top, r.windLayer2Base.view());
    EXPECT_EQ(c.layer2Top, r.windLayer2Top.view());
    EXPECT_EQ(c.layer3Top, r.windLayer3Top.view());
  }
}

TEST(DecodeWindGroup, DrawsAVariableDirectionFromTheRunsGenerator) {
  RunFixture f;
  f.run.random.SeedFromTime(f.clock.GetTime());
  const std::uint32_t clockSeed = f.run.random.seed();
  for (std::uint32_t seed : {clockSeed, 0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu, 123456789u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    f.run.random.Seed(seed);
    Random sameSeed;
    sameSeed.Seed(seed);
    DecodedReport& r = f.run.report;
    r.latitudeText = kNorth;

    EXPECT_EQ(3, DecodeWindGroup(f.run, "VRB03KT"));
    EXPECT_EQ("INT(RANDOM*360)+1", r.windDirectionText.view());
    EXPECT_GE(r.windDirection, 0);
    EXPECT_LE(r.windDirection, 359);
    // One draw from the run's generator, so that a run can be repeated from its seed.
    EXPECT_EQ(sameSeed.Draw(360), r.windDirection);
    EXPECT_EQ(sameSeed.seed(), f.run.random.seed());
    const int turned2 = r.windDirection + 10 > 360 ? r.windDirection - 350 : r.windDirection + 10;
    const int turned3 = r.windDirection + 20 > 360 ? r.windDirection - 340 : r.windDirection + 20;
    EXPECT_EQ(turned2, r.windDirection2);
    EXPECT_EQ(turned3, r.windDirection3);
  }
}

TEST(ApplyVariableDirection, DrawsWithinASectorThatDoesNotCrossNorth) {
  const struct {
    const char* group;
    const char* directionText;
  } cases[] = {
      {"240V300", "INT(RANDOM*61)+240"},
      {"000V360", "INT(RANDOM*361)+0"},
      {"180V180", "INT(RANDOM*1)+180"},
      {"090V180KT", "INT(RANDOM*91)+90"},
      // Across north, or with a direction beyond 360: the wind group's direction stays.
      {"350V040", "270"},
      {"300V361", "270"},
      {"400V420", "270"},
      // Not a sector of two whole directions.
      {"240X300", "270"},
      {"2.5V300", "270"},
      {"240V", "270"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    RunFixture f;
    DecodedReport& r = f.run.report;
    r.latitudeText = kNorth;
    DecodeWindGroup(f.run, "27015KT");

    ApplyVariableDirection(f.run, c.group);
    EXPECT_EQ(c.directionText, r.windDirectionText.view());
    // The numbers stay those of the wind group: only the simulator's draw changes.
    EXPECT_EQ(270, r.windDirection);
    EXPECT_EQ(280, r.windDirection2);
    EXPECT_EQ(290, r.windDirection3);
    EXPECT_EQ(15, r.windSpeed);
  }
}

}  // namespace
}  // namespace nubis
