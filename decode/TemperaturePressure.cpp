#include "decode/TemperaturePressure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "context/DecodedReport.h"
#include "decode/Exact.h"
#include "decode/GroupText.h"
#include "text/Text.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

// The upper temperature layers: this much colder, this much higher (metres).
constexpr std::int32_t kLayer2Cooling = 32;
constexpr std::int32_t kLayer3Cooling = 65;
constexpr std::int64_t kLayer2Height = 5000;
constexpr std::int64_t kLayer3Height = 10000;
// A layer temperature has three characters in the adventure; a colder one writes the
// coldest that fits.
constexpr std::int32_t kColdestLayerTemperature = -99;

// Inches of mercury per hectopascal, 0.0295275, as hundredths of an inch: 295275 / 10^5.
constexpr std::int64_t kHundredthsPerHpaNumerator = 295275;
constexpr std::int64_t kHundredthsPerHpaDenominator = 100000;
constexpr double kInchesPerHpa = 0.0295275;
// In the QNH and bare forms a number from here on is in hundredths of an inch, below it
// in hectopascals.
constexpr std::int64_t kHundredthsBoundary = 2000;

// A four-character number with a fraction has at most three decimals.
constexpr std::int64_t kThousandths = 1000;
// Beyond this the scaled value would leave the exact range of a double; only exponent
// forms such as 9E99 get there, and no report holds one.
constexpr double kExactLimit = 1e9;

NumberText LayerTemperatureText(std::int32_t temperature) {
  return NumberText(std::max(temperature, kColdestLayerTemperature), 3);
}

NumberText AltitudeText(std::int64_t elevation, std::int64_t offset) {
  return NumberText(Clamp16(elevation + offset));
}

// A pressure number held exactly as thousandths where it can be; `value` is its reading.
struct PressureNumber {
  double value = 0.0;
  bool exact = false;
  std::int64_t thousandths = 0;
};

PressureNumber ReadPressureNumber(std::string_view text) {
  PressureNumber n;
  // Four digits, the number of nearly every pressure group, read inline: the reading
  // below gives the same.
  if (const std::int32_t digits = PlainDigitsValue(text); digits >= 0 && text.size() == 4) {
    n.value = digits;
    n.exact = true;
    n.thousandths = std::int64_t{digits} * kThousandths;
    return n;
  }
  ReadReal(text, n.value);  // 0 when the text is no number
  if (std::fabs(n.value) < kExactLimit) {
    // The reading of four characters is a whole number of thousandths; rounding the
    // scaled double gives that number back exactly.
    n.exact = true;
    n.thousandths = std::llround(n.value * static_cast<double>(kThousandths));
  }
  return n;
}

Str LargeValueText(double inches) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.2f", inches);
  return Str(std::string_view(buffer));
}

Str FromHectopascals(const PressureNumber& n) {
  if (!n.exact) return LargeValueText(n.value * kInchesPerHpa);
  return HundredthsText(RoundHalfEven(n.thousandths * kHundredthsPerHpaNumerator,
                                      kHundredthsPerHpaDenominator * kThousandths));
}

Str FromHundredths(const PressureNumber& n) {
  if (!n.exact) return LargeValueText(n.value / 100.0);
  return HundredthsText(RoundHalfEven(n.thousandths, kThousandths));
}

bool IsHundredths(const PressureNumber& n) {
  return n.exact ? n.thousandths >= kHundredthsBoundary * kThousandths
                 : n.value >= static_cast<double>(kHundredthsBoundary);
}

Str PressureText(std::string_view group, PressureForm form) {
  switch (form) {
    case PressureForm::kA:
      return FromHundredths(ReadPressureNumber(Chars(group, 2, 5)));
    case PressureForm::kQ:
      return FromHectopascals(ReadPressureNumber(Chars(group, 2, 5)));
    case PressureForm::kQnh: {
      const PressureNumber n = ReadPressureNumber(Chars(group, 4, 7));
      return IsHundredths(n) ? FromHundredths(n) : FromHectopascals(n);
    }
    case PressureForm::kBare: {
      // The form is told by the whole group as a whole number, the value read from its
      // four characters.
      const std::int32_t whole = TextToInt(group);
      if (whole < kHundredthsBoundary) {
        return FromHectopascals(ReadPressureNumber(Chars(group, 1, 4)));
      }
      return HundredthsText(whole);
    }
  }
  return Str();
}

}  // namespace

void DecodeTemperatureGroup(Run& run, std::string_view group, TemperatureForm form) {
  DecodedReport& r = run.report;
  std::int32_t temperature = 0;
  if (form == TemperatureForm::kPlain) {
    r.temperatureText = group.substr(0, 2);
    temperature = TextToInt(r.temperatureText);
  } else {
    r.temperatureText = "-";
    if (group.size() > 1) r.temperatureText += group.substr(1, 2);
    // "-" and two digits, the minus form's own, read inline.
    const std::string_view t = r.temperatureText;
    temperature = t.size() == 3 && IsDigit(t[1]) && IsDigit(t[2])
                      ? -((t[1] - '0') * 10 + (t[2] - '0'))
                      : TextToInt(t);
  }
  r.temperature2Text = LayerTemperatureText(temperature - kLayer2Cooling).view();
  r.temperature3Text = LayerTemperatureText(temperature - kLayer3Cooling).view();

  const std::int64_t elevation = WholeNumberValue(r.elevationText);
  r.temperature2Altitude = AltitudeText(elevation, kLayer2Height).view();
  r.temperature3Altitude = AltitudeText(elevation, kLayer3Height).view();
  r.temperatureFound = true;
}

void DecodePressureGroup(Run& run, std::string_view group, PressureForm form) {
  run.report.pressureText = PressureText(group, form);
  run.report.pressureFound = true;
}

// Two digits and a remark, or a second temperature group: such groups only appear in the
// listing, the adventure has no place for what they say.
void DecodeTwoDigitGroup(Run& /*run*/, std::string_view /*group*/) {}

}  // namespace nubis
