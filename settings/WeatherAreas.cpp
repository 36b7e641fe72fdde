/*
 * Keeps the table of weather areas in the settings sorted by name and checks the numbers an area
 * holds. The table is counted from 1, and slot 0 is scratch space for swaps. Storing writes by
 * name and then sorts the whole table, while deleting shifts the later areas down and so needs no
 * sort. Both take the caller's selected index by reference and correct it as areas move. The
 * number check is separate from storing, and the settings reader uses it to decide which lines
 * enter the table.
 */
#include "settings/WeatherAreas.h"

#include "text/TextUtil.h"

namespace nubis {

namespace {

// A hemisphere letter, then a number from 0 to the limit.
bool ValidPosition(std::string_view text, char plus, char minus, double limit) {
  // The first character must be the capital hemisphere letter, and up to eight more are read as
  // the number. "N47.28" gives 47.28 and passes a limit of 90, while "N999.99" fails it.
  const Str t = SubText(text, 1, 9);
  if (t.empty() || (t[0] != plus && t[0] != minus)) return false;
  const Str rest = Trim(SubText(t, 2, 8), 'T', ' ');
  if (!IsNumeric(rest)) return false;
  const double value = TextToReal(rest);
  return value >= 0 && value <= limit;
}

// Swaps through slot 0, overwriting what it held. An index of 0, meaning no selection, matches
// neither slot and stays 0.
void Exchange(AppSettings& settings, int k, int j, std::int16_t& areaIndex) {
  settings.areas[0] = settings.areas[k];
  settings.areas[k] = settings.areas[j];
  settings.areas[j] = settings.areas[0];
  if (areaIndex == k) {
    areaIndex = static_cast<std::int16_t>(j);
  } else if (areaIndex == j) {
    areaIndex = static_cast<std::int16_t>(k);
  }
}

}  // namespace

WeatherArea WorldArea() {
  WeatherArea world;
  world.name = "WORLD";
  world.advLatitude = 0;
  world.advLongitude = 0;
  // Sets both option bits, standalone run and sound check.
  world.options = 3;
  world.fromLatitude = "N90.00";
  world.fromLongitude = "W000.00";
  world.toLatitude = "S90.00";
  world.toLongitude = "W000.00";
  world.width = "1000";
  return world;
}

Str AreaName(const AppSettings& settings, int n) {
  // The bound is the table size, not the count: slots past the last area are blank after loading
  // and after a delete, so their names come back empty.
  if (n < 1 || n > kMaxAreas) return Str();
  return settings.areas[n].name;
}

void LoadCurrentArea(const AppSettings& settings, int n, CurrentArea& current) {
  if (n < 0 || n > kMaxAreas) return;
  const WeatherArea& a = settings.areas[n];
  current.name = a.name;
  current.advLatitude = a.advLatitude;
  current.advLongitude = a.advLongitude;
  current.options = a.options;
  current.fromLatitude = a.fromLatitude;
  current.fromLongitude = a.fromLongitude;
  current.toLatitude = a.toLatitude;
  current.toLongitude = a.toLongitude;
  current.width = a.width;
  // Codes parsed from the settings file are cut from fixed columns and can carry blanks.
  current.fromIcao = Trim(a.fromIcao, 'B', ' ');
  current.toIcao = Trim(a.toIcao, 'B', ' ');
}

bool StoreArea(AppSettings& settings, const WeatherArea& values, std::int16_t& areaIndex,
               MessageSink& messages) {
  const std::string_view name = values.name;
  // The settings file could not read such a name back, and an empty one would end the
  // list of areas in the chooser.
  if (name.empty() || name.find(' ') != std::string_view::npos) {
    messages.ShowError("An area name must not be empty\ror hold blanks.", "Area not saved");
    return false;
  }

  bool matched = false;
  // No early exit, since the settings reader does not reject repeated names.
  for (int i = 1; i <= settings.areaCount; ++i) {
    WeatherArea& a = settings.areas[i];
    if (a.name.view() != name) continue;
    a = values;
    a.fromIcao = Trim(values.fromIcao, 'B', ' ');
    a.toIcao = Trim(values.toIcao, 'B', ' ');
    matched = true;
  }
  if (!matched) {
    if (settings.areaCount >= kMaxAreas) {
      messages.ShowError("The table holds 100 areas.\rSave under the name of an area to replace.",
                         "Area not saved");
      return false;
    }
    ++settings.areaCount;
    WeatherArea& a = settings.areas[settings.areaCount];
    a = values;
    a.fromIcao = Trim(values.fromIcao, 'B', ' ');
    a.toIcao = Trim(values.toIcao, 'B', ' ');
  }

  // Each pass leaves the greatest name of slots 1 to k in slot k. With C, A, B the first pass
  // gives B, A, C and the second A, B, C.
  for (int k = settings.areaCount; k >= 1; --k) {
    for (int j = 1; j <= k; ++j) {
      if (settings.areas[k].name < settings.areas[j].name) Exchange(settings, k, j, areaIndex);
    }
  }
  return true;
}

std::optional<std::string> AreaNumbersProblem(const WeatherArea& area) {
  struct Position {
    const char* what;
    std::string_view text;
    bool latitude;
  };
  const Position positions[] = {{"from latitude", area.fromLatitude.view(), true},
                                {"from longitude", area.fromLongitude.view(), false},
                                {"to latitude", area.toLatitude.view(), true},
                                {"to longitude", area.toLongitude.view(), false}};
  for (const Position& p : positions) {
    if (p.latitude ? ValidLatitude(p.text) : ValidLongitude(p.text)) continue;
    return std::string(p.what) + " \"" + std::string(p.text) + "\" is not " +
           (p.latitude ? "N or S and 0 to 90" : "E or W and 0 to 180");
  }
  const Str width = Trim(area.width, 'B', ' ');
  if (!IsNumeric(width) || TextToReal(width) < 0 || TextToReal(width) > kMaxAreaWidth) {
    // The limit is written out in this text, so it must change together with kMaxAreaWidth.
    return "width \"" + std::string(width.view()) + "\" is not 0 to 32767 NM";
  }
  return std::nullopt;
}

bool DeleteArea(AppSettings& settings, int n, std::int16_t& areaIndex) {
  if (n < 1 || n > settings.areaCount) return false;
  // With five areas and n = 2, slots 3 to 5 move to 2 to 4 and slot 5 is blanked. A selection of 4
  // becomes 3.
  for (int i = n; i < settings.areaCount; ++i) settings.areas[i] = settings.areas[i + 1];
  settings.areas[settings.areaCount] = WeatherArea{};
  --settings.areaCount;
  if (areaIndex == n) {
    areaIndex = 0;
  } else if (areaIndex > n) {
    --areaIndex;
  }
  return true;
}

bool ValidLatitude(std::string_view text) { return ValidPosition(text, 'N', 'S', 90); }
bool ValidLongitude(std::string_view text) { return ValidPosition(text, 'E', 'W', 180); }

}  // namespace nubis
