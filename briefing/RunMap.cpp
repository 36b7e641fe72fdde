#include "briefing/RunMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "briefing/AreaStations.h"
#include "briefing/WorldOutline.h"
#include "decode/StationDirectory.h"
#include "decode/StationSelection.h"
#include "dos/Cp437.h"
#include "dos/FileSystem.h"
#include "dos/TextFile.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSecondsPerDegree = 3600.0;
constexpr double kMinutesPerDegree = 60.0;  // nautical miles per degree, as the area test has it
constexpr double kSecondsPerMile = 60.0;

// The picture: a title band, the map, and a band for the legend and the scale.
constexpr int kWidth = 1000;
constexpr int kHeight = 760;
constexpr double kMapLeft = 20;
constexpr double kMapTop = 64;
constexpr double kMapWidth = 960;
constexpr double kMapHeight = 580;
constexpr double kLegendTop = kMapTop + kMapHeight + 14;

constexpr std::string_view kOcean = "#d6e6f2";
constexpr std::string_view kLand = "#f2eedf";
constexpr std::string_view kCoast = "#8d99a6";
constexpr std::string_view kBorder = "#b7a99a";
constexpr std::string_view kGraticule = "#9fb4c6";
constexpr std::string_view kRoute = "#000000";
constexpr std::string_view kOutline = "#ff8000";
constexpr std::string_view kUnreported = "#8c8c8c";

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

// Text of the program (code page 437) as XML character data or an attribute value:
// markup characters escaped, control characters (which XML does not allow) left out.
std::string Xml(std::string_view text) {
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        if (c >= 0x80) {
          dos::AppendUtf8(out, dos::Cp437ToUnicode(c));
        } else if (c >= 0x20 && c != 0x7F) {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::fabs(v) < 0.05 ? 0.0 : v);
  return text;
}

// Where the map shows a position: a plain grid of degrees, the same scale east and north.
// It is the plane the area test measures in, so the area's ellipse is an ellipse here
// too and every station inside the drawn outline is inside the area.
struct Projection {
  double west = 0;   // degrees at the map's left edge
  double north = 0;  // degrees at its top edge
  double scale = 1;  // pixels per degree
  double X(double longitude) const { return kMapLeft + (longitude - west) * scale; }
  double Y(double latitude) const { return kMapTop + (north - latitude) * scale; }
  double east() const { return west + kMapWidth / scale; }
  double south() const { return north - kMapHeight / scale; }
};

// The area's outline in degrees: the ellipse with foci at the two positions whose
// distances add up to the area test's limit w + D.
struct Ellipse {
  double centreLongitude = 0;
  double centreLatitude = 0;
  double semiMajor = 0;  // degrees, along the route
  double semiMinor = 0;
  double angle = 0;  // of the route, degrees counter-clockwise from east
};

Ellipse AreaEllipse(const AreaSeconds& a) {
  const double dLat = a.toLatitude - a.fromLatitude;
  const double dLon = a.toLongitude - a.fromLongitude;
  const double d = std::sqrt(dLat * dLat + dLon * dLon);
  const double w = a.width / 2.0 * kSecondsPerMile;
  const double limit = w + std::sqrt(d * d + w * w);
  Ellipse e;
  e.centreLatitude = (a.fromLatitude + a.toLatitude) / 2 / kSecondsPerDegree;
  e.centreLongitude = (a.fromLongitude + a.toLongitude) / 2 / kSecondsPerDegree;
  e.semiMajor = limit / 2 / kSecondsPerDegree;
  const double c = d / 2 / kSecondsPerDegree;
  e.semiMinor = std::sqrt(std::max(0.0, e.semiMajor * e.semiMajor - c * c));
  e.angle = d == 0 ? 0 : std::atan2(dLat, dLon) * 180 / kPi;
  return e;
}

struct Box {
  double west = 1e9, east = -1e9, south = 1e9, north = -1e9;
  void Add(double longitude, double latitude) {
    west = std::min(west, longitude);
    east = std::max(east, longitude);
    south = std::min(south, latitude);
    north = std::max(north, latitude);
  }
};

Projection Fit(const Box& box) {
  // A margin around everything that is drawn, and at least a degree across.
  const double spanLon = std::max(box.east - box.west, 1.0);
  const double spanLat = std::max(box.north - box.south, 1.0);
  const double marginLon = std::max(spanLon * 0.08, 0.3);
  const double marginLat = std::max(spanLat * 0.08, 0.3);
  Projection p;
  p.scale = std::min(kMapWidth / (spanLon + 2 * marginLon), kMapHeight / (spanLat + 2 * marginLat));
  const double centreLon = (box.west + box.east) / 2;
  const double centreLat = (box.north + box.south) / 2;
  p.west = centreLon - kMapWidth / 2 / p.scale;
  p.north = centreLat + kMapHeight / 2 / p.scale;
  return p;
}

double Step(double span) {
  static constexpr std::array<double, 10> kSteps = {0.25, 0.5, 1, 2, 5, 10, 15, 20, 30, 45};
  for (double s : kSteps) {
    if (span / s <= 9) return s;
  }
  return 90;
}

std::string DegreeLabel(double value, char plus, char minus) {
  const double a = std::fabs(value);
  char text[32];
  if (std::fabs(a - std::round(a)) < 1e-9) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(std::round(a)));
  } else {
    std::snprintf(text, sizeof text, "%.2f", a);
    // 0.50 -> 0.5, 0.25 stays
    std::string t = text;
    while (t.back() == '0') t.pop_back();
    std::snprintf(text, sizeof text, "%s", t.c_str());
  }
  std::string label = text;
  label += "\xC2\xB0";  // degree sign, UTF-8
  if (a > 1e-9) label += value > 0 ? plus : minus;
  return label;
}

void Outlines(std::string& svg, const Projection& p) {
  const WorldOutline& world = World();
  const double west = p.west, east = p.east(), south = p.south(), north = p.north;
  auto visible = [&](const std::vector<OutlinePoint>& shape) {
    Box b;
    for (const OutlinePoint& q : shape) b.Add(q.longitudeTenths / 10.0, q.latitudeTenths / 10.0);
    return b.east >= west && b.west <= east && b.north >= south && b.south <= north;
  };
  auto path = [&](const std::vector<OutlinePoint>& shape, bool closed) {
    std::string d;
    for (std::size_t i = 0; i < shape.size(); ++i) {
      d += i == 0 ? 'M' : 'L';
      d += Num(p.X(shape[i].longitudeTenths / 10.0));
      d += ' ';
      d += Num(p.Y(shape[i].latitudeTenths / 10.0));
    }
    if (closed) d += 'Z';
    return d;
  };
  svg += "<g id=\"land\" fill=\"" + std::string(kLand) + "\" stroke=\"" + std::string(kCoast) +
         "\" stroke-width=\"0.8\" stroke-linejoin=\"round\">\n";
  for (const auto& ring : world.land) {
    if (visible(ring)) svg += "<path d=\"" + path(ring, true) + "\"/>\n";
  }
  svg += "</g>\n<g id=\"borders\" fill=\"none\" stroke=\"" + std::string(kBorder) +
         "\" stroke-width=\"0.8\" stroke-dasharray=\"4 2\">\n";
  for (const auto& line : world.borders) {
    if (visible(line)) svg += "<path d=\"" + path(line, false) + "\"/>\n";
  }
  svg += "</g>\n";
}

void Graticule(std::string& svg, std::string& labels, const Projection& p) {
  const double step = Step(std::max(p.east() - p.west, p.north - p.south()));
  svg += "<g id=\"graticule\" stroke=\"" + std::string(kGraticule) + "\" stroke-width=\"0.6\">\n";
  labels += "<g id=\"graticule-labels\" font-size=\"11\" fill=\"#35506a\">\n";
  for (double lon = std::ceil(p.west / step) * step; lon <= p.east(); lon += step) {
    const double x = p.X(lon);
    svg += "<line x1=\"" + Num(x) + "\" y1=\"" + Num(kMapTop) + "\" x2=\"" + Num(x) + "\" y2=\"" +
           Num(kMapTop + kMapHeight) + "\"/>\n";
    labels += "<text x=\"" + Num(x + 3) + "\" y=\"" + Num(kMapTop + kMapHeight - 4) + "\">" +
              DegreeLabel(lon, 'E', 'W') + "</text>\n";
  }
  for (double lat = std::ceil(p.south() / step) * step; lat <= p.north; lat += step) {
    if (lat > 90 || lat < -90) continue;
    const double y = p.Y(lat);
    svg += "<line x1=\"" + Num(kMapLeft) + "\" y1=\"" + Num(y) + "\" x2=\"" +
           Num(kMapLeft + kMapWidth) + "\" y2=\"" + Num(y) + "\"/>\n";
    labels += "<text x=\"" + Num(kMapLeft + 3) + "\" y=\"" + Num(y - 3) + "\">" +
              DegreeLabel(lat, 'N', 'S') + "</text>\n";
  }
  svg += "</g>\n";
  labels += "</g>\n";
}

void AreaAndRoute(std::string& svg, const Projection& p, const AreaSeconds& a) {
  const Ellipse e = AreaEllipse(a);
  const double cx = p.X(e.centreLongitude);
  const double cy = p.Y(e.centreLatitude);
  const double rx = e.semiMajor * p.scale;
  const double ry = e.semiMinor * p.scale;
  const std::string stroke =
      "fill=\"none\" stroke=\"" + std::string(kOutline) + "\" stroke-width=\"2.5\"";
  // A negative width leaves no point inside: the distances to the two positions add up
  // to their distance at least, more than the limit.
  const double d = std::hypot(a.toLatitude - a.fromLatitude, a.toLongitude - a.fromLongitude);
  if (e.semiMajor * 2 * kSecondsPerDegree < d) {
    // Nothing to outline.
  } else if (ry < 0.5) {
    // No width: the area is the route itself, and an ellipse this flat draws nothing.
    const double r = std::cos(e.angle * kPi / 180) * rx;
    const double s = std::sin(e.angle * kPi / 180) * rx;
    svg += "<line id=\"area-outline\" " + stroke + " x1=\"" + Num(cx - r) + "\" y1=\"" +
           Num(cy + s) + "\" x2=\"" + Num(cx + r) + "\" y2=\"" + Num(cy - s) + "\"/>\n";
  } else {
    // The angle is counter-clockwise on the map; the picture's y axis points down.
    svg += "<ellipse id=\"area-outline\" " + stroke + " cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) +
           "\" rx=\"" + Num(rx) + "\" ry=\"" + Num(ry) + "\" transform=\"rotate(" + Num(-e.angle) +
           " " + Num(cx) + " " + Num(cy) + ")\"/>\n";
  }
  svg += "<line id=\"route\" stroke=\"" + std::string(kRoute) +
         "\" stroke-width=\"2.5\" stroke-linecap=\"round\" x1=\"" +
         Num(p.X(a.fromLongitude / kSecondsPerDegree)) + "\" y1=\"" +
         Num(p.Y(a.fromLatitude / kSecondsPerDegree)) + "\" x2=\"" +
         Num(p.X(a.toLongitude / kSecondsPerDegree)) + "\" y2=\"" +
         Num(p.Y(a.toLatitude / kSecondsPerDegree)) + "\"/>\n";
}

// A wind barb from the edge of the dot towards where the wind comes from: a pennant for
// each 50 knots, a long feather for each 10 and a short one for 5. A calm wind is a ring.
std::string WindBarb(const MappedStation& s, double x, double y) {
  if (!s.windFound) return "";
  if (s.windSpeed <= 2) {
    return "<circle class=\"calm\" cx=\"" + Num(x) + "\" cy=\"" + Num(y) +
           "\" r=\"9\" fill=\"none\" stroke=\"#000\" stroke-width=\"1\"/>\n";
  }
  if (s.windVariable) {
    return "<text class=\"wind\" x=\"" + Num(x + 9) + "\" y=\"" + Num(y + 15) +
           "\" font-size=\"9\">VRB" + std::to_string(s.windSpeed) + "</text>\n";
  }
  const double angle = s.windDirection * kPi / 180;
  const double ux = std::sin(angle), uy = -std::cos(angle);  // towards the wind
  const double fx = uy * -1, fy = ux;                        // feathers, clockwise side
  const double r0 = 6, length = 30;
  std::string d = "M" + Num(x + ux * r0) + " " + Num(y + uy * r0) + "L" +
                  Num(x + ux * (r0 + length)) + " " + Num(y + uy * (r0 + length));
  int knots = (s.windSpeed + 2) / 5 * 5;
  double at = r0 + length;
  std::string pennants;
  while (knots >= 50) {
    const double bx = x + ux * at, by = y + uy * at;
    const double ex = x + ux * (at - 7), ey = y + uy * (at - 7);
    pennants += "M" + Num(bx) + " " + Num(by) + "L" + Num(bx + fx * 12) + " " + Num(by + fy * 12) +
                "L" + Num(ex) + " " + Num(ey) + "Z";
    at -= 9;
    knots -= 50;
  }
  while (knots >= 10) {
    const double bx = x + ux * at, by = y + uy * at;
    d += "M" + Num(bx) + " " + Num(by) + "L" + Num(bx + fx * 12 + ux * 4) + " " +
         Num(by + fy * 12 + uy * 4);
    at -= 5;
    knots -= 10;
  }
  if (knots >= 5) {
    if (at == r0 + length) at -= 5;  // a lone short feather stands off the end
    const double bx = x + ux * at, by = y + uy * at;
    d += "M" + Num(bx) + " " + Num(by) + "L" + Num(bx + fx * 6 + ux * 2) + " " +
         Num(by + fy * 6 + uy * 2);
  }
  std::string out =
      "<path class=\"wind\" d=\"" + d + "\" fill=\"none\" stroke=\"#000\" stroke-width=\"1.2\"/>\n";
  if (!pennants.empty()) out += "<path class=\"wind\" d=\"" + pennants + "\" fill=\"#000\"/>\n";
  return out;
}

// The sky cover as on a station plot: a ring filled by quarters as the oktas go, a cross
// for a sky that cannot be seen.
std::string SkySymbol(const MappedStation& s, double x, double y) {
  const double r = 4.5;
  const std::string ring = "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"" + Num(r) +
                           "\" fill=\"#fff\" stroke=\"#000\" stroke-width=\"1\"/>";
  std::string out = "<g class=\"sky\" data-oktas=\"" + std::to_string(s.skyOktas) + "\">" + ring;
  if (s.skyObscured) {
    const double k = r * 0.7;
    out += "<path d=\"M" + Num(x - k) + " " + Num(y - k) + "L" + Num(x + k) + " " + Num(y + k) +
           "M" + Num(x - k) + " " + Num(y + k) + "L" + Num(x + k) + " " + Num(y - k) +
           "\" stroke=\"#000\" stroke-width=\"1\"/>";
  } else if (s.skyOktas >= 8) {
    out +=
        "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"" + Num(r) + "\" fill=\"#000\"/>";
  } else if (s.skyOktas >= 1) {
    // 1-2 a quarter, 3-4 a half, 5-7 three quarters, clockwise from north.
    const int quarters = s.skyOktas <= 2 ? 1 : s.skyOktas <= 4 ? 2 : 3;
    const double a = quarters * kPi / 2;
    out += "<path d=\"M" + Num(x) + " " + Num(y) + "L" + Num(x) + " " + Num(y - r) + "A" + Num(r) +
           " " + Num(r) + " 0 " + (quarters == 3 ? "1" : "0") + " 1 " + Num(x + r * std::sin(a)) +
           " " + Num(y - r * std::cos(a)) + "Z\" fill=\"#000\"/>";
  }
  return out + "</g>\n";
}

std::string Label(std::string_view code, double x, double y, std::string_view colour, bool strong) {
  return "<text x=\"" + Num(x) + "\" y=\"" + Num(y) +
         (strong ? "\" font-size=\"11\" font-weight=\"bold\"" : "\" font-size=\"9\"") + " fill=\"" +
         std::string(colour) + "\" stroke=\"#fff\" stroke-width=\"3\" paint-order=\"stroke\">" +
         Xml(code) + "</text>\n";
}

// Where the station codes go: beside the dot where they cover no other dot, symbol or
// code, so that a crowded map stays readable. Written stations are placed first; a grey
// station's code is left out where there is no room for it.
class LabelPlacer {
 public:
  struct Spot {
    double x = 0, y = 0;  // the text's start and baseline
    bool found = false;
  };

  void Take(double x0, double y0, double x1, double y1) { taken_.push_back({x0, y0, x1, y1}); }

  // The first free spot of the candidates, given as offsets of the text's start and
  // baseline from the dot; the first candidate when none is free.
  Spot Place(double x, double y, double width, double height,
             std::initializer_list<std::pair<double, double>> candidates) {
    Spot first;
    bool haveFirst = false;
    for (const auto& [dx, dy] : candidates) {
      const double tx = dx < 0 ? x + dx - width : x + dx;
      const double ty = y + dy;
      const Rect r{tx - 1, ty - height, tx + width + 1, ty + 3};
      if (!haveFirst) {
        first = {tx, ty, false};
        haveFirst = true;
      }
      if (Free(r)) {
        taken_.push_back(r);
        return {tx, ty, true};
      }
    }
    return first;
  }

 private:
  struct Rect {
    double x0, y0, x1, y1;
  };
  bool Free(const Rect& r) const {
    if (r.x0 < kMapLeft || r.y0 < kMapTop || r.x1 > kMapLeft + kMapWidth ||
        r.y1 > kMapTop + kMapHeight) {
      return false;
    }
    for (const Rect& t : taken_) {
      if (r.x0 < t.x1 && t.x0 < r.x1 && r.y0 < t.y1 && t.y0 < r.y1) return false;
    }
    return true;
  }
  std::vector<Rect> taken_;
};

double NiceMiles(double miles) {
  static constexpr std::array<double, 13> kNice = {1,   2,   5,    10,   20,   50,   100,
                                                   200, 500, 1000, 2000, 5000, 10000};
  double best = kNice[0];
  for (double n : kNice) {
    if (n <= miles) best = n;
  }
  return best;
}

void LegendAndScale(std::string& svg, const Projection& p) {
  svg += "<g id=\"legend\" font-size=\"12\" fill=\"#222\">\n";
  struct Entry {
    std::string_view colour;
    std::string_view text;
  };
  static constexpr std::array<Entry, 6> kEntries = {{{"#00a000", "VFR"},
                                                     {"#0050ff", "MVFR"},
                                                     {"#e00000", "IFR"},
                                                     {"#e000e0", "LIFR"},
                                                     {"#ffffff", "no category"},
                                                     {kUnreported, "no report"}}};
  double x = kMapLeft + 8;
  const double y = kLegendTop + 12;
  for (const Entry& e : kEntries) {
    svg += "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y - 4) + "\" r=\"6\" fill=\"" +
           std::string(e.colour) + "\" stroke=\"#000\" stroke-width=\"0.8\"/>";
    svg +=
        "<text x=\"" + Num(x + 10) + "\" y=\"" + Num(y) + "\">" + std::string(e.text) + "</text>\n";
    x += 22 + 7.5 * static_cast<double>(e.text.size());
  }
  const double y2 = y + 24;
  svg += "<line x1=\"" + Num(kMapLeft + 2) + "\" y1=\"" + Num(y2 - 4) + "\" x2=\"" +
         Num(kMapLeft + 30) + "\" y2=\"" + Num(y2 - 4) + "\" stroke=\"" + std::string(kRoute) +
         "\" stroke-width=\"2.5\"/><text x=\"" + Num(kMapLeft + 36) + "\" y=\"" + Num(y2) +
         "\">route</text>\n";
  svg += "<line x1=\"" + Num(kMapLeft + 82) + "\" y1=\"" + Num(y2 - 4) + "\" x2=\"" +
         Num(kMapLeft + 110) + "\" y2=\"" + Num(y2 - 4) + "\" stroke=\"" + std::string(kOutline) +
         "\" stroke-width=\"2.5\"/><text x=\"" + Num(kMapLeft + 116) + "\" y=\"" + Num(y2) +
         "\">weather area: the stations inside it are the ones the run can keep</text>\n";
  svg += "<text x=\"" + Num(kMapLeft + 2) + "\" y=\"" + Num(y2 + 22) +
         "\" font-size=\"11\" fill=\"#555\">Station: dot in its flight category, wind barb "
         "(feather 10 kt, pennant 50 kt), sky cover in eighths. Land and borders: Natural Earth "
         "1:110m.</text>\n";
  svg += "</g>\n";

  // The scale: the area test's nautical mile is a minute of arc, north and east alike.
  const double pixelsPerMile = p.scale / kMinutesPerDegree;
  const double miles = NiceMiles(200 / pixelsPerMile);
  const double length = miles * pixelsPerMile;
  const double right = kMapLeft + kMapWidth - 10;
  const double sy = kLegendTop + 10;
  svg += "<g id=\"scale\" font-size=\"12\" fill=\"#222\"><path d=\"M" + Num(right - length) + " " +
         Num(sy - 5) + "V" + Num(sy + 3) + "H" + Num(right) + "V" + Num(sy - 5) +
         "\" fill=\"none\" stroke=\"#000\" stroke-width=\"1.5\"/><text x=\"" +
         Num(right - length / 2) + "\" y=\"" + Num(sy + 18) + "\" text-anchor=\"middle\">" +
         std::to_string(static_cast<int>(miles)) + " NM</text><text x=\"" + Num(right) + "\" y=\"" +
         Num(sy + 32) +
         "\" text-anchor=\"end\" font-size=\"10\" fill=\"#555\">1 NM = 1' of arc, as the area "
         "test measures</text></g>\n";
}

}  // namespace

MappedStation MapStation(std::uint16_t station, const DecodedReport& r) {
  MappedStation s;
  s.number = station;
  s.code = r.stationCode;
  s.category = CategoryOf(r);
  s.windFound = r.windFound && r.windSpeed >= 0;
  s.windSpeed = r.windSpeed;
  s.windDirection = r.windDirection;
  s.windVariable = r.windDirectionText == "INT(RANDOM*360)+1";
  const bool cavok = r.visibilityFound && r.visibilityText == "CAVOK";
  for (const CloudLayer& layer : r.cloudLayers) {
    if (cavok || !IsDecodedLayer(layer)) continue;
    const std::string_view g = layer.groupText.view();
    if (g.starts_with("VV")) s.skyObscured = true;
    // SKC and CLR stand as a thin cirrus of one okta in the simulator: a clear sky.
    if (g.find("SKC") != std::string_view::npos || g.find("CLR") != std::string_view::npos) {
      continue;
    }
    s.skyOktas = std::max<int>(s.skyOktas, layer.coverage);
  }
  return s;
}

void RunMapRecorder::StationWritten(std::uint16_t station, const DecodedReport& report) {
  stations_.push_back(MapStation(station, report));
}

std::string RunMapSvg(const Run& run, const std::vector<MappedStation>& written) {
  const StationDirectory& stations = run.stations;
  const AreaSeconds area = ReadAreaSeconds(run.state);
  const std::vector<AreaStation> inArea = StationsOfArea(stations, run.state);

  Box box;
  const Ellipse e = AreaEllipse(area);
  const double t = e.angle * kPi / 180;
  const double halfLon = std::hypot(e.semiMajor * std::cos(t), e.semiMinor * std::sin(t));
  const double halfLat = std::hypot(e.semiMajor * std::sin(t), e.semiMinor * std::cos(t));
  box.Add(e.centreLongitude - halfLon, e.centreLatitude - halfLat);
  box.Add(e.centreLongitude + halfLon, e.centreLatitude + halfLat);
  const Projection p = Fit(box);

  std::string svg;
  svg.reserve(64 * 1024);
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) +
         "\" height=\"" + std::to_string(kHeight) + "\" viewBox=\"0 0 " + std::to_string(kWidth) +
         " " + std::to_string(kHeight) + "\" font-family=\"DejaVu Sans, Arial, sans-serif\"" +
         " data-west=\"" + std::to_string(p.west) + "\" data-north=\"" + std::to_string(p.north) +
         "\" data-scale=\"" + std::to_string(p.scale) + "\" data-map=\"" + Num(kMapLeft) + " " +
         Num(kMapTop) + " " + Num(kMapWidth) + " " + Num(kMapHeight) + "\">\n";
  const std::string areaName = Xml(TrimView(run.parameters.areaName, 'B', ' '));
  const std::string bulletin = run.state.bulletinTime.empty()
                                   ? std::string("no bulletin time")
                                   : "bulletin " + Xml(run.state.bulletinTime);
  svg += "<title>NUBIS weather map: " + areaName + "</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  svg += "<text x=\"" + Num(kMapLeft) + "\" y=\"28\" font-size=\"20\" font-weight=\"bold\">" +
         "Weather area " + areaName + "</text>\n";
  const std::size_t unreported =
      inArea.size() > written.size() ? inArea.size() - written.size() : 0;
  svg += "<text x=\"" + Num(kMapLeft) + "\" y=\"50\" font-size=\"13\" fill=\"#333\">" + bulletin +
         " \xC2\xB7 " + Xml(run.parameters.obsFileName) + " \xC2\xB7 " +
         std::to_string(written.size()) + " stations written, " + std::to_string(unreported) +
         " in the area without a report</text>\n";

  svg += "<defs><clipPath id=\"map-frame\"><rect x=\"" + Num(kMapLeft) + "\" y=\"" + Num(kMapTop) +
         "\" width=\"" + Num(kMapWidth) + "\" height=\"" + Num(kMapHeight) +
         "\"/></clipPath></defs>\n";
  svg += "<g clip-path=\"url(#map-frame)\">\n";
  svg += "<rect x=\"" + Num(kMapLeft) + "\" y=\"" + Num(kMapTop) + "\" width=\"" + Num(kMapWidth) +
         "\" height=\"" + Num(kMapHeight) + "\" fill=\"" + std::string(kOcean) + "\"/>\n";
  Outlines(svg, p);
  std::string labels;
  Graticule(svg, labels, p);
  AreaAndRoute(svg, p, area);

  std::vector<bool> isWritten(stations.stationCount() + 1u, false);
  for (const MappedStation& s : written) {
    if (s.number >= 1 && s.number <= stations.stationCount()) isWritten[s.number] = true;
  }
  // Every dot and sky symbol first, then the codes around them.
  struct Placed {
    double x = 0, y = 0;
    LabelPlacer::Spot label;
  };
  LabelPlacer placer;
  auto at = [&](std::uint16_t n) {
    return Placed{p.X(stations.longitudeSeconds(n) / kSecondsPerDegree),
                  p.Y(stations.latitudeSeconds(n) / kSecondsPerDegree),
                  {}};
  };
  std::vector<Placed> greyAt, writtenAt;
  for (const MappedStation& s : written) {
    if (s.number < 1 || s.number > stations.stationCount()) continue;
    const Placed q = at(s.number);
    placer.Take(q.x - 18, q.y - 7, q.x + 7, q.y + 7);  // the dot and the sky symbol
    writtenAt.push_back(q);
  }
  for (const AreaStation& a : inArea) {
    if (isWritten[a.number]) continue;
    const Placed q = at(a.number);
    placer.Take(q.x - 4, q.y - 4, q.x + 4, q.y + 4);
    greyAt.push_back(q);
  }
  std::size_t next = 0;
  for (const MappedStation& s : written) {
    if (s.number < 1 || s.number > stations.stationCount()) continue;
    Placed& q = writtenAt[next++];
    const double width = 7.6 * static_cast<double>(s.code.size());
    q.label = placer.Place(q.x, q.y, width, 9, {{9, -6}, {9, 14}, {-9, -6}, {-9, 14}, {9, 4}});
  }
  for (Placed& q : greyAt) {
    q.label = placer.Place(q.x, q.y, 5.8 * 4, 7, {{6, 3}, {-6, 3}, {6, -5}, {6, 11}, {-6, 11}});
  }

  svg += "<g id=\"unreported\">\n";
  next = 0;
  for (const AreaStation& a : inArea) {
    if (isWritten[a.number]) continue;
    const Placed& q = greyAt[next++];
    const std::string_view code = stations.station(a.number).icaoCode.view();
    svg += "<g class=\"station-unreported\" data-code=\"" + Xml(code) + "\"><circle cx=\"" +
           Num(q.x) + "\" cy=\"" + Num(q.y) + "\" r=\"4\" fill=\"" + std::string(kUnreported) +
           "\" stroke=\"#555\" stroke-width=\"0.6\"/>";
    if (q.label.found) svg += Label(code, q.label.x, q.label.y, "#666", false);
    svg += "</g>\n";
  }
  svg += "</g>\n<g id=\"stations\">\n";
  next = 0;
  for (const MappedStation& s : written) {
    if (s.number < 1 || s.number > stations.stationCount()) continue;
    const Placed& q = writtenAt[next++];
    const std::string_view colour = CategoryColour(s.category);
    svg += "<g class=\"station\" data-code=\"" + Xml(s.code) + "\" data-category=\"" +
           std::string(CategoryName(s.category)) + "\">\n";
    svg += WindBarb(s, q.x, q.y);
    svg += SkySymbol(s, q.x - 13, q.y);
    svg += "<circle class=\"dot\" cx=\"" + Num(q.x) + "\" cy=\"" + Num(q.y) + "\" r=\"6\" fill=\"" +
           std::string(colour) + "\" stroke=\"#000\" stroke-width=\"0.8\"/>\n";
    svg += Label(s.code, q.label.x, q.label.y, "#000", true);
    svg += "</g>\n";
  }
  svg += "</g>\n";
  svg += labels;
  svg += "</g>\n";
  svg += "<rect x=\"" + Num(kMapLeft) + "\" y=\"" + Num(kMapTop) + "\" width=\"" + Num(kMapWidth) +
         "\" height=\"" + Num(kMapHeight) + "\" fill=\"none\" stroke=\"#34495e\"/>\n";
  LegendAndScale(svg, p);
  svg += "</svg>\n";
  return svg;
}

int WriteRunMap(std::string_view fileName, std::string_view svg) {
  // Written under a name of its own and put in place in one step, so that the map there
  // is always a whole one, the last run's or this run's.
  const std::string temporary = std::string(fileName) + ".$$$";
  dos::TextFile file;
  if (const int error = file.CreateNew(temporary); error != 0) return error;
  int error = file.Write(svg);
  if (error == 0) error = file.Sync();
  const int closed = file.Close();
  if (error == 0) error = closed;
  if (error == 0) error = dos::ReplaceFile(temporary, fileName);
  if (error != 0) dos::DeleteFile(temporary);
  return error;
}

}  // namespace nubis
