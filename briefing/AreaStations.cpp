/*
 * Turns the station directory into a list of the stations inside an area and writes that list as
 * columns or CSV. StationsOfArea drops the stations that fail its tests, passes the rest to
 * Measure and sorts them by the distances it returns. The list holds only numbers and distances;
 * WriteStationList looks up code and name again by number, so it must be given the same directory
 * the list was built from.
 */
#include "briefing/AreaStations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "decode/StationDirectory.h"
#include "decode/StationSelection.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

constexpr double kSecondsPerMile = 60.0;

// Compares character ranges, so lower case, digits and blanks fail whatever the locale; a code
// padded to four with a blank fails too.
bool IsCapitalCode(std::string_view code) {
  if (code.size() != 4) return false;
  for (char c : code) {
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

// The distances of a station from the route A-B, all in arc-seconds with latitude as the
// north axis and longitude as the east axis, the longitudes of an area across the 180th
// meridian taken the short way round as the area test takes them.
AreaStation Measure(const AreaSeconds& area, std::uint16_t number, double latitude,
                    double longitude) {
  const bool shortWay = CrossesDateLine(area.fromLongitude, area.toLongitude);
  // The route and the station must both go through this, or they would lie in different planes.
  // From 179°E to 179°W the plain difference is -1288800 seconds, the short way 7200.
  auto east = [shortWay](double lon, double from) {
    return shortWay ? ShortLongitudeDifference(lon, from) : lon - from;
  };
  const double routeLat = area.toLatitude - area.fromLatitude;
  const double routeLon = east(area.toLongitude, area.fromLongitude);
  const double lat = latitude - area.fromLatitude;
  const double lon = east(longitude, area.fromLongitude);
  const double length = std::sqrt(routeLat * routeLat + routeLon * routeLon);
  AreaStation s;
  s.number = number;
  // The projections below divide by the length, so a route without one returns here. offsetMiles
  // keeps its 0, which Side shows as '-'.
  if (length == 0) {
    s.alongMiles = std::sqrt(lat * lat + lon * lon) / kSecondsPerMile;
    return s;
  }
  // The dot product with the route gives the distance along it, the cross product the distance
  // beside it. For a route of 3600 seconds due north and a station 1800 north and 600 east of its
  // start, this gives 30 miles along and 10 to the right. A station behind the start gets a
  // negative distance along.
  s.alongMiles = (lat * routeLat + lon * routeLon) / length / kSecondsPerMile;
  // East of a northbound route is its right.
  s.offsetMiles = (routeLat * lon - routeLon * lat) / length / kSecondsPerMile;
  return s;
}

// Tenths of a mile, and no "-0.0".
Str Miles(double miles) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::fabs(miles) < 0.05 ? 0.0 : miles);
  return Str(std::string_view(text));
}

// Shares its 0.05 limit with Miles, so an offset printed as 0.0 has no side.
char Side(double offsetMiles) {
  if (std::fabs(offsetMiles) < 0.05) return '-';
  return offsetMiles > 0 ? 'R' : 'L';
}

// A CSV field, quoted when it holds a comma or a quote.
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    // A quote inside a quoted field is doubled: A"B is written as "A""B".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::vector<AreaStation> StationsOfArea(const StationDirectory& stations, const RunState& state) {
  const AreaSeconds area = ReadAreaSeconds(state);
  std::vector<AreaStation> list;
  for (std::uint16_t n = 1; n <= stations.stationCount(); ++n) {
    const std::string_view code = stations.station(n).icaoCode.view();
    // A code repeated further down gets the number of its first line from NumberOf, not its own,
    // and is dropped here.
    if (!IsCapitalCode(code) || stations.NumberOf(code) != n) continue;
    if (!StationInsideArea(area, stations, n)) continue;
    list.push_back(Measure(area, n, stations.latitudeSeconds(n), stations.longitudeSeconds(n)));
  }
  // The list is filled in rising number order and the sort is stable, so full ties stay in that
  // order without comparing numbers. Offsets compare by size alone: 2 miles left comes before 3
  // miles right.
  std::stable_sort(list.begin(), list.end(), [](const AreaStation& a, const AreaStation& b) {
    if (a.alongMiles != b.alongMiles) return a.alongMiles < b.alongMiles;
    return std::fabs(a.offsetMiles) < std::fabs(b.offsetMiles);
  });
  return list;
}

void WriteStationList(std::ostream& out, const StationDirectory& stations,
                      const std::vector<AreaStation>& list, bool csv) {
  if (csv) {
    out << "code,name,along_nm,offset_nm,side\n";
  } else {
    out << "CODE  NAME             ALONG NM  OFFSET NM\n";
  }
  for (const AreaStation& s : list) {
    const StationRecord& record = stations.station(s.number);
    const std::string_view name = TrimView(record.name, 'B', ' ');
    if (csv) {
      // The offset is written without its sign because the side has a column of its own. Only the
      // name can need quoting, since StationsOfArea lets through only codes of four capitals.
      out << record.icaoCode << ',' << CsvField(name) << ',' << Miles(s.alongMiles) << ','
          << Miles(std::fabs(s.offsetMiles)) << ',' << Side(s.offsetMiles) << '\n';
    } else {
      out << record.icaoCode << "  " << PadRight(name, 15, ' ') << ' '
          << PadLeft(Miles(s.alongMiles), 8, ' ') << "  "
          << PadLeft(Miles(std::fabs(s.offsetMiles)), 7, ' ') << ' ' << Side(s.offsetMiles) << '\n';
    }
  }
  if (!csv) out << list.size() << (list.size() == 1 ? " station\n" : " stations\n");
}

}  // namespace nubis
