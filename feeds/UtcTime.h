#pragma once
// Times of observation in UTC, to the minute: what the feeds give beside a report (a
// date line, an ISO time, seconds since 1970) and what a report's own day-hour-minute
// group means once a month and year are found for it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace nubis::feeds {

struct UtcTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;

  // Minutes since 1970-01-01 00:00, for ordering and differences.
  std::int64_t Minutes() const;
  auto operator<=>(const UtcTime&) const = default;
};

int DaysInMonth(int year, int month);
UtcTime FromUnixSeconds(std::int64_t seconds);
// The computer's clock, in UTC.
UtcTime UtcNow();

// "YYYY-MM-DDTHH:MM[:SS[.fff]][Z]" or with a blank instead of the "T"; also the
// "YYYY/MM/DD HH:MM" date lines of the NOAA files. Nothing else.
std::optional<UtcTime> ParseTime(std::string_view text);

// The day-hour-minute group of a report ("221020Z") as a time: the latest one with that
// day of the month that is not more than a day after `reference` (a clock may be a
// little behind the reports). Empty for a group that is no such time.
std::optional<UtcTime> ResolveDayTime(std::string_view group, const UtcTime& reference);

}  // namespace nubis::feeds
