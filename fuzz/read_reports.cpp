// Fuzz target: any bytes as a file of today's reports, read in every format and in the
// one its content suggests, and laid out as an observation file. Whatever the input,
// the file must be what the run reads: "##DDHH00" headers, lines of at most 69
// characters, one "=" at the end of each kept report, and the counts must add up.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "feeds/Csv.h"
#include "feeds/ObservationFile.h"
#include "feeds/Report.h"
#include "feeds/ReportFormats.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace nubis::feeds;

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsHeader(const std::string& line) {
  if (line.size() != 8 || !line.starts_with("##") || !line.ends_with("00")) return false;
  for (std::size_t i = 2; i < 8; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
  }
  return true;
}

void Layout(std::string_view text, Format format, bool keepAll) {
  const ReadResult read = ReadReports(text, format);
  ObservationFile obs(UtcTime{2026, 12, 1, 2, 10}, keepAll);
  obs.Add("input", format, read);
  const std::vector<std::string> lines = obs.Lines();
  const InputCounts& c = obs.counts().front();
  Require(c.read == c.kept + c.duplicates + c.tooOld);
  // A forecast is found but no report of the file.
  Require(c.read + c.unreadable + c.forecasts >= static_cast<int>(read.reports.size()));
  int ended = 0;
  int headers = 0;
  for (const std::string& line : lines) {
    Require(line.size() <= kMaxObsLineLength);
    if (line.starts_with("##")) {
      Require(IsHeader(line));
      ++headers;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) {
      Require(equals + 1 == line.size());
      ++ended;
    }
    for (char ch : line) Require(static_cast<unsigned char>(ch) >= ' ' && ch != 0x7F);
  }
  Require(ended == c.kept);
  Require(headers <= obs.bulletins());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = nubis::fuzz::AsText(data, size);
  for (Format f : {Format::kObservation, Format::kNoaa, Format::kPlain, Format::kCsv,
                   Format::kXml, Format::kJson}) {
    Layout(text, f, false);
  }
  Layout(text, DetectFormat(text), true);
  const CsvResult csv = ParseCsv(text);
  if (csv.error.empty()) {
    for (const CsvRecord& r : csv.records) Require(!r.fields.empty() && r.line >= 1);
  }
  return 0;
}
