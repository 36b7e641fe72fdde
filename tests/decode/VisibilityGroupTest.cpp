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
    const char* expected;
  } cases[] = {
      {"CAVOK", "CAVOK"},
      {"9999", "6.2"},
      // 800 m x 0.00062138 = 0.4971 and so on, each rounded to hundredths.
      {"0800", "0.50"},
      {"1500", "0.93"},
      {"5000", "3.11"},
      {"9000", "5.59"},
      {"0000", "0.00"},
      {"99999", "62.14"},
      // Only five characters count.
      {"CAVOKX", "CAVOK"},
      {"123456", "7.67"},
      // Letters after four digits of metres are a direction or a sensor remark.
      {"9999NDV", "6.2"},
      {"1400SW", "0.87"},
      {"0800N", "0.50"},
      // Anything else after the digits leaves no number.
      {"1400/", "0.00"},
      {"M1400", "0.00"},
      // Fractions and exponents as the real-number reading takes them: 12.5 m, 1000 m.
      {"12.5", "0.01"},
      {"1E3", "0.62"},
      {"1E12", "621380000.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    RunFixture f;
    DecodeVisibilityGroup(f.run, c.group);
    EXPECT_TRUE(f.run.report.visibilityFound);
    EXPECT_EQ(c.expected, f.run.report.visibilityText.view());
  }
}

}  // namespace
}  // namespace nubis
