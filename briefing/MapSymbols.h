#pragma once
// The symbols of a station on the weather map, as on a station plot: a dot in the colour
// of its flight category, a wind barb, the sky cover, and the station's code.

#include <cstdint>
#include <string>
#include <string_view>

#include "briefing/FlightCategory.h"
#include "text/Text.h"

namespace nubis {

// What the map shows of one written station, taken from its decoded report.
struct MappedStation {
  std::uint16_t number = 0;  // in the station directory
  Text<4> code;
  FlightCategory category = FlightCategory::kUnknown;
  bool windFound = false;
  bool windVariable = false;  // VRB: no direction to draw
  int windDirection = 0;      // degrees, where the wind comes from
  int windSpeed = 0;          // knots
  bool skyObscured = false;   // vertical visibility
  int skyOktas = 0;           // the most of any layer, 0 for a clear sky
};

// The most wind that is drawn as a ring around the dot instead of a barb.
constexpr int kLightWindKnots = 2;

constexpr std::string_view kUnreportedColour = "#8c8c8c";

// The fill of a station's dot in its flight category.
std::string_view CategoryColour(FlightCategory c);

// The station's dot at (x, y): a circle in its category's colour, or a white square
// where the report gives no category, which a clear sky's empty ring is not.
std::string StationDot(FlightCategory c, double x, double y, double radius);

// A wind barb from the edge of the dot towards where the wind comes from: a pennant for
// each 50 knots, a long feather for each 10 and a short one for 5. A light wind is a
// ring around the dot, a variable one its speed as "VRB" and the knots.
std::string WindBarb(const MappedStation& s, double x, double y);

// The sky cover at (x, y): a ring filled by quarters as the oktas go (empty for a clear
// sky, black for overcast), a cross for a sky that cannot be seen.
std::string SkySymbol(bool obscured, int oktas, double x, double y);

// A station's code, with a white halo that keeps it readable over lines and land.
std::string StationLabel(std::string_view code, double x, double y, std::string_view colour,
                         bool strong);

// The width of a station's code in pixels as its label draws it: DejaVu Sans, the map's
// first font, bold at 11 pixels for a written station and at 9 for a grey one. Other
// capitals, digits and signs count as wide as a W.
double LabelWidth(std::string_view code, bool strong);

}  // namespace nubis
