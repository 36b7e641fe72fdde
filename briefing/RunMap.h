#pragma once
// The weather map of a run, as an SVG picture: land and borders, a graticule, the route
// and the area's outline as the area test bounds it, and each written station with its
// flight category, code, wind barb and sky cover; stations of the area that sent no
// report in grey. The projection is MapProjection's, the symbols MapSymbols', the codes'
// places LabelPlacer's.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "briefing/MapSymbols.h"
#include "context/Run.h"

namespace nubis {

class StationDirectory;

// Told by the run of every written station (install it as run.observer).
class RunMapRecorder : public RunObserver {
 public:
  void StationWritten(std::uint16_t station, const DecodedReport& report) override;
  const std::vector<MappedStation>& stations() const { return stations_; }

 private:
  std::vector<MappedStation> stations_;
};

MappedStation MapStation(std::uint16_t station, const DecodedReport& report);

// The picture of the run in `run` (its parameters and state as the run left them) with
// the written stations `written`.
std::string RunMapSvg(const Run& run, const std::vector<MappedStation>& written);

// Writes the picture into the file `fileName`, through a temporary file beside it that
// replaces it whole: a failed or interrupted write leaves the map that was there. The
// DOS error number of a failure, 0 on success.
int WriteRunMap(std::string_view fileName, std::string_view svg);

// True when `fileName` is a map that RunMapSvg made (its first lines carry the map's
// title, "NUBIS weather map: "): a file that a new map may replace unasked.
bool IsRunMap(std::string_view fileName);

}  // namespace nubis
