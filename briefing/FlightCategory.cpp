#include "briefing/FlightCategory.h"

#include <algorithm>

#include "text/TextUtil.h"

namespace nubis {

namespace {

constexpr int kBrokenOktas = 5;
// The decoder puts a layer reported in hundreds of feet at 30 m per hundred: the height
// in feet is the metres x 10 / 3, exactly what the report said.
constexpr int kFeetPerThirtyMetres = 100;
constexpr int kMetresPerHundredFeet = 30;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool DigitsAt(std::string_view text, std::size_t from, std::size_t count) {
  if (text.size() < from + count) return false;
  for (std::size_t i = from; i < from + count; ++i) {
    if (!IsDigit(text[i])) return false;
  }
  return true;
}

// The layer's height above the station, when the group gave one. The current form
// (BKN020) stands at its height plus the station's elevation, a vertical visibility
// (VV002) is the top of a layer from the station up to that height; the older form (7ST004) at its height alone. A layer without a height (the
// decoder drew a base for BKN///) tells no ceiling.
bool HeightAboveStation(const CloudLayer& layer, int elevation, int& metres) {
  const std::string_view g = layer.groupText.view();
  if (g.starts_with("VV") && DigitsAt(g, 2, 3)) {
    // The obscured sky stands on the station and reaches up to the vertical visibility.
    metres = layer.top - elevation;
    return true;
  }
  if (!g.empty() && IsDigit(g[0])) {
    if (!DigitsAt(g, 3, 3)) return false;
    metres = layer.base;
    return true;
  }
  if (!DigitsAt(g, 3, 3)) return false;
  metres = layer.base - elevation;
  return true;
}

}  // namespace

bool IsDecodedLayer(const CloudLayer& layer) {
  return layer.coverage > 0;
}

namespace {

int Rank(FlightCategory c) {
  return static_cast<int>(c);
}

FlightCategory VisibilityCategory(double miles) {
  if (miles < 1) return FlightCategory::kLifr;
  if (miles < 3) return FlightCategory::kIfr;
  if (miles <= 5) return FlightCategory::kMvfr;
  return FlightCategory::kVfr;
}

FlightCategory CeilingCategory(int feet) {
  if (feet < 500) return FlightCategory::kLifr;
  if (feet < 1000) return FlightCategory::kIfr;
  if (feet <= 3000) return FlightCategory::kMvfr;
  return FlightCategory::kVfr;
}

}  // namespace

SkyReading ReadSky(const DecodedReport& report) {
  SkyReading sky;
  if (report.visibilityFound && report.visibilityText == "CAVOK") {
    // Ten kilometres or more and no cloud below 5000 ft: as good as it gets.
    sky.visibilityKnown = true;
    sky.visibilityMiles = 6.2;
    return sky;
  }
  if (report.visibilityFound) {
    double miles = 0;
    sky.visibilityKnown = ReadReal(report.visibilityText, miles);
    sky.visibilityMiles = miles;
  }
  const int elevation = static_cast<int>(TextToInt(report.elevationText));
  for (const CloudLayer& layer : report.cloudLayers) {
    if (!IsDecodedLayer(layer)) continue;
    int metres = 0;
    if (layer.coverage < kBrokenOktas || !HeightAboveStation(layer, elevation, metres)) continue;
    const int feet = std::max(0, metres) * kFeetPerThirtyMetres / kMetresPerHundredFeet;
    if (!sky.ceilingKnown || feet < sky.ceilingFeet) sky.ceilingFeet = feet;
    sky.ceilingKnown = true;
  }
  return sky;
}

FlightCategory CategoryOf(const SkyReading& sky) {
  if (!sky.visibilityKnown && !sky.ceilingKnown) return FlightCategory::kUnknown;
  FlightCategory category = FlightCategory::kVfr;
  if (sky.visibilityKnown) category = VisibilityCategory(sky.visibilityMiles);
  if (sky.ceilingKnown && Rank(CeilingCategory(sky.ceilingFeet)) > Rank(category)) {
    category = CeilingCategory(sky.ceilingFeet);
  }
  return category;
}

FlightCategory CategoryOf(const DecodedReport& report) {
  return CategoryOf(ReadSky(report));
}

std::string_view CategoryName(FlightCategory category) {
  switch (category) {
    case FlightCategory::kVfr:
      return "VFR";
    case FlightCategory::kMvfr:
      return "MVFR";
    case FlightCategory::kIfr:
      return "IFR";
    case FlightCategory::kLifr:
      return "LIFR";
    case FlightCategory::kUnknown:
      break;
  }
  return "unknown";
}

}  // namespace nubis
