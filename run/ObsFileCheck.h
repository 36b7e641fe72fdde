#pragma once
// What an observation file looks like before and after a run reads it: a file that is
// no text, one in which no report is ended (what the feeds give today: one report a
// line, no "="), and reports that run into the next one because their "=" is missing.
// Both programs say so instead of staying silent or writing nothing useful.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nubis {

// The form that begins every report, wherever it stands: a station code as a word (a
// capital letter and three capitals or digits, no letter or digit on either side),
// then, after blanks, its time group DDHHMMZ, likewise a word of its own. The position of the first code at or after `from`, or npos.
std::size_t FindStationAndTime(std::string_view text, std::size_t from = 0);

// True when a report as joined from its lines holds a second station code with its
// time after its own time group: the report runs into the next.
bool RunsIntoNext(std::string_view report);

// "3 reports of FILE seem to run into the next: no "=" ends them (first at line 12)".
std::string RunOnReportsText(std::int32_t count, std::int32_t firstLine,
                             std::string_view fileName);
inline constexpr std::string_view kRunOnReportsTitle = "Reports run together";

// "2 lines of FILE held control characters, read as blanks (first at line 12)".
std::string ControlLinesText(std::int32_t count, std::int32_t firstLine,
                             std::string_view fileName);
inline constexpr std::string_view kControlLinesTitle = "Control characters";

// True when the file can be read but is no text: of the characters the run reads at its
// start, one in a hundred or more is a NUL, or most are no printing characters of
// ASCII (controls other than tab, line and page ends; bytes from 7Fh up). A file that
// cannot be opened is left to the run, and so is a pipe, which only the run may read.
bool IsNoText(std::string_view obsFileName);

// The message about `fileName`, lines separated by carriage returns.
std::string NoTextText(std::string_view fileName);
inline constexpr std::string_view kNoTextTitle = "Not a text file";

// True when the file can be read and holds text, but not one line with "=" among the
// characters the run reads of it, while some line holds a station code with its time
// group: the reports of a list that nubis-obs convert reads (every form it reads gives
// each report so). A file that cannot be opened, and a pipe, are left alone.
bool HoldsNoEndedReport(std::string_view obsFileName);

// The message about `fileName`, lines separated by carriage returns (a box's lines; a
// console prints each on its own line).
std::string NoEndedReportText(std::string_view fileName);
inline constexpr std::string_view kNoEndedReportTitle = "Not an observation file";

}  // namespace nubis
