#include "decode/VisibilityGroup.h"

#include <cstdint>
#include <string_view>

#include "context/DecodedReport.h"
#include "decode/Exact.h"
#include "decode/GroupForm.h"
#include "text/Text.h"

namespace nubis {

namespace {

// Statute miles per metre, 0.00062138, as hundredths of a mile per metre: 62138 / 10^6.
constexpr std::int64_t kHundredthsPerMetreNumerator = 62138;
constexpr std::int64_t kHundredthsPerMetreDenominator = 1000000;
// 9999 means 10 km or more: the simulator gets its own figure for that.
constexpr std::int32_t kTenKilometresOrMore = 9999;

Str MetresText(std::int32_t metres) {
  if (metres == kTenKilometresOrMore) return "6.2";
  return HundredthsText(
      RoundHalfEven(metres * kHundredthsPerMetreNumerator, kHundredthsPerMetreDenominator));
}

// Miles as an exact fraction, in hundredths; M (less than) and P (more than) say no more
// than the figure itself.
Str MilesText(std::int64_t numerator, std::int64_t denominator) {
  return HundredthsText(RoundHalfEven(numerator * 100, denominator));
}

}  // namespace

void DecodeVisibilityGroup(Run& run, std::string_view group, std::string_view fractionGroup) {
  const GroupForm fraction =
      fractionGroup.empty() ? GroupForm{} : ClassifyGroup(fractionGroup);
  DecodeVisibilityGroup(run, ClassifyGroup(group), fractionGroup.empty() ? nullptr : &fraction);
}

void DecodeVisibilityGroup(Run& run, const GroupForm& f, const GroupForm* fraction) {
  DecodedReport& r = run.report;
  if (f.Has(GroupForm::kCavok)) {
    r.visibilityText = "CAVOK";
  } else if (f.Has(GroupForm::kVisibilityMetres)) {
    r.visibilityText = MetresText(f.metres);
  } else if (fraction != nullptr) {
    // "1 1/2SM": whole miles, then the fraction.
    r.visibilityText = MilesText(
        f.milesNumerator * fraction->milesDenominator + fraction->milesNumerator,
        fraction->milesDenominator);
  } else if (f.Has(GroupForm::kVisibilityMiles)) {
    r.visibilityText = MilesText(f.milesNumerator, f.milesDenominator);
  } else {
    r.visibilityText = "0.00";
  }
  r.visibilityFound = true;
}

}  // namespace nubis
