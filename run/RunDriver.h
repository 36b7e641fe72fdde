#pragma once
// The weather run: one pass over the observation file that writes the adventure source
// and the listing, with a progress box while it goes and a statistics box at the end.

#include <string>
#include <string_view>

#include "context/Run.h"

namespace nubis {

// Observation lines are read up to this many characters.
inline constexpr std::size_t kObsLineLength = 80;

enum class RunResult {
  kWritten,         // the new adventure and listing are in place, the older ones moved
  kNothingWritten,  // no station block: every file is as it was before the run
  kNoText,          // the observation file is no text (IsNoText): refused, nothing read
};

// The run itself, in the current directory (the start directory, which receives
// NUBIS.RPT). Any file error ends the program. A run that writes no station block puts
// nothing in place: an adventure without a station would only push a good one out of
// the generations kept. A file that is no text is refused before anything is written.
RunResult RunWeather(Run& run, const RunParameters& parameters);

// Why a run wrote nothing, for `fileName` (the observation file as the user knows it):
// "no report of a station of the area ZURICH in OBS/X.OBS", and the counts
// ("12 reports read, 12 excluded: not in ICAO.DAT or outside the area").
std::string NothingWrittenReason(const Run& run, std::string_view fileName);
std::string NothingWrittenCounts(const Run& run);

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
