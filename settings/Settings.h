#pragma once
// NUBIS06.INI: the three working directories and the named weather areas, in the start
// directory.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "dos/MessageSink.h"
#include "settings/WeatherArea.h"
#include "text/Text.h"

namespace nubis {

inline constexpr int kMaxAreas = 100;

struct AppSettings {
  Text<64> obsInputDir;
  Text<64> advCompilerDir;
  Text<64> flightShopDir;
  // Slots 1..areaCount hold the areas in table order; slot 0 holds no area.
  std::array<WeatherArea, kMaxAreas + 1> areas{};
  std::uint8_t areaCount = 0;
};

// Reads NUBIS06.INI from the current directory: directory lines and area lines. A
// missing file, or one without directory lines, gives the default directories and the
// setup message.
void LoadSettings(AppSettings& settings, MessageSink& messages);

// Fills `settings` from the lines of a settings file, as LoadSettings does after reading.
// Returns false when the file held no directory lines.
bool ReadSettingsLines(AppSettings& settings, const std::vector<std::string_view>& lines);

// One area line as read ("CFG " ...).
WeatherArea ParseAreaLine(std::string_view line);

}  // namespace nubis
