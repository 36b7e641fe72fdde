#pragma once
// The report decoder: finds a report's station group, lets the station selection decide
// whether the station is written, hands the remaining groups in order to the group
// decoders, builds the report's listing line, and has the adventure writer emit the
// station's block.

#include <string_view>

#include "context/Run.h"

namespace nubis {

// The current group is held to this many characters.
inline constexpr std::size_t kGroupLength = 20;

// Decodes one report (at most 255 characters, its "=" removed) into run.report.
void DecodeReport(Run& run, std::string_view line);

// True for a group of the form dddVddd (a variable wind sector).
bool IsVariableDirectionGroup(std::string_view group);

}  // namespace nubis
