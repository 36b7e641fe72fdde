#pragma once
// Flight categories as pilots know them from the ceiling and the visibility of a report:
// VFR, marginal VFR, IFR and low IFR.

#include <string_view>

#include "context/DecodedReport.h"

namespace nubis {

enum class FlightCategory { kUnknown, kVfr, kMvfr, kIfr, kLifr };

// What a category is made of. A ceiling is the lowest broken or overcast layer (five
// oktas or more, vertical visibility included) whose height the report gave.
struct SkyReading {
  bool visibilityKnown = false;
  double visibilityMiles = 0;  // statute miles
  bool ceilingKnown = false;   // false also when there is no ceiling at all
  int ceilingFeet = 0;         // above the station
};

// Whether a slot of the report's layers holds a layer of this report. Every layer the
// report gave counts, also a third one that the simulator is not given (it gets two
// layers at most without a thunderstorm): the pilot's category is that of the report.
// A slot that this report did not fill has no coverage: the decoder empties all three
// after each station's block.
bool IsDecodedLayer(const CloudLayer& layer);

// Read from the report as decoded (after its layers are completed, as it is written).
SkyReading ReadSky(const DecodedReport& report);

// The worse of the visibility's and the ceiling's category: LIFR below 500 ft or 1 SM,
// IFR below 1000 ft or 3 SM, MVFR up to 3000 ft or 5 SM, VFR above. A report that tells
// neither the visibility nor any ceiling has no category.
FlightCategory CategoryOf(const SkyReading& sky);
FlightCategory CategoryOf(const DecodedReport& report);

std::string_view CategoryName(FlightCategory category);  // "VFR", ..., "unknown"

}  // namespace nubis
