#include "decode/Exact.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "text/TextUtil.h"

namespace nubis {
namespace {

TEST(RoundHalfEven, RoundsToNearestAndHalvesToEven) {
  const struct {
    std::int64_t numerator;
    std::int64_t denominator;
    std::int64_t expected;
  } cases[] = {
      {195, 10, 20},                  // 15 x 1.3
      {65, 10, 6},                    // 5 x 1.3
      {75, 10, 8},                    // 7.5: the even neighbour above
      {1725, 100, 17},                // 15 x 1.15
      {10000, 1852, 5},               // 10 km/h in knots, 5.4
      {8 * 149988, 100000, 12},       // 8 m/s in knots, 11.999
      {1016 * 295275, 100000, 3000},  // Q1016 in hundredths of an inch, 2999.994
      {2000 * 295275, 100000, 5906},  // Q2000, 5905.5 exactly
      {2, 3, 1},
      {1, 3, 0},
      {0, 7, 0},
      // Below zero the halves go to the even neighbour as well, and a negative
      // denominator is the same fraction.
      {-195, 10, -20},
      {-65, 10, -6},
      {-1275, 10, -128},
      {-2, 3, -1},
      {7, -2, -4},
      {-7, -2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.numerator) + " / " + std::to_string(c.denominator));
    EXPECT_EQ(c.expected, RoundHalfEven(c.numerator, c.denominator));
  }
}

TEST(Clamp16, KeepsValuesWithinSixteenBits) {
  const struct {
    std::int64_t value;
    std::int16_t expected;
  } cases[] = {
      {0, 0},           {32767, 32767},   {32768, 32767},   {109999, 32767},
      {-32768, -32768}, {-32769, -32768}, {-40000, -32768}, {-5, -5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value));
    EXPECT_EQ(c.expected, Clamp16(c.value));
  }
}

TEST(HundredthsText, WritesTwoDecimals) {
  const struct {
    std::int64_t hundredths;
    const char* expected;
  } cases[] = {
      {2992, "29.92"}, {3000, "30.00"}, {50, "0.50"},    {7, "0.07"},
      {0, "0.00"},     {-5, "-0.05"},   {-150, "-1.50"}, {621374, "6213.74"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hundredths));
    EXPECT_EQ(c.expected, HundredthsText(c.hundredths).view());
  }
}

// NumberText writes what the general text functions write, at the edges of the 16- and
// 32-bit ranges too, in every width the decoders ask for.
TEST(NumberText, WritesWhatIntToTextAndPadLeftWrite) {
  const std::int32_t numbers[] = {0,      1,      -1,     9,      10,     -10,   99,
                                  -99,    100,    750,    -32768, 32767,  12345, -2147483647 - 1,
                                  2147483647, 999999, -999999, 9999999, -9999999, 10000000,
                                  -10000000, 1234567, 7654321};
  for (const std::int32_t n : numbers) {
    for (const int width : {0, 1, 2, 3, 5, 7, 8}) {
      SCOPED_TRACE(std::to_string(n) + " in " + std::to_string(width));
      const Str expected = width == 0 ? IntToText(n) : PadLeft(IntToText(n), width, ' ');
      EXPECT_EQ(expected.view(), NumberText(n, width).view());
    }
  }
}

// The inline reading of whole numbers gives what TextToInt gives, for the elevations of
// the station list and for the texts that are none.
TEST(WholeNumberValue, ReadsWhatTextToIntReads) {
  const char* texts[] = {"510",  "  510", " -3",   "-3",        "+12",        "   0",
                         "-0",   "",      "   ",   "-",         " 1 2",       "12a",
                         "1.5",  "-32768", "999999999", "2147483647", "2147483648", "-2147483648",
                         "-2147483649", "0000000012", " +-1"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TextToInt(text), WholeNumberValue(text));
  }
}

}  // namespace
}  // namespace nubis
