/*
 * Pins down how ClassifyGroup reads a single group of a report, without a decoder run, station
 * list or output file. The first test compares the complete set of form bits for a table of
 * groups, in which close misspellings must give 0. The second looks at the values that come back
 * in the same GroupForm: wind, metres and the fraction of miles. The tests share no state, as each
 * call depends on its text alone.
 */
#include "decode/GroupForm.h"

#include <gtest/gtest.h>

#include <string>

namespace nubis {
namespace {

using F = GroupForm;

// Each form against the whole group: near misses of real groups are of no form.
TEST(ClassifyGroup, RecognisesEachFormByTheWholeGroup) {
  const struct {
    const char* group;
    // A mask, since one group can fit two forms: 1013 is both metres and a bare pressure, while
    // 0849 and 3251 are metres only. 0 means no form at all.
    std::uint32_t bits;
  } cases[] = {
      {"24008KT", F::kWind},
      {"VRB03KT", F::kWind},
      {"WS27015KT", F::kWind},
      {"270105KT", F::kWind},
      {"09007G012KT", F::kWind},
      {"27008MPS", F::kWind},
      {"27015G25KMH", F::kWind},
      {"/////KT", F::kWind},
      {"270//KT", F::kWind},
      {"/////G//KT", F::kWind},
      {"27010G//KT", 0},
      {"27015G5KT", 0},
      {"2701KT", 0},
      {"2701234KT", 0},
      {"\"X;12KT", 0},
      {"A30006KT", F::kPressureA},
      {"240V300", F::kVariableSector},
      {"-60V320", 0},
      {"240V3000", 0},
      {"CAVOK", F::kCavok},
      {"9999", F::kVisibilityMetres},
      {"0800", F::kVisibilityMetres},
      {"1013", F::kVisibilityMetres | F::kPressureBare},
      {"2992", F::kVisibilityMetres | F::kPressureBare},
      {"0849", F::kVisibilityMetres},
      {"3251", F::kVisibilityMetres},
      {"9999NDV", F::kVisibilityMetres},
      {"1400SW", F::kVisibilityMetres},
      {"1400SSW", 0},
      {"P6000", F::kVisibilityMetres},
      {"P600", 0},
      {"P60000", 0},
      {"40KM", F::kVisibilityMetres},
      {"5KM", F::kVisibilityMetres},
      {"100KM", 0},
      {"KM", 0},
      {"4OKM", 0},
      {"24010", 0},
      {"2212/2318", 0},
      {"10SM", F::kVisibilityMiles},
      {"P6SM", F::kVisibilityMiles},
      {"M1/4SM", F::kVisibilityMiles},
      {"1/2SM", F::kVisibilityMiles | F::kMilesFraction},
      {"3/16SM", F::kVisibilityMiles | F::kMilesFraction},
      {"15/16SM", F::kVisibilityMiles},
      {"1/0SM", 0},
      {"100SM", 0},
      {"1", F::kWholeMiles},
      {"12", F::kWholeMiles},
      {"VV018", F::kVerticalVisibility},
      {"VV///", F::kVerticalVisibility},
      {"Q1013", F::kPressureQ},
      {"Q1014/A2996/", F::kPressureQ},
      {"Q.1018", 0},
      {"Q////", 0},
      {"A29.9", 0},
      {"QNH1013", F::kPressureQnh},
      {"-101", 0},
      {"18/09", F::kTemperature},
      {"M05/M10", F::kTemperature},
      {"05/M10", F::kTemperature},
      {"M26/", F::kTemperature},
      {"+1/05", 0},
      {"1/05", 0},
      {"AUTO", F::kModifier},
      {"COR", F::kModifier},
      {"CCB", F::kModifier},
      {"RTD", F::kModifier},
      {"AMD", F::kModifier},
      {"CC1", 0},
      {"AUTOR", 0},
      {"RMK", F::kEndOfDecodable},
      {"BECMG", F::kEndOfDecodable},
      {"TEMPO", F::kEndOfDecodable},
      {"NOSIG", F::kEndOfDecodable},
      {"PROB30", F::kEndOfDecodable},
      {"RMKS", 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    // Equality of the whole mask, so a surplus bit fails as well as a missing one.
    EXPECT_EQ(c.bits, ClassifyGroup(c.group).bits);
  }
}

TEST(ClassifyGroup, ReadsTheWindAndTheMilesItRecognises) {
  // The WS prefix is skipped, then 090 is the direction, 07 the speed and 012 a three-digit gust.
  const GroupForm a = ClassifyGroup("WS09007G012KT");
  EXPECT_TRUE(a.wind.reported);
  EXPECT_EQ(90, a.wind.direction);
  EXPECT_EQ(7, a.wind.speed);
  EXPECT_TRUE(a.wind.hasGust);
  EXPECT_EQ(12, a.wind.gust);
  EXPECT_EQ(WindUnit::kKnots, a.wind.unit);
  // VRB stands in place of the three direction digits, so 105 is all speed. It stays in metres per
  // second here, unconverted.
  const GroupForm b = ClassifyGroup("VRB105MPS");
  EXPECT_TRUE(b.wind.variable);
  EXPECT_EQ(105, b.wind.speed);
  EXPECT_FALSE(b.wind.hasGust);
  EXPECT_EQ(WindUnit::kMetresPerSecond, b.wind.unit);
  // Slashes still classify as kWind, so the bit alone does not promise a usable wind; reported
  // tells the two apart.
  EXPECT_FALSE(ClassifyGroup("/////G//KT").wind.reported);
  // The P is dropped and kilometres are multiplied out: 40KM gives 40 x 1000 = 40000.
  EXPECT_EQ(6000, ClassifyGroup("P6000").metres);
  EXPECT_EQ(40000, ClassifyGroup("40KM").metres);
  EXPECT_EQ(5000, ClassifyGroup("5KM").metres);
  // The M is dropped too, and 3/16 stays an unrounded pair.
  const GroupForm m = ClassifyGroup("M3/16SM");
  EXPECT_EQ(3, m.milesNumerator);
  EXPECT_EQ(16, m.milesDenominator);
}

}  // namespace
}  // namespace nubis
