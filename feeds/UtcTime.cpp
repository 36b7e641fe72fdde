#include "feeds/UtcTime.h"

#include <chrono>

namespace nubis::feeds {

namespace {

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  // Checked before any character is read, so callers may ask for digits past the end and get
  // false.
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool Valid(const UtcTime& t) {
  return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) &&
         t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59;
}

}  // namespace

std::int64_t UtcTime::Minutes() const {
  using namespace std::chrono;
  const sys_days d = year_month_day{std::chrono::year{year},
                                    std::chrono::month{static_cast<unsigned>(month)},
                                    std::chrono::day{static_cast<unsigned>(day)}};
  return static_cast<std::int64_t>(d.time_since_epoch().count()) * 1440 + hour * 60 + minute;
}

int DaysInMonth(int year, int month) {
  using namespace std::chrono;
  if (month < 1 || month > 12) return 0;
  const year_month_day_last last{std::chrono::year{year},
                                 month_day_last{std::chrono::month{static_cast<unsigned>(month)}}};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

UtcTime FromUnixSeconds(std::int64_t seconds) {
  using namespace std::chrono;
  // Division in C++ cuts towards zero, so negative values are shifted first to round down. For -1
  // second: -60 / 60 is minute -1, then -1440 / 1440 is day -1, and rest is 1439, giving
  // 1969-12-31 23:59.
  const std::int64_t minutes = (seconds >= 0 ? seconds : seconds - 59) / 60;
  const std::int64_t days = (minutes >= 0 ? minutes : minutes - 1439) / 1440;
  const std::int64_t rest = minutes - days * 1440;
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  UtcTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hour = static_cast<int>(rest / 60);
  t.minute = static_cast<int>(rest % 60);
  return t;
}

UtcTime UtcNow() {
  using namespace std::chrono;
  return FromUnixSeconds(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

std::optional<UtcTime> ParseTime(std::string_view text) {
  UtcTime t;
  // Sixteen characters reach to the end of the minutes, so the fixed places below can be read
  // without further checks.
  if (text.size() < 16) return std::nullopt;
  const char dateSep = text[4];
  if ((dateSep != '-' && dateSep != '/') || text[7] != dateSep) return std::nullopt;
  if (text[10] != 'T' && text[10] != ' ') return std::nullopt;
  if (text[13] != ':') return std::nullopt;
  if (!Digits(text, 0, 4, t.year) || !Digits(text, 5, 2, t.month) || !Digits(text, 8, 2, t.day) ||
      !Digits(text, 11, 2, t.hour) || !Digits(text, 14, 2, t.minute)) {
    return std::nullopt;
  }
  // What may follow: seconds, a fraction, a "Z"; no other zone is given by the feeds.
  std::string_view rest = text.substr(16);
  int seconds = 0;
  if (!rest.empty() && rest[0] == ':') {
    // The seconds must be digits but are then dropped, as UtcTime is filled only to the minute.
    if (!Digits(rest, 1, 2, seconds)) return std::nullopt;
    rest = rest.substr(3);
    if (!rest.empty() && rest[0] == '.') {
      std::size_t i = 1;
      while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') ++i;
      rest = rest.substr(i);
    }
  }
  if (rest == "Z" || rest == "+00:00") rest = {};
  // Whatever is left over rejects the text: "+02:00" gives no time rather than one that is two
  // hours off.
  if (!rest.empty() || !Valid(t)) return std::nullopt;
  return t;
}

std::optional<UtcTime> ResolveDayTime(std::string_view group, const UtcTime& reference) {
  if (group.size() != 7 || group[6] != 'Z') return std::nullopt;
  UtcTime t;
  if (!Digits(group, 0, 2, t.day) || !Digits(group, 2, 2, t.hour) ||
      !Digits(group, 4, 2, t.minute)) {
    return std::nullopt;
  }
  if (t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59) return std::nullopt;
  // A report is at most an hour ahead of the clock: a later time of the clock's own
  // day is a month old (a station that stopped reporting), and taken as the newest it
  // would make every report of the last hours too old for the age limit.
  const std::int64_t latest = reference.Minutes() + 60;
  int year = reference.year;
  int month = reference.month;
  // A month after the reference's (a report just after midnight of the month's end
  // while the clock is a little behind), then backwards; a day 31 finds its month
  // within a few.
  if (++month > 12) {
    month = 1;
    ++year;
  }
  for (int tries = 0; tries < 14; ++tries) {
    t.year = year;
    t.month = month;
    if (t.day <= DaysInMonth(year, month) && t.Minutes() <= latest) return t;
    if (--month < 1) {
      month = 12;
      --year;
    }
  }
  return std::nullopt;
}

}  // namespace nubis::feeds
