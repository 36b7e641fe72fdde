#pragma once
// NUBIS06.INI: the three working directories and the named weather areas, in the start
// directory.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/MessageSink.h"
#include "settings/WeatherArea.h"
#include "text/Text.h"

namespace nubis {

inline constexpr int kMaxAreas = 100;

// The directories are kept whole, however deep they lie.
struct AppSettings {
  std::string obsInputDir;
  std::string advCompilerDir;
  std::string flightShopDir;
  // Slots 1..areaCount hold the areas in table order; slot 0 holds no area.
  std::array<WeatherArea, kMaxAreas + 1> areas{};
  std::uint8_t areaCount = 0;
};

// Reads NUBIS06.INI from the current directory and checks the three directories,
// offering to create a missing one. A missing file, one without directory lines, or a
// directory that is not there gives the setup message; the program goes on.
void LoadSettings(AppSettings& settings, MessageSink& messages);

// Writes NUBIS06.INI anew in the current directory, through a temporary file renamed
// over it, so that a failed write leaves the old file whole. A failure is fatal.
void SaveSettings(const AppSettings& settings);

// True when the directory exists at the end of the call. A missing one that could be
// made is offered, and made only when the user confirms; one that cannot be made is
// reported as invalid without a question. An empty path counts as existing.
bool CheckDirectory(std::string_view path, MessageSink& messages);

// Fills `settings` from the lines of a settings file, without checking directories.
// Returns false when the file held no directory lines (the defaults are then set).
bool ReadSettingsLines(AppSettings& settings, const std::vector<std::string_view>& lines);

// One area line as read, and as written.
WeatherArea ParseAreaLine(std::string_view line);
Str AreaLine(const WeatherArea& area);

}  // namespace nubis
