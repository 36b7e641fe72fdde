#pragma once
// One weather report as an observation file holds it: the station, the text from the
// station group on, in capitals with single blanks, and its observation time.

#include <optional>
#include <string>
#include <string_view>

#include "feeds/UtcTime.h"

namespace nubis::feeds {

struct Report {
  std::string station;  // four characters
  std::string text;     // from the station group on, without a final "="
  std::string timeGroup;  // "221020Z", empty when the report has none
  bool nil = false;     // "LSZH 221020Z NIL": a report that holds no weather
  // A forecast, no observation: "TAF" before the station group, or a period of
  // validity ("2212/2318") after the time group, as a TAF gives it.
  bool forecast = false;
};

// The report in `text`, or nothing when the text holds none. Words before the station
// group (METAR, SPECI, COR, a bulletin heading) are dropped; the report must begin with
// a station group followed by its time group, or hold a wind group when the time is
// missing, so that a line of other text is not taken for one.
std::optional<Report> ReadReport(std::string_view text);

// True for a line that begins a report (after METAR/SPECI/COR): a station group and its
// time group.
bool BeginsReport(std::string_view line);

// The control characters of a text that a report's words leave out as blanks: C0
// controls but tab, CR and LF (the blanks of a line and its end), DEL, and C1 controls
// in UTF-8 (U+0080-U+009F).
int CountControls(std::string_view text);

bool IsStationCode(std::string_view word);
bool IsTimeGroup(std::string_view word);

}  // namespace nubis::feeds
