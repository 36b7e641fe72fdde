#include "run/ObsFileCheck.h"

#include <string>

#include "dos/FileSystem.h"
#include "dos/IoError.h"
#include "dos/TextFile.h"
#include "run/RunDriver.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsAlphanumeric(char c) {
  return IsDigit(c) || IsCapital(c) || (c >= 'a' && c <= 'z');
}

// Observations from a pipe are read once, by the run: nobody else looks at them.
bool OpenToLookAt(dos::TextFile& file, std::string_view obsFileName) {
  return dos::IsRegularFile(obsFileName) && file.OpenRead(obsFileName) == dos::kOk;
}

}  // namespace

std::size_t FindStationAndTime(std::string_view text, std::size_t from) {
  // Every time group ends in "Z", and most reports hold no other: look from there back.
  for (std::size_t z = text.find('Z', from); z != std::string_view::npos;
       z = text.find('Z', z + 1)) {
    if (z < 11 || (z + 1 < text.size() && IsAlphanumeric(text[z + 1]))) continue;
    bool digits = true;
    for (std::size_t k = z - 6; k < z && digits; ++k) digits = IsDigit(text[k]);
    if (!digits || !IsBlank(text[z - 7])) continue;
    std::size_t end = z - 7;
    while (end > 0 && IsBlank(text[end - 1])) --end;
    if (end < 4) continue;
    const std::size_t code = end - 4;
    // A word of its own, also where a data file puts it in quotes or between tags.
    if (code < from || (code > 0 && IsAlphanumeric(text[code - 1])) || !IsCapital(text[code])) {
      continue;
    }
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

bool IsNoText(std::string_view obsFileName) {
  // The start of the file tells: binary data is no text from its first bytes on.
  constexpr std::size_t kLookedAt = 64 * 1024;
  dos::TextFile file;
  if (!OpenToLookAt(file, obsFileName)) return false;
  std::size_t bytes = 0;
  std::size_t nuls = 0;
  std::size_t nonPrinting = 0;
  std::string spare;
  while (bytes < kLookedAt && !file.AtEnd()) {
    std::string_view line;
    if (file.ReadLineView(line, kObsLineLength, spare) != dos::kOk) return false;
    ++bytes;  // its line end
    for (const char c : line) {
      const auto b = static_cast<unsigned char>(c);
      ++bytes;
      if (b == 0) ++nuls;
      if ((b < 0x20 && b != '\t' && b != '\r' && b != '\f') || b >= 0x7F) ++nonPrinting;
    }
  }
  if (nuls > 0 && nuls * 100 >= bytes) return true;
  return nonPrinting * 2 > bytes;
}

std::string NoTextText(std::string_view fileName) {
  return std::string(fileName) +
         " is not a text file:\r"
         "it holds NUL bytes, or mostly bytes\r"
         "that are no characters of a text.\r"
         "An observation file is text: reports of the METAR code.";
}

bool HoldsNoEndedReport(std::string_view obsFileName) {
  dos::TextFile file;
  if (!OpenToLookAt(file, obsFileName)) return false;
  // A data file may hold its reports far along a long line; the run reads the first
  // characters of each line only, and only there does an "=" end a report.
  constexpr std::size_t kLookedAtLength = 4096;
  bool reports = false;
  std::string spare;
  std::string upper;
  while (!file.AtEnd()) {
    std::string_view line;
    if (file.ReadLineView(line, kLookedAtLength, spare) != dos::kOk) return false;
    if (line.substr(0, kObsLineLength).find('=') != std::string_view::npos) return false;
    if (!reports) {
      upper.assign(line);
      UpperCaseInPlace(upper);
      reports = FindStationAndTime(upper) != std::string_view::npos;
    }
  }
  return reports;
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
