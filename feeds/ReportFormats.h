#pragma once
// The forms in which today's sources give weather reports, recognised by their content,
// and the reports read out of each. What a report says is not looked at here beyond
// what tells a report from other text (Report.h).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "feeds/UtcTime.h"

namespace nubis::feeds {

enum class Format {
  kObservation,  // bulletins behind "##" lines, reports ended by "=": read as it is
  kNoaa,         // NOAA cycle and station files: a date line, then the report
  kPlain,        // one report per line, with or without METAR/SPECI and "="
  kCsv,          // the data service's CSV: a raw_text (or rawOb) column
  kXml,          // the data service's XML: raw_text elements
  kJson,         // the data service's JSON: objects with rawOb
};

std::string_view FormatName(Format format);
std::optional<Format> FormatFromName(std::string_view name);

// The format the text looks like. A text that has none of the marks of the others is
// taken as a plain list; whether it holds reports shows when it is read.
Format DetectFormat(std::string_view text);

struct SourceReport {
  std::string text;             // the report on one line, as the source gave it
  std::optional<UtcTime> time;  // the observation time the source gives beside it
};

// What an input may be at most: a larger file or answer is refused whole, a longer
// line (or CSV record) is skipped and counted, and JSON nested deeper is refused.
inline constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxLineBytes = std::size_t{64} << 10;
inline constexpr int kMaxJsonDepth = 64;

struct ReadResult {
  std::vector<SourceReport> reports;
  int unreadable = 0;  // lines or entries that hold no report
  int longLines = 0;   // lines longer than kMaxLineBytes, skipped
  std::string error;   // set when the text cannot be read in the format at all
};

// The reports of a text in a format. Every SourceReport holds text that may be a report;
// ReadReport (Report.h) decides.
ReadResult ReadReports(std::string_view text, Format format);

// The same, each report handed to `sink` as soon as it is read, so that a large input
// is never held twice; the result holds the counts and the error, no reports. On an
// error some reports may have been handed over already.
using ReportSink = std::function<void(SourceReport&&)>;
ReadResult ReadReports(std::string_view text, Format format, const ReportSink& sink);

}  // namespace nubis::feeds
