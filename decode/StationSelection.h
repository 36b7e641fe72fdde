#pragma once
// Station selection: a report's station is written when its code is made of capital
// letters, it is in the station directory, it has not been written in this run, and it
// lies inside the weather area, an ellipse whose foci are the area's two positions.

#include <cstdint>
#include <string_view>

#include "context/Run.h"

namespace nubis {

class StationDirectory;

// Decides for the station group of a report, counts the outcome and, for a selected
// station, writes its output position texts into run.report.
bool SelectStation(Run& run, std::string_view group);

// True when an area from `fromLongitude` to `toLongitude` (arc-seconds, each within
// -180..180 degrees) crosses the 180th meridian: they lie more than 180 degrees apart.
bool CrossesDateLine(double fromLongitude, double toLongitude);

// longitude - other in arc-seconds, taken the short way round (within -180..180 degrees).
double ShortLongitudeDifference(double longitude, double other);

// Counts the report of this station group as excluded, as one of a station that is not
// in the directory: for a report that is no station's observation (a forecast).
void ExcludeReport(Run& run, std::string_view group);

// A position text in signed decimal degrees as arc-seconds.
double PositionToSeconds(std::string_view text);

// Plane geometry in arc-seconds; `width` in nautical miles (one mile is 60 arc-seconds).
// An area whose two longitudes lie more than 180 degrees apart crosses the 180th
// meridian (CrossesDateLine): it measures every longitude difference the short way round, within -180..180
// degrees. Any other area takes longitudes as they are, which do not wrap.
bool IsInsideArea(double fromLatitude, double fromLongitude, double toLatitude,
                  double toLongitude, double stationLatitude, double stationLongitude,
                  std::int16_t width);

// The run's area as the area test reads it from the run state: the two positions in
// arc-seconds and the width in whole nautical miles.
struct AreaSeconds {
  double fromLatitude = 0;
  double fromLongitude = 0;
  double toLatitude = 0;
  double toLongitude = 0;
  std::int16_t width = 0;
};
AreaSeconds ReadAreaSeconds(const RunState& state);

// The area test of station n of the directory, at the position read when it was loaded:
// the one test that decides whether a run can keep the station.
bool StationInsideArea(const AreaSeconds& area, const StationDirectory& stations,
                       std::uint16_t n);

// Whether station n of the directory lies inside the run's area, the
// answer SelectStation goes by (kept with the station while the area stays the same).
bool StationInRunArea(Run& run, std::uint16_t n);

// A real number as a text with exactly two decimals ("47.28", "-8.53").
Str TwoDecimals(double value);

}  // namespace nubis
