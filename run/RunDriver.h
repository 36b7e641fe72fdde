#pragma once
// The weather run: one pass over the observation file that writes the adventure source
// and the listing, with a progress box while it goes and a statistics box at the end.

#include <string>
#include <string_view>

#include "context/Run.h"

namespace nubis {

// Observation lines are read up to this many characters.
inline constexpr std::size_t kObsLineLength = 80;

// The run itself, in the current directory (the start directory, which receives
// NUBIS.RPT). Any file error ends the program.
void RunWeather(Run& run, const RunParameters& parameters);

// The run state from the parameters: options, hemisphere signs, area texts, counters.
void StartRun(Run& run);

// Whether an area's option byte asks for a standalone run: 1, 3, 5 and 7 do (bit 2 has
// no effect, and other values set nothing). The output directory follows from it.
bool StandaloneOption(std::uint8_t runOptions);

// Clears the per-report flags of the decoded report.
void ResetReportFlags(Run& run);

// The report that begins with `first` (already upper-cased): lines are read and joined
// until one holds "="; a report that the end of the file cuts off is dropped (empty).
Str JoinReport(Run& run, std::string_view first);

// The texts of the progress box and of the final statistics box.
std::string ProgressText(const Run& run);
std::string FinalText(const Run& run);

}  // namespace nubis
