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
  // The area lines the table did not take (their numbers out of range, or beyond its
  // 100 areas), as they were read: a save writes them back after the table's areas, so
  // that the file loses none of them.
  std::vector<std::string> untakenAreaLines;
};

// What the loader could not take from the settings file as it stands, each told by
// its line (counted from 1).
struct SettingsNotes {
  // Area lines with control characters, read with blanks in their place.
  std::int32_t controlLines = 0;
  std::int32_t firstControlLine = 0;
  // Area lines left out for their numbers; the first few of them described.
  std::int32_t refusedCount = 0;
  std::vector<std::string> refused;  // "line 7: FAR, from latitude N999.99 is not ..."
  // Area lines beyond the table's 100.
  std::int32_t beyondTable = 0;
  std::int32_t firstBeyondLine = 0;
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
// Returns false when the file held no directory lines (the defaults are then set). An
// area line's control characters are read as blanks; an area whose positions or width
// are out of range (AreaNumbersProblem) is not taken into the table, nor is one beyond
// its 100 areas: both are kept in `untakenAreaLines`, and told in `notes` when given.
bool ReadSettingsLines(AppSettings& settings, const std::vector<std::string_view>& lines,
                       SettingsNotes* notes = nullptr);

// The text of a warning about `notes`, lines separated by carriage returns; empty when
// there is nothing to tell.
std::string SettingsNotesText(const SettingsNotes& notes);

// One area line as read, and as written.
WeatherArea ParseAreaLine(std::string_view line);
Str AreaLine(const WeatherArea& area);

}  // namespace nubis
