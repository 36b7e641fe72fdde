#include "decode/WindGroup.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "context/DecodedReport.h"
#include "decode/Exact.h"
#include "decode/GroupText.h"
#include "text/Text.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

// The decoder reads no more of a group than this; a longer one, such as 27015G25KMH,
// loses its tail here, unit letters included.
using WindText = Text<10>;

// km/h per knot and knots per m/s, as exact fractions.
constexpr std::int64_t kKmhPerKnotNumerator = 1852;
constexpr std::int64_t kKmhPerKnotDenominator = 1000;
constexpr std::int64_t kMpsNumerator = 149988;
constexpr std::int64_t kMpsDenominator = 100000;

// Layer speeds grow by 1.15 and 1.3; the layers turn by 10 and 20 degrees.
constexpr std::int64_t kLayer2SpeedPercent = 115;
constexpr std::int64_t kLayer3SpeedPercent = 130;
constexpr int kLayer2Turn = 10;
constexpr int kLayer3Turn = 20;

// Layer limits above the station, in metres.
constexpr std::int64_t kLayer1Top = 750;
constexpr std::int64_t kLayer2Top = 2500;
constexpr std::int64_t kLayer3Top = 8500;

// The gust factor scale: the gust's excess over the mean as a share of 255.
constexpr std::int64_t kGustScale = 255;

constexpr std::string_view kRandomDirection = "INT(RANDOM*360)+1";

// Whatever TextToReal makes of a gust text of two characters ('25', '5.', '.5') is a
// whole number of tenths, so scaling it to tenths and rounding gives the decimal back
// exactly and the conversion stays in whole numbers.
std::int64_t GustTenths(std::string_view gustText) {
  return std::llround(TextToReal(gustText) * 10.0);
}

// Gust speeds go into a field of two characters, a one-digit speed with a blank before it.
Str GustSpeedText(std::int64_t knots) {
  return PadLeft(IntToText(static_cast<std::int32_t>(knots)), 2, ' ');
}

Str AltitudeText(std::int64_t elevation, std::int64_t offset) {
  return IntToText(Clamp16(elevation + offset));
}

// Turns a surface direction by `turn` degrees, keeping the result in 1..360 for the
// directions a report can hold (north is 360, never 0).
std::int16_t TurnDirection(std::int16_t direction, int turn, bool clockwise) {
  int turned = clockwise ? direction + turn : direction - turn;
  if (clockwise && turned > 360) turned -= 360;
  if (!clockwise && turned <= 0) turned += 360;
  return Clamp16(turned);
}

void DecodeGustFactor(DecodedReport& r) {
  std::int32_t gust = 0;
  // A gust that does not read as a number has no factor; the character stays as the
  // group gave it.
  if (!ReadWholeNumber(r.gustText, gust)) {
    r.gustText = "0";
    return;
  }
  // A gust of 0 is no gust: the wind is steady, and 0 would be the factor's divisor.
  if (gust == 0) {
    r.gustText = "0";
    r.gustFactorText = "0";
    r.windCharacter = "steady";
    return;
  }
  // ((g - s) / (g / 100)) x 2.55 is 255 (g - s) / g: a whole-number fraction.
  const std::int64_t factor = RoundHalfEven(kGustScale * (gust - r.windSpeed), gust);
  r.gustFactorText = PadLeft(IntToText(static_cast<std::int32_t>(factor)), 3, ' ');
  r.windCharacter = "gusty";
}

}  // namespace

std::int16_t DecodeWindGroup(Run& run, std::string_view group) {
  DecodedReport& r = run.report;
  WindText g = group;

  r.windSpeed = 0;
  r.gustText.clear();
  r.windCharacter = "steady";
  r.gustFactorText = "0";
  r.windDirection = 0;
  r.windDirection2 = 0;
  r.windDirection3 = 0;

  // Slashes stand for values the station did not report: no wind at all for the
  // adventure, but the group still counts as the report's wind group.
  if (Contains(g, "/")) {
    r.windFound = true;
    return r.windSpeed;
  }

  // Wind shear groups carry their wind behind the two letters.
  if (Chars(g, 1, 2) == "WS") g = Chars(g, 3, WindText::kCapacity);

  const Str direction = Chars(g, 1, 3);
  if (direction == "VRB") {
    r.windDirectionText = kRandomDirection;
    r.windDirection = static_cast<std::int16_t>(run.random.Draw(360));
  } else {
    r.windDirectionText = direction;
    r.windDirection = Clamp16(TextToInt(direction));
  }

  r.windSpeed = Clamp16(TextToInt(Chars(g, 4, 5)));
  if (Chars(g, 6, 6) == "G") {
    r.windCharacter = "gusty";
    r.gustText = Chars(g, 7, 8);
  }

  if (Contains(g, "KMH")) {
    r.windSpeed =
        Clamp16(RoundHalfEven(r.windSpeed * kKmhPerKnotDenominator, kKmhPerKnotNumerator));
    if (!r.gustText.empty()) {
      r.gustText = GustSpeedText(RoundHalfEven(GustTenths(r.gustText) * kKmhPerKnotDenominator,
                                               10 * kKmhPerKnotNumerator));
    }
  }

  if (Contains(g, "MPS")) {
    r.windSpeed = Clamp16(RoundHalfEven(r.windSpeed * kMpsNumerator, kMpsDenominator));
    // The gust is read from characters 7-8 whatever character 6 is; in 27008MPS they are
    // "PS" and come to nothing.
    r.gustText = Chars(g, 7, 8);
    std::int32_t gust = 0;
    if (ReadWholeNumber(r.gustText, gust)) {
      r.gustText = GustSpeedText(RoundHalfEven(gust * kMpsNumerator, kMpsDenominator));
    }
  }

  DecodeGustFactor(r);

  // Layers turn one way in the northern output hemisphere and the other way in the
  // southern one, as the wind does with height above the friction layer.
  const bool clockwise = TextToReal(r.latitudeText) >= 0.0;
  r.windDirection2 = TurnDirection(r.windDirection, kLayer2Turn, clockwise);
  r.windDirection3 = TurnDirection(r.windDirection, kLayer3Turn, clockwise);

  // A calm keeps the layer speeds of earlier reports: the writer leaves out every wind
  // layer for it anyway.
  if (r.windSpeed > 0) {
    r.windSpeed2 = Clamp16(RoundHalfEven(r.windSpeed * kLayer2SpeedPercent, 100));
    r.windSpeed3 = Clamp16(RoundHalfEven(r.windSpeed * kLayer3SpeedPercent, 100));
  }

  // Summit stations would push the top layer past 16 bits; it stops at the limit.
  const std::int64_t elevation = TextToInt(r.elevationText);
  r.windLayer1Top = AltitudeText(elevation, kLayer1Top);
  r.windLayer2Base = AltitudeText(elevation, kLayer1Top);
  r.windLayer2Top = AltitudeText(elevation, kLayer2Top);
  r.windLayer3Top = AltitudeText(elevation, kLayer3Top);

  r.windFound = true;
  return r.windSpeed;
}

void ApplyVariableDirection(Run& run, std::string_view group) {
  std::int32_t from = 0;
  std::int32_t to = 0;
  if (Chars(group, 4, 4) != "V" || !ReadWholeNumber(Chars(group, 1, 3), from) ||
      !ReadWholeNumber(Chars(group, 5, 7), to)) {
    return;
  }
  // INT(RANDOM*n)+m draws m..m+n-1, one range without a wrap: a sector across north, or
  // one with a direction that is no direction, keeps the wind group's own direction.
  if (from < 0 || from > 360 || to > 360 || from > to) return;
  run.report.windDirectionText = "INT(RANDOM*" + IntToText(to - from + 1) + ")+" + IntToText(from);
}

}  // namespace nubis
