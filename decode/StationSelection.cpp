#include "decode/StationSelection.h"

#include <cmath>
#include <cstdio>

#include "decode/Exact.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

constexpr double kSecondsPerDegree = 3600.0;
constexpr double kSecondsPerMile = 60.0;
constexpr double kWeatherLineOffset = 20.0;
constexpr double kPoleLimit = 90.0;
constexpr double kPoleReplacement = 89.99;

double Distance(double lat1, double lon1, double lat2, double lon2) {
  const double dLat = lat1 - lat2;
  const double dLon = lon1 - lon2;
  return std::sqrt(dLat * dLat + dLon * dLon);
}

bool IsCapitalLetters(std::string_view code) {
  for (char c : code) {
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

// The standard reading of a real number: the whole text, with optional leading blanks,
// sign, digits, fraction and exponent; anything else reads as 0.
double StandardReal(std::string_view text) {
  double value = 0;
  return ReadReal(text, value) ? value : 0.0;
}

}  // namespace

Str TwoDecimals(double value) {
  if (value == 0) value = 0;  // no "-0.00"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return Str(buffer);
}

double PositionToSeconds(std::string_view text) {
  return TextToReal(SubText(text, 1, 9)) * kSecondsPerDegree;
}

bool IsInsideArea(double fromLatitude, double fromLongitude, double toLatitude,
                  double toLongitude, double stationLatitude, double stationLongitude,
                  std::int16_t width) {
  const double d = Distance(fromLatitude, fromLongitude, toLatitude, toLongitude);
  const double a = Distance(fromLatitude, fromLongitude, stationLatitude, stationLongitude);
  const double b = Distance(toLatitude, toLongitude, stationLatitude, stationLongitude);
  const double w = width / 2.0 * kSecondsPerMile;
  const double D = std::sqrt(d * d + w * w);
  return d + a + b <= d + w + D;
}

bool SelectStation(Run& run, std::string_view group) {
  DecodedReport& r = run.report;
  RunCounters& counters = run.counters;
  const Str code = SubText(group, 1, 4);
  r.stationName.clear();
  r.latitudeText.clear();
  r.longitudeText.clear();
  r.elevationText.clear();
  if (!IsCapitalLetters(code)) return false;
  ++counters.linesRead;

  const std::uint16_t i = run.stations.FindStation(code, r);
  bool selected = false;
  if (i != 0) {
    StationRecord& station = run.stations.station(i);
    if (station.written) {
      ++counters.stationsDuplicate;
    } else {
      const RunState& s = run.state;
      const std::int16_t width = Clamp16(TextToInt(s.areaWidthText));
      selected = IsInsideArea(
          PositionToSeconds(s.areaFromLatitude), PositionToSeconds(s.areaFromLongitude),
          PositionToSeconds(s.areaToLatitude), PositionToSeconds(s.areaToLongitude),
          PositionToSeconds(r.latitudeText), PositionToSeconds(r.longitudeText), width);
      if (selected) station.written = true;
    }
  }
  if (!selected) {
    ++counters.stationsExcluded;
    return false;
  }

  r.stationCode = code;
  const double lat = StandardReal(r.latitudeText);
  const double lon = StandardReal(r.longitudeText);
  // The weather line runs 20 degrees north and south of the station, cut at the poles.
  const double north = lat + kWeatherLineOffset < kPoleLimit ? lat + kWeatherLineOffset
                                                             : kPoleReplacement;
  const double south = lat - kWeatherLineOffset > -kPoleLimit ? lat - kWeatherLineOffset
                                                              : -kPoleReplacement;
  const int latSign = run.state.latitudeSign;
  const int lonSign = run.state.longitudeSign;
  r.weatherNorthText = TwoDecimals(north * latSign);
  r.weatherSouthText = TwoDecimals(south * latSign);
  r.latitudeText = TwoDecimals(lat * latSign);
  r.longitudeText = TwoDecimals(lon * lonSign);
  ++counters.stationsWritten;
  return true;
}

}  // namespace nubis
