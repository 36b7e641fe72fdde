#include "decode/WindGroup.h"

#include <cstdint>
#include <string_view>

#include "context/DecodedReport.h"
#include "decode/Exact.h"
#include "decode/GroupForm.h"
#include "decode/GroupText.h"
#include "text/Text.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

// Knots from km/h (divided by 1.852) and from m/s (multiplied by 3600 / 1852, the
// knots in a metre a second), as exact fractions.
constexpr std::int64_t kKmhPerKnotNumerator = 1852;
constexpr std::int64_t kKmhPerKnotDenominator = 1000;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kMetresPerNauticalMile = 1852;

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

std::int64_t Knots(std::int64_t speed, WindUnit unit) {
  switch (unit) {
    case WindUnit::kKnots:
      return speed;
    case WindUnit::kKilometresPerHour:
      return RoundHalfEven(speed * kKmhPerKnotDenominator, kKmhPerKnotNumerator);
    case WindUnit::kMetresPerSecond:
      return RoundHalfEven(speed * kSecondsPerHour, kMetresPerNauticalMile);
  }
  return speed;
}

// Gust speeds go into a field of two characters, a one-digit speed with a blank before it.
NumberText GustSpeedText(std::int64_t knots) {
  return NumberText(static_cast<std::int32_t>(knots), 2);
}

NumberText AltitudeText(std::int64_t elevation, std::int64_t offset) {
  return NumberText(Clamp16(elevation + offset));
}

// Turns a surface direction by `turn` degrees, keeping the result in 1..360 for the
// directions a report can hold (north is 360, never 0).
std::int16_t TurnDirection(std::int16_t direction, int turn, bool clockwise) {
  int turned = clockwise ? direction + turn : direction - turn;
  if (clockwise && turned > 360) turned -= 360;
  if (!clockwise && turned <= 0) turned += 360;
  return Clamp16(turned);
}

// Whether TextToReal(text) * sign >= 0, for the station's latitude text: its usual form,
// an optional minus, digits, a point and digits, by its characters (a value of zero
// counts as either side); any other text by its reading.
bool NotBelowZero(std::string_view text, std::int16_t sign) {
  const bool negative = text.starts_with('-');
  const std::string_view digits = negative ? text.substr(1) : text;
  bool point = false;
  bool zero = true;
  bool usual = !digits.empty() && digits.front() != '.' && digits.back() != '.';
  for (char c : digits) {
    if (c == '.' && !point) {
      point = true;
    } else if (IsDigit(c)) {
      zero = zero && c == '0';
    } else {
      usual = false;
      break;
    }
  }
  if (!usual || !point) return TextToReal(text) * sign >= 0.0;
  if (zero || sign == 0) return true;
  return negative == (sign < 0);
}

// A gust is a gust only above the mean speed, both in knots; anything else (a gust of
// 0, of the mean, or below it) leaves the wind steady.
void DecodeGust(DecodedReport& r, const WindForm& w) {
  if (!w.hasGust) return;
  const std::int64_t gust = Knots(w.gust, w.unit);
  if (gust <= r.windSpeed) return;
  // ((g - s) / (g / 100)) x 2.55 is 255 (g - s) / g: a whole-number fraction.
  const std::int64_t factor = RoundHalfEven(kGustScale * (gust - r.windSpeed), gust);
  // Knots as the group has them; a converted gust is right-aligned in two characters.
  if (w.unit == WindUnit::kKnots) {
    r.gustText = w.gustText;
  } else {
    r.gustText = GustSpeedText(gust).view();
  }
  r.gustFactorText = NumberText(static_cast<std::int32_t>(factor), 3).view();
  r.windCharacter = "gusty";
}

}  // namespace

std::int16_t DecodeWindGroup(Run& run, std::string_view group) {
  return DecodeWindGroup(run, ClassifyGroup(group));
}

std::int16_t DecodeWindGroup(Run& run, const GroupForm& form) {
  DecodedReport& r = run.report;
  const WindForm& w = form.wind;

  r.windSpeed = 0;
  r.gustText.clear();
  r.windCharacter = "steady";
  r.gustFactorText = "0";
  r.windDirection = 0;
  r.windDirection2 = 0;
  r.windDirection3 = 0;
  r.windFound = true;
  // Slashes stand for values the station did not report: no wind at all for the
  // adventure (not reported is not calm), but the group still counts as the report's
  // wind group.
  r.windReported = form.Has(GroupForm::kWind) && w.reported;
  if (!r.windReported) return r.windSpeed;

  if (w.variable) {
    r.windDirectionText = kRandomDirection;
    r.windDirection = static_cast<std::int16_t>(run.random.Draw(360));
  } else {
    r.windDirectionText = std::string_view(w.directionText, 3);
    r.windDirection = Clamp16(w.direction);
  }
  r.windSpeed = Clamp16(Knots(w.speed, w.unit));
  r.gustText = "0";
  DecodeGust(r, w);

  // Above the friction layer the wind veers with height north of the equator and backs
  // south of it: by the station's own latitude, whatever the adventure's hemisphere. The
  // output latitude is the directory's times the adventure's sign, which gives it back.
  const bool clockwise = NotBelowZero(r.latitudeText, run.state.latitudeSign);
  r.windDirection2 = TurnDirection(r.windDirection, kLayer2Turn, clockwise);
  r.windDirection3 = TurnDirection(r.windDirection, kLayer3Turn, clockwise);

  // A calm is calm in every layer.
  r.windSpeed2 = Clamp16(RoundHalfEven(r.windSpeed * kLayer2SpeedPercent, 100));
  r.windSpeed3 = Clamp16(RoundHalfEven(r.windSpeed * kLayer3SpeedPercent, 100));

  // Summit stations would push the top layer past 16 bits; it stops at the limit.
  const std::int64_t elevation = WholeNumberValue(r.elevationText);
  // The second layer begins where the first ends: the same text, written from its
  // digits rather than read back from the field just written.
  const NumberText layer1Top = AltitudeText(elevation, kLayer1Top);
  r.windLayer1Top = layer1Top.view();
  r.windLayer2Base = layer1Top.view();
  r.windLayer2Top = AltitudeText(elevation, kLayer2Top).view();
  r.windLayer3Top = AltitudeText(elevation, kLayer3Top).view();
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
