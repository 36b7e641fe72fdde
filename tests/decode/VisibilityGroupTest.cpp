#include "decode/VisibilityGroup.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/RunFixture.h"

namespace nubis {
namespace {

using testing::RunFixture;

TEST(DecodeVisibilityGroup, WritesStatuteMilesOrTheWordsTheSimulatorKnows) {
  const struct {
    const char* group;
    const char* fraction;  // the second group of "1 1/2SM"
    const char* expected;
  } cases[] = {
      {"CAVOK", "", "CAVOK"},
      {"9999", "", "6.2"},
      // 800 m x 0.00062138 = 0.4971 and so on, each rounded to hundredths.
      {"0800", "", "0.50"},
      {"1500", "", "0.93"},
      {"5000", "", "3.11"},
      {"9000", "", "5.59"},
      {"0000", "", "0.00"},
      // A direction after the metres, or NDV (no directional variation).
      {"9999NDV", "", "6.2"},
      {"1400SW", "", "0.87"},
      {"0800N", "", "0.50"},
      {"4000NW", "", "2.49"},
      // Kilometres, and P (6000 m or more): as that many metres; only 9999 is the
      // simulator's own figure for 10 km.
      {"40KM", "", "24.86"},
      {"10KM", "", "6.21"},
      {"5KM", "", "3.11"},
      {"P6000", "", "3.73"},
      {"P5000", "", "3.11"},
      // Statute miles, M (less than) and P (more than) dropped; 3/16 = 0.1875 and
      // 1/8 = 0.125 are rounded half to even.
      {"10SM", "", "10.00"},
      {"1/2SM", "", "0.50"},
      {"M1/4SM", "", "0.25"},
      {"P6SM", "", "6.00"},
      {"3/16SM", "", "0.19"},
      {"1/8SM", "", "0.12"},
      {"5/8SM", "", "0.62"},
      {"15/16SM", "", "0.94"},
      {"1", "1/2SM", "1.50"},
      {"2", "3/4SM", "2.75"},
      {"1", "1/16SM", "1.06"},
      // What the decoder never hands over reads as no visibility.
      {"1400/", "", "0.00"},
      {"24010", "", "0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.group) + " " + c.fraction);
    RunFixture f;
    DecodeVisibilityGroup(f.run, c.group, c.fraction);
    EXPECT_TRUE(f.run.report.visibilityFound);
    EXPECT_EQ(c.expected, f.run.report.visibilityText.view());
  }
}

}  // namespace
}  // namespace nubis
