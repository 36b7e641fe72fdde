#pragma once
// The forms of a report's groups, recognised once and in one place. The decoder's
// ordered tests read what is found here; each form is matched against the whole group
// (as cut to 20 characters), so that a group of another kind that merely begins with
// digits or letters of the right kind is never taken for it.

#include <cstdint>
#include <string_view>

#include "text/Text.h"

namespace nubis {

enum class WindUnit : std::uint8_t { kKnots, kKilometresPerHour, kMetresPerSecond };

// A wind group: [WS] ddd|VRB, speed of two or three digits, [G and two or three digits],
// KT|MPS|KMH. The slash form (/////KT, 270//KT, /////G//KT) is a wind group that reports
// no wind.
struct WindForm {
  bool reported = false;  // false for the slash form
  bool variable = false;  // VRB
  std::int32_t direction = 0;
  char directionText[3] = {'0', '0', '0'};
  std::int32_t speed = 0;
  bool hasGust = false;
  std::int32_t gust = 0;
  Text<3> gustText;  // the gust's digits as they stand
  WindUnit unit = WindUnit::kKnots;
};

struct GroupForm {
  enum Bit : std::uint32_t {
    kWind = 1u << 0,              // either wind form: `wind` says which
    kVariableSector = 1u << 1,    // exactly dddVddd
    kCavok = 1u << 2,             // CAVOK
    kVisibilityMetres = 1u << 3,  // dddd, optionally N, NE, ... NW or NDV; Pdddd; dKM, ddKM
    kVisibilityMiles = 1u << 4,   // [M|P] d, dd, d/d, d/dd or dd/dd, then SM
    kWholeMiles = 1u << 5,        // one or two digits: the whole miles of "1 1/2SM"
    kMilesFraction = 1u << 6,     // d/d SM or d/dd SM: the fraction of "1 1/2SM"
    kVerticalVisibility = 1u << 7,  // VVddd, or VV/// (verticalHundredsOfFeet -1)
    kPressureA = 1u << 8,           // A and four digits
    kPressureQ = 1u << 9,           // Q and four digits
    kPressureQnh = 1u << 10,        // QNH and four digits
    kPressureBare = 1u << 11,       // four digits, 850-1100 or 2500-3250
    kTemperature = 1u << 12,        // dd/... or Mdd/...
    kModifier = 1u << 13,           // AUTO, COR, RTD, AMD, CCA..CCZ
    kEndOfDecodable = 1u << 14,     // a trend word, RMK, BECMG: nothing after it counts
  };

  std::uint32_t bits = 0;
  WindForm wind;
  // The visibility: metres for kVisibilityMetres (Pdddd: that many metres or more, of
  // which the figure is what can be flown; dKM: d thousand); statute miles as the exact fraction
  // milesNumerator / milesDenominator for kVisibilityMiles, kMilesFraction and
  // kWholeMiles (whole miles over 1).
  std::int32_t metres = 0;
  std::int64_t milesNumerator = 0;
  std::int64_t milesDenominator = 1;
  std::int32_t verticalHundredsOfFeet = 0;
  bool temperatureMinus = false;

  bool Has(std::uint32_t bit) const { return (bits & bit) != 0; }
};

GroupForm ClassifyGroup(std::string_view group);

// Whether the group is a report modifier (kModifier), without the rest of the work:
// every report is looked at for them before its station is selected.
bool IsReportModifier(std::string_view group);

}  // namespace nubis
