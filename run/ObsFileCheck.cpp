/*
 * Reads an observation file line by line until a "=" shows that some report is ended, and words
 * the message for a file that has none.
 */
#include "run/ObsFileCheck.h"

#include <string>

#include "dos/IoError.h"
#include "dos/TextFile.h"
#include "run/RunDriver.h"

namespace nubis {

bool HoldsNoEndedReport(std::string_view obsFileName) {
  dos::TextFile file;
  if (file.OpenRead(obsFileName) != dos::kOk) return false;
  bool text = false;
  std::string spare;
  while (!file.AtEnd()) {
    std::string_view line;
    // A read error gives false, so no verdict rests on half a file.
    if (file.ReadLineView(line, kObsLineLength, spare) != dos::kOk) return false;
    if (line.find('=') != std::string_view::npos) return false;
    // Blank lines don't count as text, so an empty file gives false too.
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
