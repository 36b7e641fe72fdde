/*
 * Builds the SVG fragments for one station as strings: its dot, wind, cloud cover and code. The
 * functions share no state and take positions in pixels with y growing downwards, and the caller
 * puts the pieces together. LabelWidth estimates how wide the text of StationLabel comes out, with
 * the same choice between strong and plain.
 */
#include "briefing/MapSymbols.h"

#include <array>
#include <cmath>

#include "briefing/MapSvg.h"

namespace nubis {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// Without a default case a compiler can warn when a new category has no colour.
std::string_view CategoryColour(FlightCategory c) {
  switch (c) {
    case FlightCategory::kVfr:
      return "#00a000";
    case FlightCategory::kMvfr:
      return "#0050ff";
    case FlightCategory::kIfr:
      return "#e00000";
    case FlightCategory::kLifr:
      return "#e000e0";
    case FlightCategory::kUnknown:
      break;
  }
  return "#ffffff";
}

// An unknown category differs in shape as well as colour: with radius 5 it is a square of side 9
// instead of a circle 10 across.
std::string StationDot(FlightCategory c, double x, double y, double radius) {
  const std::string colour(CategoryColour(c));
  if (c == FlightCategory::kUnknown) {
    const double h = radius * 0.9;
    return "<rect class=\"dot\" x=\"" + SvgNumber(x - h) + "\" y=\"" + SvgNumber(y - h) +
           "\" width=\"" + SvgNumber(2 * h) + "\" height=\"" + SvgNumber(2 * h) + "\" fill=\"" +
           colour + "\" stroke=\"#000\" stroke-width=\"1.2\"/>\n";
  }
  return "<circle class=\"dot\" cx=\"" + SvgNumber(x) + "\" cy=\"" + SvgNumber(y) + "\" r=\"" +
         SvgNumber(radius) + "\" fill=\"" + colour + "\" stroke=\"#000\" stroke-width=\"0.8\"/>\n";
}

// The order of the tests matters: a light wind draws the calm ring even when it is variable, and
// the direction is read only once the wind is known to be steady.
std::string WindBarb(const MappedStation& s, double x, double y) {
  if (!s.windFound) return "";
  if (s.windSpeed <= kLightWindKnots) {
    return "<circle class=\"calm\" cx=\"" + SvgNumber(x) + "\" cy=\"" + SvgNumber(y) +
           "\" r=\"9\" fill=\"none\" stroke=\"#000\" stroke-width=\"1\"/>\n";
  }
  if (s.windVariable) {
    return "<text class=\"wind\" x=\"" + SvgNumber(x + 9) + "\" y=\"" + SvgNumber(y + 15) +
           "\" font-size=\"9\">VRB" + std::to_string(s.windSpeed) + "</text>\n";
  }
  // Degrees run clockwise from north, and the cosine is negated because y grows downwards. A wind
  // from 270 gives (-1, 0), a shaft pointing left.
  const double angle = s.windDirection * kPi / 180;
  const double ux = std::sin(angle), uy = -std::cos(angle);  // towards the wind
  const double fx = uy * -1, fy = ux;                        // feathers, clockwise side
  const double r0 = 6, length = 30;
  std::string d = "M" + SvgNumber(x + ux * r0) + " " + SvgNumber(y + uy * r0) + "L" +
                  SvgNumber(x + ux * (r0 + length)) + " " + SvgNumber(y + uy * (r0 + length));
  // Rounds to the nearest 5 knots: 12 becomes 10 and 13 becomes 15. A wind of 67 becomes 65, drawn
  // as one pennant, one long feather and one short one.
  int knots = (s.windSpeed + 2) / 5 * 5;
  // The distance from the station along the shaft. It starts at the outer end, and each mark moves
  // it inwards.
  double at = r0 + length;
  // Kept apart from d because pennants are filled, while the path of shaft and feathers has no
  // fill.
  std::string pennants;
  // Each pennant takes 7 pixels of the shaft, and the step of 9 leaves a gap of 2 before the next
  // mark.
  while (knots >= 50) {
    const double bx = x + ux * at, by = y + uy * at;
    const double ex = x + ux * (at - 7), ey = y + uy * (at - 7);
    pennants += "M" + SvgNumber(bx) + " " + SvgNumber(by) + "L" + SvgNumber(bx + fx * 12) + " " +
                SvgNumber(by + fy * 12) + "L" + SvgNumber(ex) + " " + SvgNumber(ey) + "Z";
    at -= 9;
    knots -= 50;
  }
  // Less than 50 is left here, so four long feathers at most. Their tips lean 4 pixels towards the
  // outer end.
  while (knots >= 10) {
    const double bx = x + ux * at, by = y + uy * at;
    d += "M" + SvgNumber(bx) + " " + SvgNumber(by) + "L" + SvgNumber(bx + fx * 12 + ux * 4) + " " +
         SvgNumber(by + fy * 12 + uy * 4);
    at -= 5;
    knots -= 10;
  }
  if (knots >= 5) {
    // The position still equals its starting value only when no pennant or long feather was drawn.
    if (at == r0 + length) at -= 5;  // a lone short feather stands off the end
    const double bx = x + ux * at, by = y + uy * at;
    d += "M" + SvgNumber(bx) + " " + SvgNumber(by) + "L" + SvgNumber(bx + fx * 6 + ux * 2) + " " +
         SvgNumber(by + fy * 6 + uy * 2);
  }
  std::string out = "<path class=\"wind\" d=\"" + d +
                    "\" fill=\"none\" stroke=\"#000\" stroke-width=\"1.2\"/>\n";
  if (!pennants.empty()) {
    out += "<path class=\"wind\" d=\"" + pennants + "\" fill=\"#000\"/>\n";
  }
  return out;
}

// An obscured sky gets a cross whatever the oktas say, though data-oktas still carries the number.
// With 0 oktas the ring stays empty.
std::string SkySymbol(bool obscured, int oktas, double x, double y) {
  const double r = 4.5;
  const std::string ring = "<circle cx=\"" + SvgNumber(x) + "\" cy=\"" + SvgNumber(y) +
                           "\" r=\"" + SvgNumber(r) +
                           "\" fill=\"#fff\" stroke=\"#000\" stroke-width=\"1\"/>";
  std::string out = "<g class=\"sky\" data-oktas=\"" + std::to_string(oktas) + "\"" +
                    (obscured ? " data-obscured=\"1\"" : "") + ">" + ring;
  if (obscured) {
    const double k = r * 0.7;
    out += "<path d=\"M" + SvgNumber(x - k) + " " + SvgNumber(y - k) + "L" + SvgNumber(x + k) +
           " " + SvgNumber(y + k) + "M" + SvgNumber(x - k) + " " + SvgNumber(y + k) + "L" +
           SvgNumber(x + k) + " " + SvgNumber(y - k) + "\" stroke=\"#000\" stroke-width=\"1\"/>";
  } else if (oktas >= 8) {
    // A full sky needs a circle of its own, as an SVG arc that ends where it starts draws nothing.
    out += "<circle cx=\"" + SvgNumber(x) + "\" cy=\"" + SvgNumber(y) + "\" r=\"" + SvgNumber(r) +
           "\" fill=\"#000\"/>";
  } else if (oktas >= 1) {
    // 1-2 a quarter, 3-4 a half, 5-7 three quarters, clockwise from north.
    const int quarters = oktas <= 2 ? 1 : oktas <= 4 ? 2 : 3;
    // The angle where the pie slice ends. Three oktas give two quarters, so the arc ends straight
    // below the centre. Only three quarters span more than half the circle and need the large-arc
    // flag.
    const double a = quarters * kPi / 2;
    out += "<path d=\"M" + SvgNumber(x) + " " + SvgNumber(y) + "L" + SvgNumber(x) + " " +
           SvgNumber(y - r) + "A" + SvgNumber(r) + " " + SvgNumber(r) + " 0 " +
           (quarters == 3 ? "1" : "0") + " 1 " + SvgNumber(x + r * std::sin(a)) + " " +
           SvgNumber(y - r * std::cos(a)) + "Z\" fill=\"#000\"/>";
  }
  return out + "</g>\n";
}

// The white stroke is painted before the fill, so the halo does not eat into the letters.
std::string StationLabel(std::string_view code, double x, double y, std::string_view colour,
                         bool strong) {
  return "<text class=\"label\" data-code=\"" + SvgText(code) + "\" x=\"" + SvgNumber(x) +
         "\" y=\"" + SvgNumber(y) +
         (strong ? "\" font-size=\"11\" font-weight=\"bold\"" : "\" font-size=\"9\"") +
         " fill=\"" + std::string(colour) +
         "\" stroke=\"#fff\" stroke-width=\"3\" paint-order=\"stroke\">" + SvgText(code) +
         "</text>\n";
}

double LabelWidth(std::string_view code, bool strong) {
  // Tenths of a pixel for A to Z, as a browser measures them.
  static constexpr std::array<int, 26> kBold = {86, 84, 81, 92, 76, 76, 91, 93, 41, 41, 86, 71, 110, 93, 94, 81, 94, 85, 75, 78, 90, 86, 122, 85, 80, 80};
  static constexpr std::array<int, 26> kPlain = {64, 62, 63, 70, 57, 52, 70, 68, 27, 27, 59, 51, 78, 68, 71, 55, 71, 63, 58, 54, 66, 62, 89, 62, 55, 62};
  const auto& widths = strong ? kBold : kPlain;
  int tenths = 0;
  for (char ch : code) {
    // Anything but A to Z counts as a W, the widest letter in both tables, so that an odd
    // character tends to reserve too much room rather than too little.
    tenths += ch >= 'A' && ch <= 'Z' ? widths[static_cast<std::size_t>(ch - 'A')] : widths['W' - 'A'];
  }
  return tenths / 10.0;
}

}  // namespace nubis
