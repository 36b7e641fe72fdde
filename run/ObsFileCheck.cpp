#include "run/ObsFileCheck.h"

#include <string>

#include "dos/IoError.h"
#include "dos/TextFile.h"
#include "run/RunDriver.h"

namespace nubis {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

std::size_t FindStationAndTime(std::string_view text, std::size_t from) {
  // Every time group ends in "Z", and most reports hold no other: look from there back.
  for (std::size_t z = text.find('Z', from); z != std::string_view::npos;
       z = text.find('Z', z + 1)) {
    if (z < 11 || (z + 1 < text.size() && !IsBlank(text[z + 1]))) continue;
    bool digits = true;
    for (std::size_t k = z - 6; k < z && digits; ++k) digits = IsDigit(text[k]);
    if (!digits || !IsBlank(text[z - 7])) continue;
    std::size_t end = z - 7;
    while (end > 0 && IsBlank(text[end - 1])) --end;
    if (end < 4) continue;
    const std::size_t code = end - 4;
    if (code < from || (code > 0 && !IsBlank(text[code - 1])) || !IsCapital(text[code])) continue;
    bool alphanumeric = true;
    for (std::size_t k = code + 1; k < end && alphanumeric; ++k) {
      alphanumeric = IsCapital(text[k]) || IsDigit(text[k]);
    }
    if (alphanumeric) return code;
  }
  return std::string_view::npos;
}

bool RunsIntoNext(std::string_view report) {
  const std::size_t own = FindStationAndTime(report);
  if (own == std::string_view::npos) return false;
  // The own pair is at least "CCCC DDHHMMZ": the next can begin after it only.
  return FindStationAndTime(report, own + 12) != std::string_view::npos;
}

std::string RunOnReportsText(std::int32_t count, std::int32_t firstLine,
                             std::string_view fileName) {
  const bool one = count == 1;
  return std::to_string(count) + (one ? " report of " : " reports of ") + std::string(fileName) +
         (one ? " seems" : " seem") + " to run into the next: no \"=\" ends " +
         (one ? "it (at line " : "them (first at line ") + std::to_string(firstLine) + ")";
}

std::string ControlLinesText(std::int32_t count, std::int32_t firstLine,
                             std::string_view fileName) {
  const bool one = count == 1;
  return std::to_string(count) + (one ? " line of " : " lines of ") + std::string(fileName) +
         (one ? " holds" : " hold") + " control characters, read as blanks: " +
         (one ? "line " : "the first is line ") + std::to_string(firstLine);
}

bool HoldsNoEndedReport(std::string_view obsFileName) {
  dos::TextFile file;
  if (file.OpenRead(obsFileName) != dos::kOk) return false;
  bool text = false;
  std::string spare;
  while (!file.AtEnd()) {
    std::string_view line;
    if (file.ReadLineView(line, kObsLineLength, spare) != dos::kOk) return false;
    if (line.find('=') != std::string_view::npos) return false;
    if (line.find_first_not_of(" \t\r") != std::string_view::npos) text = true;
  }
  return text;
}

std::string NoEndedReportText(std::string_view fileName) {
  return "No report in " + std::string(fileName) +
         " ends with \"=\":\r"
         "it looks like a download of today's reports.\r"
         "Convert it into an observation file first:\r"
         "nubis-obs convert " +
         std::string(fileName);
}

}  // namespace nubis
