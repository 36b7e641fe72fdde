#pragma once
// An observation file in which no report is ended: what the feeds give today (one report
// a line, no "=") read as it is gives the run a single dropped report and an empty
// listing. Both programs say so instead of staying silent.

#include <string>
#include <string_view>

namespace nubis {

// True when the file can be read and holds text, but not one line with "=" among the
// characters the run reads of it. A file that cannot be opened is left to the run.
bool HoldsNoEndedReport(std::string_view obsFileName);

// The message about `fileName`, lines separated by carriage returns (a box's lines; a
// console prints each on its own line).
std::string NoEndedReportText(std::string_view fileName);
inline constexpr std::string_view kNoEndedReportTitle = "Not an observation file";

}  // namespace nubis
