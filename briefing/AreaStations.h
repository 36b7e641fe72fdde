#pragma once
// The stations of a weather area, before any run: those of the station directory that a
// run over the area can keep, in order along the route.

#include <cstdint>
#include <ostream>
#include <vector>

#include "context/Run.h"

namespace nubis {

class StationDirectory;

struct AreaStation {
  std::uint16_t number = 0;  // in the station directory, from 1
  // Measured in the plane the area test works in, where a minute of arc is a nautical
  // mile in latitude and in longitude alike, so that they compare with the width.
  double alongMiles = 0;   // from the "from" position along the route line
  double offsetMiles = 0;  // from the route line: positive to the right, negative left
};

// The stations of `stations` that lie inside the area of `state` (as StartRun leaves it):
// the same test, on the same positions, as the run's station selection. A station is left
// out when no report can name it: its code is not four capital letters, or an earlier
// line of the directory has the same code. Ordered by distance along the route, then by
// distance from the line, then by number. A route of no length (both positions the same)
// gives each station's distance from the position and no offset.
std::vector<AreaStation> StationsOfArea(const StationDirectory& stations, const RunState& state);

// The list for people (columns and a last line with the count) or for scripts (CSV with
// a header line and one line per station, nothing else).
void WriteStationList(std::ostream& out, const StationDirectory& stations,
                      const std::vector<AreaStation>& list, bool csv);

}  // namespace nubis
