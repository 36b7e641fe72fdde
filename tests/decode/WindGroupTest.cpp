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
  } cases[] = {
      // 15 x 1.15 = 17.25 and 15 x 1.3 = 19.5, a half that goes to the even 20.
      {"27015KT", kNorth, 15, "270", 270, 280, 290, 17, 20, "0", "steady", "0"},
      // 5 x 1.3 = 6.5 goes to the even 6; 5 x 1.15 = 5.75 to 6.
      {"27005KT", kNorth, 5, "270", 270, 280, 290, 6, 6, "0", "steady", "0"},
      // 10 x 1.15 = 11.5 goes to the even 12.
      {"35010KT", kNorth, 10, "350", 350, 360, 10, 12, 13, "0", "steady", "0"},
      {"27015KT", "0.00", 15, "270", 270, 280, 290, 17, 20, "0", "steady", "0"},
      {"00510KT", kSouth, 10, "005", 5, 355, 345, 12, 13, "0", "steady", "0"},
      // Turning anticlockwise onto north gives 360, not 0.
      {"01010KT", kSouth, 10, "010", 10, 360, 350, 12, 13, "0", "steady", "0"},
      {"27015G25KT", kNorth, 15, "270", 270, 280, 290, 17, 20, "25", "gusty", "102"},
      // 255 x 3 / 8 = 95.6, right-aligned in three characters.
      {"27005G08KT", kNorth, 5, "270", 270, 280, 290, 6, 6, "08", "gusty", " 96"},
      // 255 x 3 / 10 = 76.5 goes to the even 76; a gust below the mean gives -76.5, -76.
      {"27007G10KT", kNorth, 7, "270", 270, 280, 290, 8, 9, "10", "gusty", " 76"},
      {"27013G10KT", kNorth, 13, "270", 270, 280, 290, 15, 17, "10", "gusty", "-76"},
      {"27005G00KT", kNorth, 5, "270", 270, 280, 290, 6, 6, "0", "steady", "0"},
      // A one-digit gust leaves "5K" in the gust characters: no number, no factor; the
      // "G" has made the wind gusty all the same.
      {"27015G5KT", kNorth, 15, "270", 270, 280, 290, 17, 20, "0", "gusty", "0"},
      // 10 / 1.852 = 5.4.
      {"27010KMH", kNorth, 5, "270", 270, 280, 290, 6, 6, "0", "steady", "0"},
      // 8 x 1.49988 = 11.999; characters 7-8 are "PS", so no gust.
      {"27008MPS", kNorth, 12, "270", 270, 280, 290, 14, 16, "0", "steady", "0"},
      // Eleven characters: "KMH" falls off with the cut to ten, the knots stay as written.
      {"27015G25KMH", kNorth, 15, "270", 270, 280, 290, 17, 20, "25", "gusty", "102"},
      // Only a unit in front fits a converted gust into ten characters. The factor takes
      // the converted speed and gust: 10 km/h is 5 kt, 30 km/h 16 kt, 255 x 11 / 16 = 175.3.
      {"KMH10G30", kNorth, 5, "KMH", 0, 10, 20, 6, 6, "16", "gusty", "175"},
      // 8 m/s is 12 kt and 12 m/s 18 kt (17.99856): 255 x 6 / 18 = 85.
      {"MPS08G12", kNorth, 12, "MPS", 0, 10, 20, 14, 16, "18", "gusty", " 85"},
      // The speed is characters 4-5 only.
      {"270105KT", kNorth, 10, "270", 270, 280, 290, 12, 13, "0", "steady", "0"},
      {"27105KT", kNorth, 5, "271", 271, 281, 291, 6, 6, "0", "steady", "0"},
      {"WS27015KT", kNorth, 15, "270", 270, 280, 290, 17, 20, "0", "steady", "0"},
      {"ABC10KT", kNorth, 10, "ABC", 0, 10, 20, 12, 13, "0", "steady", "0"},
      // A calm keeps the layer speeds of the report before.
      {"27000KT", kNorth, 0, "270", 270, 280, 290, kEarlierSpeed, kEarlierSpeed, "0", "steady",
       "0"},
      // Missing values: the defaults, and the direction text of the report before.
      {"/////KT", kNorth, 0, kEarlierText, 0, 0, 0, kEarlierSpeed, kEarlierSpeed, "", "steady",
       "0"},
      {"27015G//KT", kNorth, 0, kEarlierText, 0, 0, 0, kEarlierSpeed, kEarlierSpeed, "", "steady",
       "0"},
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
