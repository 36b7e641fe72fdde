#include "decode/VisibilityGroup.h"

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

// The decoder reads the first five characters of a group.
using VisibilityText = Text<5>;

// Statute miles per metre, 0.00062138, as hundredths of a mile per metre: 62138 / 10^6.
constexpr std::int64_t kHundredthsPerMetreNumerator = 62138;
constexpr std::int64_t kHundredthsPerMetreDenominator = 1000000;

// A five-character number with a fraction has at most four decimals.
constexpr double kTenThousandths = 10000.0;
// Beyond this the scaled value would leave the exact range of a double; only exponent
// forms such as 9E99 get there, and no report holds one.
constexpr double kExactLimit = 1e9;

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// 9999NDV, 1400SW: four digits of metres followed by a direction or a sensor remark.
bool HasLettersAfterFourDigits(std::string_view text) {
  return text.size() == VisibilityText::kCapacity && IsDigit(text[0]) && IsDigit(text[1]) &&
         IsDigit(text[2]) && IsDigit(text[3]) && IsLetter(text[4]);
}

Str MilesText(std::string_view metresText) {
  std::int32_t metres = 0;
  if (ReadWholeNumber(metresText, metres)) {
    return HundredthsText(
        RoundHalfEven(metres * kHundredthsPerMetreNumerator, kHundredthsPerMetreDenominator));
  }
  const double value = TextToReal(metresText);
  if (std::fabs(value) < kExactLimit) {
    // The reading of five characters is a whole number of ten-thousandths; rounding the
    // scaled double gives that number back exactly.
    const std::int64_t tenThousandths = std::llround(value * kTenThousandths);
    return HundredthsText(RoundHalfEven(tenThousandths * kHundredthsPerMetreNumerator,
                                        kHundredthsPerMetreDenominator * 10000));
  }
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.2f", value * 0.00062138);
  return Str(std::string_view(buffer));
}

}  // namespace

void DecodeVisibilityGroup(Run& run, std::string_view group) {
  DecodedReport& r = run.report;
  VisibilityText cut = group;
  if (cut == "CAVOK") {
    r.visibilityText = "CAVOK";
  } else {
    if (HasLettersAfterFourDigits(cut)) cut = SubText(cut, 1, 4);
    // 9999 means 10 km or more: the simulator gets its own figure for that.
    r.visibilityText = cut == "9999" ? Str("6.2") : MilesText(cut);
  }
  r.visibilityFound = true;
}

}  // namespace nubis
