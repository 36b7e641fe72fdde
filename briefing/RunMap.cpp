/*
 * Turns a finished run into an SVG picture and keeps that picture on disk. While the run goes on,
 * the recorder reduces the report of each written station to a small drawing record. Afterwards
 * RunMapSvg builds the projection from the run's area and appends the layers to one string from
 * the bottom up: land, graticule, area and route, symbols, codes, legend. One LabelPlacer is
 * shared along the way, so boxes have to be taken before the codes that avoid them are placed.
 * WriteRunMap stores the string, and IsRunMap knows such a file again by its first three lines.
 */
#include "briefing/RunMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "briefing/AreaStations.h"
#include "briefing/LabelPlacer.h"
#include "briefing/MapProjection.h"
#include "briefing/MapSvg.h"
#include "briefing/WorldOutline.h"
#include "decode/StationDirectory.h"
#include "decode/StationSelection.h"
#include "dos/FileSystem.h"
#include "dos/IoError.h"
#include "dos/TextFile.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

// The first line of every map, and the start of its third, which names it: together the
// mark by which a map of this program is known again.
constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// RunMapSvg writes both texts and IsRunMap compares them byte for byte, so after a change here the
// maps already on disk are no longer recognised.
constexpr std::string_view kMapTitle = "<title>NUBIS weather map: ";

// The area and the station directory give positions in seconds of arc, the projection takes
// degrees. Being a double, it also keeps the divisions from cutting to whole degrees.
constexpr double kSecondsPerDegree = 3600.0;
// A nautical mile is a minute of latitude.
constexpr double kMilesPerDegree = 60.0;
// A station this near an end of the route is that end's: its code is always shown.
constexpr double kRouteEndMiles = 30.0;

using F = MapFrame;

constexpr std::string_view kOcean = "#d6e6f2";
constexpr std::string_view kLand = "#f2eedf";
constexpr std::string_view kCoast = "#8d99a6";
constexpr std::string_view kBorder = "#b7a99a";
constexpr std::string_view kGraticule = "#9fb4c6";
// This colour and the next serve the map and its legend alike, so the two cannot drift apart.
constexpr std::string_view kRoute = "#000000";
constexpr std::string_view kOutline = "#ff8000";

// Needed because a string literal and a string_view cannot be joined with +, which the long
// concatenations below rely on.
std::string Colour(std::string_view c) { return std::string(c); }

// Land and borders. The outlines are cut at the 180th meridian; a map that runs past it
// shows them moved by a whole round as well.
void Outlines(std::string& svg, const MapProjection& p) {
  const WorldOutline& world = World();
  const double west = p.west(), east = p.east(), south = p.south(), north = p.north();
  struct Extent {
    double west = 1e9, east = -1e9, south = 1e9, north = -1e9;
  };
  // The extent starts inside out, so the first point sets all four sides. A shape without points
  // keeps north at -1e9 and is dropped by the latitude test in paths.
  auto extent = [](const std::vector<OutlinePoint>& shape) {
    Extent b;
    for (const OutlinePoint& q : shape) {
      b.west = std::min(b.west, q.longitudeTenths / 10.0);
      b.east = std::max(b.east, q.longitudeTenths / 10.0);
      b.south = std::min(b.south, q.latitudeTenths / 10.0);
      b.north = std::max(b.north, q.latitudeTenths / 10.0);
    }
    return b;
  };
  auto paths = [&](const std::vector<OutlinePoint>& shape, bool closed) {
    std::string out;
    const Extent b = extent(shape);
    // Tested once, ahead of the shifts, because a whole round changes only the longitude.
    if (b.north < south || b.south > north) return out;
    // On a map from 170 to 200 degrees, a shape from -178 to -172 lies outside as it stands, but
    // moved by 360 it runs from 182 to 188 and is drawn. A shape can be drawn more than once if
    // several shifts meet the map.
    for (const double shift : {0.0, -360.0, 360.0}) {
      if (b.east + shift < west || b.west + shift > east) continue;
      std::string d;
      for (std::size_t i = 0; i < shape.size(); ++i) {
        d += i == 0 ? 'M' : 'L';
        // The shift must be added here too, as it was in the test above, or the shape would land a
        // round away from where it was found visible.
        d += SvgNumber(p.XAt(shape[i].longitudeTenths / 10.0 + shift));
        d += ' ';
        d += SvgNumber(p.Y(shape[i].latitudeTenths / 10.0));
      }
      if (closed) d += 'Z';
      out += "<path d=\"" + d + "\"/>\n";
    }
    return out;
  };
  svg += "<g id=\"land\" fill=\"" + Colour(kLand) + "\" stroke=\"" + Colour(kCoast) +
         "\" stroke-width=\"0.8\" stroke-linejoin=\"round\">\n";
  for (const auto& ring : world.land) svg += paths(ring, true);
  svg += "</g>\n<g id=\"borders\" fill=\"none\" stroke=\"" + Colour(kBorder) +
         "\" stroke-width=\"0.8\" stroke-dasharray=\"4 2\">\n";
  for (const auto& line : world.borders) svg += paths(line, false);
  svg += "</g>\n";
}

// The graticule's lines, and their labels in the margin, whose places the station codes
// keep clear of.
void Graticule(std::string& svg, std::string& labels, LabelPlacer& placer,
               const MapProjection& p) {
  constexpr double kCharWidth = 7.6;  // of the 11 pixel labels, at the most
  // Both steps must be above zero, or the loops below would never end.
  const double lonStep = GraticuleStep(p.east() - p.west());
  const double latStep = GraticuleStep(p.north() - p.south());
  svg += "<g id=\"graticule\" stroke=\"" + Colour(kGraticule) + "\" stroke-width=\"0.6\">\n";
  // The labels go into a string of their own because RunMapSvg appends them after the stations and
  // codes, while the lines stay beneath.
  labels += "<g id=\"graticule-labels\" font-size=\"11\" fill=\"#35506a\">\n";
  // Starts at the first multiple of the step inside the map: with a west edge of -12.3 and a step
  // of 5, ceil(-2.46) is -2 and the first line stands at -10. The longitude is not wrapped at 180,
  // so it rises steadily on a map that crosses the date line.
  for (double lon = std::ceil(p.west() / lonStep) * lonStep; lon <= p.east(); lon += lonStep) {
    const double x = p.XAt(lon);
    svg += "<line x1=\"" + SvgNumber(x) + "\" y1=\"" + SvgNumber(F::kTop) + "\" x2=\"" +
           SvgNumber(x) + "\" y2=\"" + SvgNumber(F::kBottom) + "\"/>\n";
    const std::string text = DegreeLabel(lon, 'E', 'W');
    const double y = F::kBottom - 4;
    labels += "<text x=\"" + SvgNumber(x + 3) + "\" y=\"" + SvgNumber(y) + "\">" + text +
              "</text>\n";
    // The box is given as left, top, right, bottom, with y growing downwards, and follows the
    // text's position set above: move one and the other must move too. The text must not be empty,
    // as size() is unsigned.
    placer.Take({x + 2, y - 10, x + 4 + kCharWidth * static_cast<double>(text.size() - 1), y + 3});
  }
  for (double lat = std::ceil(p.south() / latStep) * latStep; lat <= p.north(); lat += latStep) {
    // Skipped rather than ended, since a frame reaching south of -90 has its valid lines still to
    // come.
    if (lat > 90 || lat < -90) continue;
    const double y = p.Y(lat);
    svg += "<line x1=\"" + SvgNumber(F::kLeft) + "\" y1=\"" + SvgNumber(y) + "\" x2=\"" +
           SvgNumber(F::kRight) + "\" y2=\"" + SvgNumber(y) + "\"/>\n";
    const std::string text = DegreeLabel(lat, 'N', 'S');
    labels += "<text x=\"" + SvgNumber(F::kLeft + 3) + "\" y=\"" + SvgNumber(y - 3) + "\">" +
              text + "</text>\n";
    placer.Take({F::kLeft + 2, y - 13,
                 F::kLeft + 4 + kCharWidth * static_cast<double>(text.size() - 1), y});
  }
  svg += "</g>\n";
  labels += "</g>\n";
}

// Draws the outline first and the route over it. An empty outline leaves its element out
// altogether, so no path is written that holds nothing but the closing Z.
void AreaAndRoute(std::string& svg, const MapProjection& p, const AreaSeconds& a) {
  const std::vector<MapPoint> outline = AreaOutline(a, p);
  if (!outline.empty()) {
    std::string d;
    for (std::size_t i = 0; i < outline.size(); ++i) {
      d += i == 0 ? 'M' : 'L';
      d += SvgNumber(p.XAt(outline[i].longitude)) + " " + SvgNumber(p.Y(outline[i].latitude));
    }
    svg += "<path id=\"area-outline\" fill=\"none\" stroke=\"" + Colour(kOutline) +
           "\" stroke-width=\"2.5\" stroke-linejoin=\"round\" d=\"" + d + "Z\"/>\n";
  }
  svg += "<line id=\"route\" stroke=\"" + Colour(kRoute) +
         "\" stroke-width=\"2.5\" stroke-linecap=\"round\" x1=\"" +
         SvgNumber(p.X(a.fromLongitude / kSecondsPerDegree)) + "\" y1=\"" +
         SvgNumber(p.Y(a.fromLatitude / kSecondsPerDegree)) + "\" x2=\"" +
         SvgNumber(p.X(a.toLongitude / kSecondsPerDegree)) + "\" y2=\"" +
         SvgNumber(p.Y(a.toLatitude / kSecondsPerDegree)) + "\"/>\n";
}

// Gives the largest round length that is not above `miles`, and 1 when even that is too long.
// Neighbours in the table differ by a factor of 2.5 at most, so a bar allowed 200 pixels comes out
// longer than 80 as long as `miles` lies between 1 and 10000.
double NiceMiles(double miles) {
  static constexpr std::array<double, 13> kNice = {1,   2,   5,    10,   20,   50,   100,
                                                   200, 500, 1000, 2000, 5000, 10000};
  double best = kNice[0];
  // The last match wins, so the table has to stay in rising order.
  for (double n : kNice) {
    if (n <= miles) best = n;
  }
  return best;
}

// The text goes in as it is, without SvgText, so callers must pass words free of markup characters
// such as < and &.
std::string LegendText(double x, double y, const std::string& text) {
  return "<text x=\"" + SvgNumber(x) + "\" y=\"" + SvgNumber(y) + "\">" + std::string(text) +
         "</text>\n";
}

// The samples come from StationDot, SkySymbol and WindBarb, the same functions that draw the
// stations, so a changed symbol changes in the legend as well. Each row's y is derived from the
// row above; a new row pushes the later ones down.
void LegendAndScale(std::string& svg, const MapProjection& p) {
  svg += "<g id=\"legend\" font-size=\"12\" fill=\"#222\">\n";
  struct Entry {
    FlightCategory category;
    std::string_view text;
  };
  static constexpr std::array<Entry, 5> kEntries = {{{FlightCategory::kVfr, "VFR"},
                                                     {FlightCategory::kMvfr, "MVFR"},
                                                     {FlightCategory::kIfr, "IFR"},
                                                     {FlightCategory::kLifr, "LIFR"},
                                                     {FlightCategory::kUnknown, "no category"}}};
  double x = F::kLeft + 8;
  const double y = F::kLegendTop + 12;
  for (const Entry& e : kEntries) {
    svg += StationDot(e.category, x, y - 4, 6);
    svg += LegendText(x + 10, y, std::string(e.text));
    // An estimate of the entry's width, as SVG text is not measured here: "VFR" moves x on by 22 +
    // 3 * 7.5 = 44.5 pixels. A larger font needs a larger factor.
    x += 22 + 7.5 * static_cast<double>(e.text.size());
  }
  svg += "<circle cx=\"" + SvgNumber(x) + "\" cy=\"" + SvgNumber(y - 4) + "\" r=\"4\" fill=\"" +
         Colour(kUnreportedColour) + "\" stroke=\"#555\" stroke-width=\"0.6\"/>";
  svg += LegendText(x + 10, y, "no report");

  const double y2 = y + 21;
  svg += "<line x1=\"" + SvgNumber(F::kLeft + 2) + "\" y1=\"" + SvgNumber(y2 - 4) + "\" x2=\"" +
         SvgNumber(F::kLeft + 30) + "\" y2=\"" + SvgNumber(y2 - 4) + "\" stroke=\"" +
         Colour(kRoute) + "\" stroke-width=\"2.5\"/>" + LegendText(F::kLeft + 36, y2, "route");
  svg += "<line x1=\"" + SvgNumber(F::kLeft + 82) + "\" y1=\"" + SvgNumber(y2 - 4) + "\" x2=\"" +
         SvgNumber(F::kLeft + 110) + "\" y2=\"" + SvgNumber(y2 - 4) + "\" stroke=\"" +
         Colour(kOutline) + "\" stroke-width=\"2.5\"/>" +
         LegendText(F::kLeft + 116, y2,
                    "weather area: the stations inside it are the ones the run can keep");

  // The symbols beside a dot: the sky cover, then the wind.
  const double y3 = y2 + 21;
  svg += "<g id=\"legend-symbols\" font-size=\"11\">\n";
  x = F::kLeft + 2;
  svg += LegendText(x, y3, "sky:");
  x += 30;
  struct Sky {
    bool obscured;
    int oktas;
    std::string_view text;
  };
  // One sample for each filling of the ring, with the highest okta count of its range.
  static constexpr std::array<Sky, 6> kSkies = {{{false, 0, "clear"},
                                                 {false, 2, "1-2/8"},
                                                 {false, 4, "3-4/8"},
                                                 {false, 6, "5-7/8"},
                                                 {false, 8, "8/8"},
                                                 {true, 0, "obscured"}}};
  for (const Sky& s : kSkies) {
    svg += SkySymbol(s.obscured, s.oktas, x + 5, y3 - 4);
    svg += LegendText(x + 13, y3, std::string(s.text));
    x += 22 + 6.5 * static_cast<double>(s.text.size());
  }
  const double y4 = y3 + 20;
  x = F::kLeft + 2;
  svg += LegendText(x, y4, "wind:");
  x += 42;
  // A default record has a speed of 0, which is within kLightWindKnots; with windFound set,
  // WindBarb draws the ring.
  MappedStation calm;
  calm.windFound = true;
  svg += WindBarb(calm, x, y4 - 4);
  // WindBarb leaves out the station's dot, so a small one is set in the ring's middle by hand.
  svg += "<circle cx=\"" + SvgNumber(x) + "\" cy=\"" + SvgNumber(y4 - 4) +
         "\" r=\"2\" fill=\"#000\"/>";
  svg += LegendText(x + 14, y4, "ring: " + std::to_string(kLightWindKnots) + " kt or less");
  x += 140;
  svg += "<text x=\"" + SvgNumber(x) + "\" y=\"" + SvgNumber(y4) +
         "\" font-size=\"9\">VRB5</text>";
  svg += LegendText(x + 30, y4, "variable, 5 kt");
  x += 130;
  svg += LegendText(x, y4,
                    "barb towards where it blows from: feather 10 kt, short feather 5, "
                    "pennant 50");
  svg += "</g>\n";

  svg += "<text x=\"" + SvgNumber(F::kLeft + 2) + "\" y=\"" + SvgNumber(y4 + 19) +
         "\" font-size=\"10\" fill=\"#555\">Longitudes at their true scale at " +
         DegreeLabel(p.middleLatitude(), 'N', 'S') +
         ", the middle of the area. Land and borders: Natural Earth 1:110m.</text>\n";
  svg += "</g>\n";

  // The scale: a mile is a minute of latitude, and east-west as long at the middle
  // latitude.
  const double pixelsPerMile = p.PixelsPerMile();
  // The bar may take 200 pixels at most. At 0.7 pixels a mile that is 285.7 miles, NiceMiles makes
  // it 200, and the bar is drawn 140 pixels long.
  const double miles = NiceMiles(200 / pixelsPerMile);
  const double length = miles * pixelsPerMile;
  // The bar is anchored at its right end and grows to the left, so its length never pushes it out
  // of the picture.
  const double right = F::kRight - 10;
  const double sy = F::kLegendTop + 10;
  svg += "<g id=\"scale\" font-size=\"12\" fill=\"#222\" data-miles=\"" +
         std::to_string(static_cast<int>(miles)) + "\" data-pixels=\"" + SvgNumber(length) +
         "\"><path d=\"M" + SvgNumber(right - length) + " " + SvgNumber(sy - 5) + "V" +
         SvgNumber(sy + 3) + "H" + SvgNumber(right) + "V" + SvgNumber(sy - 5) +
         "\" fill=\"none\" stroke=\"#000\" stroke-width=\"1.5\"/><text x=\"" +
         SvgNumber(right - length / 2) + "\" y=\"" + SvgNumber(sy + 18) +
         "\" text-anchor=\"middle\">" + std::to_string(static_cast<int>(miles)) + " NM</text></g>\n";
}

// "bulletin 10/0100", or where the run read several, the listing's first and the last.
std::string BulletinText(const Run& run) {
  // The order of the tests matters: once both being empty is ruled out, equal times are real ones,
  // and each later test for an empty time knows that the other is set.
  const std::string_view listed = run.listing.firstHeaderTime.view();
  const std::string_view last = run.state.bulletinTime.view();
  if (listed.empty() && last.empty()) return "no bulletin time";
  if (listed == last) return "bulletin " + SvgText(last);
  if (listed.empty()) return "last bulletin " + SvgText(last) + " (the listing names none)";
  if (last.empty()) return "bulletin " + SvgText(listed);
  // Not "from ... to": a file of today's reports holds its newest bulletin first.
  return "bulletins " + SvgText(listed) + " (the listing's) and " + SvgText(last) +
         " (the last read)";
}

}  // namespace

// Reduces a report to what the symbols need, so that the drawing never has to look at decoder
// fields.
MappedStation MapStation(std::uint16_t station, const DecodedReport& r) {
  MappedStation s;
  s.number = station;
  s.code = r.stationCode;
  s.category = CategoryOf(r);
  // A negative speed counts as no wind at all, so nothing is drawn for it.
  s.windFound = r.windFound && r.windSpeed >= 0;
  s.windSpeed = r.windSpeed;
  s.windDirection = r.windDirection;
  // A variable wind is known by the expression that stands in its direction text. It is compared
  // whole: if the decoder's text changes by one character, the station gets a barb instead of
  // "VRB".
  s.windVariable = r.windDirectionText == "INT(RANDOM*360)+1";
  // With CAVOK every layer is passed over, which leaves the sky clear: 0 oktas and not obscured.
  const bool cavok = r.visibilityFound && r.visibilityText == "CAVOK";
  for (const CloudLayer& layer : r.cloudLayers) {
    if (cavok || !IsDecodedLayer(layer)) continue;
    const std::string_view g = layer.groupText.view();
    if (g.starts_with("VV")) s.skyObscured = true;
    // SKC and CLR stand as a thin cirrus of one okta in the simulator: a clear sky.
    if (g.find("SKC") != std::string_view::npos || g.find("CLR") != std::string_view::npos) {
      continue;
    }
    // The largest layer counts, not the sum: layers of 3 and 6 oktas give 6.
    s.skyOktas = std::max<int>(s.skyOktas, layer.coverage);
  }
  return s;
}

// Records are kept in the order they are told, repeats included; RunMapSvg sorts out the repeats.
void RunMapRecorder::StationWritten(std::uint16_t station, const DecodedReport& report) {
  stations_.push_back(MapStation(station, report));
}

std::string RunMapSvg(const Run& run, const std::vector<MappedStation>& written) {
  const StationDirectory& stations = run.stations;
  const AreaSeconds area = ReadAreaSeconds(run.state);
  const std::vector<AreaStation> inArea = StationsOfArea(stations, run.state);
  const MapProjection p = MapProjection::ForArea(area);

  std::string svg;
  svg.reserve(64 * 1024);
  // IsRunMap reads the file by lines: the declaration, the whole svg tag and the title must each
  // stay on a line of their own, in this order, with nothing between them. The svg line must also
  // stay within the 4096 that IsRunMap allows.
  svg += std::string(kXmlDeclaration) + "\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(F::kWidth) +
         "\" height=\"" + std::to_string(F::kHeight) + "\" viewBox=\"0 0 " +
         std::to_string(F::kWidth) + " " + std::to_string(F::kHeight) +
         "\" font-family=\"DejaVu Sans, Arial, sans-serif\"" + " data-west=\"" +
         std::to_string(p.west()) + "\" data-north=\"" + std::to_string(p.north()) +
         "\" data-scale=\"" + std::to_string(p.scale()) + "\" data-xscale=\"" +
         std::to_string(p.xScale()) + "\" data-map=\"" + SvgNumber(F::kLeft) + " " +
         SvgNumber(F::kTop) + " " + SvgNumber(F::kMapWidth) + " " + SvgNumber(F::kMapHeight) +
         "\">\n";
  const std::string areaName = SvgText(TrimView(run.parameters.areaName, 'B', ' '));
  svg += std::string(kMapTitle) + areaName + "</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  svg += "<text x=\"" + SvgNumber(F::kLeft) + "\" y=\"28\" font-size=\"20\" font-weight=\"bold\">" +
         "Weather area " + areaName + "</text>\n";
  // Both sizes are unsigned, so the comparison keeps the difference from wrapping: 12 written with
  // 10 in the area gives 0.
  const std::size_t unreported =
      inArea.size() > written.size() ? inArea.size() - written.size() : 0;
  svg += "<text x=\"" + SvgNumber(F::kLeft) + "\" y=\"50\" font-size=\"13\" fill=\"#333\">" +
         BulletinText(run) + " \xC2\xB7 " + SvgText(run.parameters.obsFileName) + " \xC2\xB7 " +
         std::to_string(written.size()) + " stations written, " + std::to_string(unreported) +
         " in the area without a report</text>\n";

  svg += "<defs><clipPath id=\"map-frame\"><rect x=\"" + SvgNumber(F::kLeft) + "\" y=\"" +
         SvgNumber(F::kTop) + "\" width=\"" + SvgNumber(F::kMapWidth) + "\" height=\"" +
         SvgNumber(F::kMapHeight) + "\"/></clipPath></defs>\n";
  // Everything up to the matching close is cut at the map's frame, so shapes, barbs and lines may
  // run past the edge.
  svg += "<g clip-path=\"url(#map-frame)\">\n";
  svg += "<rect x=\"" + SvgNumber(F::kLeft) + "\" y=\"" + SvgNumber(F::kTop) + "\" width=\"" +
         SvgNumber(F::kMapWidth) + "\" height=\"" + SvgNumber(F::kMapHeight) + "\" fill=\"" +
         Colour(kOcean) + "\"/>\n";
  Outlines(svg, p);
  // Made before the graticule, whose labels take their places first and are then avoided by the
  // codes.
  LabelPlacer placer(F::kLeft, F::kTop, F::kRight, F::kBottom);
  std::string graticuleLabels;
  Graticule(svg, graticuleLabels, placer, p);
  AreaAndRoute(svg, p, area);

  // The stations: every dot and sky symbol first, then the codes around them, those of
  // the route's two ends before any other, and all above the symbols.
  struct Placed {
    std::uint16_t number = 0;
    double x = 0, y = 0;
    const MappedStation* written = nullptr;  // nothing for a grey station
    LabelPlacer::Spot label;
  };
  // Indexed by station number, which starts at 1, hence the extra slot. The pointers lead into
  // `written`, which must stay unchanged while the picture is built.
  std::vector<const MappedStation*> writtenOf(stations.stationCount() + 1u, nullptr);
  std::vector<Placed> placed;
  for (const MappedStation& s : written) {
    if (s.number < 1 || s.number > stations.stationCount()) continue;
    // A number told twice keeps its later record; the next loop compares addresses to draw that
    // one alone.
    writtenOf[s.number] = &s;
  }
  auto at = [&](std::uint16_t n, const MappedStation* s) {
    return Placed{n, p.X(stations.longitudeSeconds(n) / kSecondsPerDegree),
                  p.Y(stations.latitudeSeconds(n) / kSecondsPerDegree), s, {}};
  };
  for (const MappedStation& s : written) {
    if (writtenOf[s.number] != &s) continue;  // out of the directory, or told twice
    placed.push_back(at(s.number, &s));
    const Placed& q = placed.back();
    // The sky symbol is drawn 13 pixels left of the dot, and the dot has a radius of 6; change
    // those numbers below and this box has to follow. Barbs take no box, so a code may lie across
    // one.
    placer.Take({q.x - 18, q.y - 7, q.x + 7, q.y + 7});  // the dot and the sky symbol
    // A light variable wind is drawn as a ring and has no text to keep clear of.
    if (s.windFound && s.windVariable && s.windSpeed > kLightWindKnots) {
      placer.Take({q.x + 8, q.y + 7, q.x + 40, q.y + 17});  // "VRB" and the knots
    }
  }
  // Marks the border in `placed`: written stations before it, grey ones from it on. Both drawing
  // loops depend on that, so the vector must not be reordered.
  const std::size_t writtenCount = placed.size();
  for (const AreaStation& a : inArea) {
    if (writtenOf[a.number] != nullptr) continue;
    placed.push_back(at(a.number, nullptr));
    const Placed& q = placed.back();
    placer.Take({q.x - 4, q.y - 4, q.x + 4, q.y + 4});
  }

  // The route's ends: the station of the area nearest each position, if it is near.
  const double routeMiles =
      std::hypot(area.toLatitude - area.fromLatitude,
                 CrossesDateLine(area.fromLongitude, area.toLongitude)
                     ? ShortLongitudeDifference(area.toLongitude, area.fromLongitude)
                     : area.toLongitude - area.fromLongitude) /
      kSecondsPerDegree * kMilesPerDegree;
  std::vector<bool> isEnd(stations.stationCount() + 1u, false);
  // The start lies 0 miles along the route and the other end at its full length. A station 3 miles
  // along and 4 to the side is 5 miles from the start.
  for (const double endAlong : {0.0, routeMiles}) {
    double nearest = kRouteEndMiles;
    std::uint16_t end = 0;
    for (const AreaStation& a : inArea) {
      const double miles = std::hypot(a.alongMiles - endAlong, a.offsetMiles);
      // The limit shrinks with each find, so the nearest station remains. Exactly 30 miles still
      // counts, and of two equally near the later one wins.
      if (miles <= nearest) {
        nearest = miles;
        end = a.number;
      }
    }
    // Station numbers start at 1, so 0 means that none was near enough. On a short route both ends
    // may pick the same station.
    if (end != 0) isEnd[end] = true;
  }

  // Beside the dot to the right, left of the sky symbol, above and below, then further.
  const LabelPlacer::Offsets strongSpots = {
      {9, -6},  {9, 14},   {9, 4},   {-20, -6}, {-20, 14}, {-20, 4},  {2, -12},  {2, 20},
      {-6, -10}, {-6, 22}, {20, -14}, {20, 22}, {-30, -14}, {-30, 22}, {30, 4},  {-40, 4}};
  // Closer in than the spots above, as a grey dot has a radius of 4 and no sky symbol beside it.
  const LabelPlacer::Offsets greySpots = {{6, 3}, {-6, 3}, {6, -5}, {6, 11}, {-6, 11}};
  // Above the baseline: the capitals' height and a little.
  constexpr double kStrongHeight = 10, kGreyHeight = 8;
  // Read from the directory, because a grey station has no record to take its code from.
  auto codeOf = [&](const Placed& q) { return stations.station(q.number).icaoCode.view(); };
  for (Placed& q : placed) {
    if (!isEnd[q.number]) continue;
    // Measured as strong even for a grey station, since the drawing below makes the code of a
    // route end bold in either case.
    q.label = placer.PlaceAnyway(q.x, q.y, LabelWidth(codeOf(q), true), kStrongHeight, strongSpots);
  }
  for (Placed& q : placed) {
    if (isEnd[q.number]) continue;
    // Written stations stand first in `placed` and so choose before the grey ones. Where no spot
    // is found the code is left out, but the symbol's title still names the station.
    q.label = q.written != nullptr
                  ? placer.Place(q.x, q.y, LabelWidth(codeOf(q), true), kStrongHeight, strongSpots)
                  : placer.Place(q.x, q.y, LabelWidth(codeOf(q), false), kGreyHeight, greySpots);
  }

  svg += "<g id=\"unreported\">\n";
  for (std::size_t i = writtenCount; i < placed.size(); ++i) {
    const Placed& q = placed[i];
    svg += "<g class=\"station-unreported\" data-code=\"" + SvgText(codeOf(q)) +
           "\"><title>" + SvgText(codeOf(q)) + "</title><circle cx=\"" + SvgNumber(q.x) +
           "\" cy=\"" + SvgNumber(q.y) + "\" r=\"4\" fill=\"" + Colour(kUnreportedColour) +
           "\" stroke=\"#555\" stroke-width=\"0.6\"/></g>\n";
  }
  svg += "</g>\n<g id=\"stations\">\n";
  for (std::size_t i = 0; i < writtenCount; ++i) {
    const Placed& q = placed[i];
    const MappedStation& s = *q.written;
    svg += "<g class=\"station\" data-code=\"" + SvgText(s.code) + "\" data-category=\"" +
           std::string(CategoryName(s.category)) + "\">\n<title>" + SvgText(s.code) + "</title>\n";
    svg += WindBarb(s, q.x, q.y);
    svg += SkySymbol(s.skyObscured, s.skyOktas, q.x - 13, q.y);
    // The dot comes last in the group, so it covers whatever the barb or the sky symbol puts
    // beneath it.
    svg += StationDot(s.category, q.x, q.y, 6);
    svg += "</g>\n";
  }
  svg += "</g>\n<g id=\"labels\">\n";
  for (const Placed& q : placed) {
    if (!q.label.found) continue;
    const bool strong = q.written != nullptr || isEnd[q.number];
    svg += StationLabel(codeOf(q), q.label.x, q.label.y,
                        q.written != nullptr ? "#000" : "#666", strong);
  }
  svg += "</g>\n";
  svg += graticuleLabels;
  svg += "</g>\n";
  // Drawn outside the clipped group, which would cut off the outer half of this line.
  svg += "<rect x=\"" + SvgNumber(F::kLeft) + "\" y=\"" + SvgNumber(F::kTop) + "\" width=\"" +
         SvgNumber(F::kMapWidth) + "\" height=\"" + SvgNumber(F::kMapHeight) +
         "\" fill=\"none\" stroke=\"#34495e\"/>\n";
  LegendAndScale(svg, p);
  svg += "</svg>\n";
  return svg;
}

int WriteRunMap(std::string_view fileName, std::string_view svg) {
  // Written under a name of its own and put in place in one step, so that the map there
  // is always a whole one, the last run's or this run's.
  const std::string temporary = std::string(fileName) + ".$$$";
  dos::TextFile file;
  // Returns ahead of the delete below, so a file of that name which this call did not create is
  // left alone.
  if (const int error = file.CreateNew(temporary); error != 0) return error;
  int error = file.Write(svg);
  // The data must reach the disk before the name is switched, or a crash could leave the map's
  // name on an incomplete file.
  if (error == 0) error = file.Sync();
  // Closed even after a failure, and before the replacement. The first error is the one reported;
  // an error from closing counts only if there was none before.
  const int closed = file.Close();
  if (error == 0) error = closed;
  if (error == 0) error = dos::ReplaceFile(temporary, fileName);
  // Also reached when the replacement itself fails. The outcome of the delete is ignored, so the
  // caller gets the error that caused it.
  if (error != 0) dos::DeleteFile(temporary);
  return error;
}

// A file that cannot be opened, is too short or fails while being read gives false, so a caller in
// doubt does not take it for a replaceable map.
bool IsRunMap(std::string_view fileName) {
  dos::TextFile file;
  if (file.OpenRead(fileName) != dos::kOk) return false;
  std::string line;
  for (int n = 1; n <= 3; ++n) {
    if (file.AtEnd() || file.ReadLine(line, 4096) != dos::kOk) return false;
    if (n == 1 && line != kXmlDeclaration) return false;
    // Only the start is compared, as the attributes after it differ from map to map.
    if (n == 2 && !line.starts_with("<svg ")) return false;
  }
  // After the loop `line` holds the third line, whose end is the area's name and therefore left
  // open.
  return line.starts_with(kMapTitle);
}

}  // namespace nubis
