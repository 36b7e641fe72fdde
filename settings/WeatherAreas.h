#pragma once
// The table of named weather areas: slots 1..areaCount sorted by name, slot 0 the
// exchange slot of the sort; the selected area and the area being edited.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dos/MessageSink.h"
#include "settings/Settings.h"
#include "settings/WeatherArea.h"
#include "text/Text.h"

namespace nubis {

// The area as shown and edited in the area dialog.
struct CurrentArea {
  std::int16_t advLatitude = 0;   // index of the chosen radio button
  std::int16_t advLongitude = 0;
  Text<4> fromIcao;
  Text<9> fromLatitude;
  Text<9> fromLongitude;
  Text<4> toIcao;
  Text<9> toLatitude;
  Text<9> toLongitude;
  Text<5> width;
  Text<9> name;  // the "Save as" field
  std::int16_t options = 0;  // check-box bits
};

struct AreaSelection {
  std::int16_t areaIndex = 0;  // 0 while none is selected
  CurrentArea currentArea;
};

// The built-in area a first start offers: the whole world along the prime meridian.
WeatherArea WorldArea();

// The name of area n, empty past the last one.
Str AreaName(const AppSettings& settings, int n);

// Copies area n into the area being edited; the ICAO codes lose surrounding blanks.
void LoadCurrentArea(const AppSettings& settings, int n, CurrentArea& current);

// Stores an area by name: replaces every area of that name, or adds one, then sorts the
// table. `areaIndex` goes on naming the area it named before the sort. A name that is
// empty or holds blanks, or a new name into a full table, is refused with a message and
// nothing is stored. Returns true when the area was stored.
bool StoreArea(AppSettings& settings, const WeatherArea& values, std::int16_t& areaIndex,
               MessageSink& messages);

// The widest area a run takes, in nautical miles: the most the area test measures. An
// area over the whole globe needs about 24,200 in its measure, where a minute of arc of
// longitude counts a mile at every latitude.
inline constexpr double kMaxAreaWidth = 32767;

// Why an area's numbers cannot be run, or nothing: each position a hemisphere letter
// and a number (latitudes 0 to 90, longitudes 0 to 180, as ValidLatitude and
// ValidLongitude have them), the width a number of 0 to kMaxAreaWidth nautical miles.
std::optional<std::string> AreaNumbersProblem(const WeatherArea& area);

// Removes area n; the areas after it move up one place. `areaIndex` goes on naming the
// area it named, and becomes 0 when that was area n. Returns false (nothing removed)
// for a number that names no area.
bool DeleteArea(AppSettings& settings, int n, std::int16_t& areaIndex);

bool ValidLatitude(std::string_view text);
bool ValidLongitude(std::string_view text);

}  // namespace nubis
