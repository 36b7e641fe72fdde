#include "run/ReportFilter.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "decode/GroupForm.h"
#include "decode/StationDirectory.h"
#include "decode/StationSelection.h"
#include "dos/Break.h"
#include "run/ObsFileCheck.h"
#include "run/RunDriver.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

// A report of more lines than this is left for the plain way.
constexpr std::size_t kMostLines = 8;

bool SixDigits(std::string_view text) {
  if (text.size() != 6) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// How many times the letter Z, in either case, stands in a report: a report runs into
// the next (RunsIntoNext) only when it holds a time group, which ends in Z, after its
// own.
struct Zs {
  unsigned count = 0;

  // `found`: one bit for each Z of a stretch of the line.
  void Add(unsigned found) {
    for (; found != 0; found &= found - 1) ++count;  // rare: mostly none, else one or two
  }
};

// The first byte from `p` on that is a control character (CR and LF among them) or DEL,
// or `end`: in one scan, the end of the line and whether the line holds anything the
// plain way treats apart. The Zs before it are added to `zs`.
const char* FindControl(const char* p, const char* end, Zs& zs) {
#if defined(__SSE2__)
  const __m128i lastControl = _mm_set1_epi8(0x1F);
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i smallLetterBit = _mm_set1_epi8(0x20);
  const __m128i smallZ = _mm_set1_epi8('z');
  while (end - p >= 16) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Unsigned: a byte is at most 1Fh when the smaller of it and 1Fh is the byte.
    const __m128i control = _mm_or_si128(
        _mm_cmpeq_epi8(_mm_min_epu8(chars, lastControl), chars), _mm_cmpeq_epi8(chars, del));
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(control));
    // Z and z, and no other byte, become z with the bit of small letters set.
    const auto z = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(chars, smallLetterBit), smallZ)));
    if (found != 0) {
      zs.Add(z & ((found & (0u - found)) - 1));
      return p + __builtin_ctz(found);
    }
    zs.Add(z);
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c <= 0x1F || c == 0x7F) return p;
    zs.Add((c | 0x20) == 'z' ? 1u : 0u);
  }
  return end;
}

// The line at `p` as the run reads it, when it lies whole before `end`, ends in LF or
// CR LF, holds no other control character and no more than 80 characters: `line` the
// line without its end, `taken` the bytes with it. False for any other line.
inline bool PlainLine(const char* p, const char* end, std::string_view& line, std::size_t& taken,
                      Zs& zs) {
  const char* stop = FindControl(p, end, zs);
  if (stop == end) return false;
  const auto length = static_cast<std::size_t>(stop - p);
  if (length > kObsLineLength) return false;
  if (*stop == '\n') {
    taken = length + 1;
  } else if (*stop == '\r' && stop + 1 < end && stop[1] == '\n') {
    taken = length + 2;
  } else {
    return false;
  }
  line = std::string_view(p, length);
  return true;
}

bool HoldsEnd(std::string_view line) {
  return !line.empty() &&
         (line.back() == '=' || std::memchr(line.data(), '=', line.size()) != nullptr);
}

// The groups of a report made of the trimmed parts of its lines, as the decoder's Words
// finds them in the lines joined by blanks.
struct Parts {
  // Not string_views, which would be cleared for every report: only the first `count`
  // of each are ever read.
  const char* data[kMostLines];
  std::size_t size[kMostLines];
  std::size_t count = 0;

  void Add(std::string_view part) {
    data[count] = part.data();
    size[count] = part.size();
    ++count;
  }
  std::string_view operator[](std::size_t k) const { return std::string_view(data[k], size[k]); }
};

class PartWords {
 public:
  explicit PartWords(const Parts& parts) : parts_(parts) {}

  bool Next(std::string_view& word) {
    for (; part_ < parts_.count; ++part_, at_ = 0) {
      const std::string_view s = parts_[part_];
      while (at_ < s.size() && s[at_] == ' ') ++at_;
      if (at_ == s.size()) continue;
      std::size_t end = at_;
      while (end < s.size() && s[end] != ' ') ++end;
      word = s.substr(at_, end - at_);
      at_ = end;
      return true;
    }
    return false;
  }

 private:
  const Parts& parts_;
  std::size_t part_ = 0;
  std::size_t at_ = 0;
};

// The decoder's tests of a group, on the group as it stands in the file (the decoder sees
// it upper-cased).
bool IsModifierAsRead(std::string_view group) {
  if (group.size() != 3 && group.size() != 4) return false;
  char upper[4];
  for (std::size_t k = 0; k < group.size(); ++k) upper[k] = Upper(group[k]);
  return IsReportModifier(std::string_view(upper, group.size()));
}

bool IsObservationTimeAsRead(std::string_view group) {
  if (group.find('Z') != std::string_view::npos || group.find('z') != std::string_view::npos) {
    return true;
  }
  char upper[kObsLineLength];
  for (std::size_t k = 0; k < group.size(); ++k) upper[k] = Upper(group[k]);
  std::int32_t number = 0;
  return ReadWholeNumber(std::string_view(upper, group.size()), number);
}

bool IsNilAsRead(std::string_view group) {
  return group.size() == 3 && Upper(group[0]) == 'N' && Upper(group[1]) == 'I' &&
         Upper(group[2]) == 'L';
}

bool IsWordAsRead(std::string_view group, std::string_view word) {
  if (group.size() != word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (Upper(group[k]) != word[k]) return false;
  }
  return true;
}

// RunsIntoNext of a report as the plain way reads it, upper-cased: a report with small
// letters is taken to run on (and left to the plain way), as few do.
bool RunsIntoNextAsRead(std::string_view report) {
  return HasSmallLetters(report) || RunsIntoNext(report);
}

// The Zs that a report holds with no second time group: those of its station group and
// the one that ends its own time group. A report runs into the next only when it has
// two time groups, each ending in a Z, and no Z of a station group ends one.
unsigned OwnZs(const char* station) {
  unsigned own = 1;
  for (std::size_t k = 0; k < 4; ++k) own += (station[k] | 0x20) == 'z' ? 1u : 0u;
  return own;
}

// Whether the report is a missing one, the groups after its station read from `words`:
// after the modifiers, the observation time and the modifiers again, a NIL.
bool IsMissingReport(PartWords& words) {
  std::string_view group;
  bool more = words.Next(group);
  while (more && IsModifierAsRead(group)) more = words.Next(group);
  if (more && IsObservationTimeAsRead(group)) {
    more = words.Next(group);
    while (more && IsModifierAsRead(group)) more = words.Next(group);
  }
  // With no group left the decoder compares the whole report, which holds a station
  // group of four characters and so is no "NIL".
  return more && IsNilAsRead(group);
}

}  // namespace

namespace {

void SetBulletinTime(Run& run, std::string_view dayAndTime) {
  run.state.bulletinTime = Str(dayAndTime.substr(0, 2)) + "/" + Str(dayAndTime.substr(2));
}

}  // namespace

void TakeBulletinHeader(Run& run, std::string_view line) {
  const std::string_view dayAndTime = line.substr(2, 6);
  if (SixDigits(dayAndTime)) SetBulletinTime(run, dayAndTime);
}

void FilterTally::AddTo(Run& run) const {
  run.counters.linesRead += linesRead;
  run.counters.stationsExcluded += stationsExcluded;
  run.counters.stationsDuplicate += stationsDuplicate;
  run.obsLinesRead += obsLinesRead;
  if (hasBulletinTime) SetBulletinTime(run, std::string_view(bulletinTime, sizeof bulletinTime));
}

ReportFilter::ReportFilter(const Run& run) : verdicts_(run.stations.stationCount() + 1u, kAsk) {}

namespace {

// The common forms of a report's first part, "CCCC ddhhmmZ GROUP..." with "METAR " or
// "SPECI " before it and AUTO after the time, as most reports begin: the station group
// four characters, after it a time group of seven ending in Z, then a group of other
// than three or four characters (no modifier, no NIL), each after a single blank. Where
// the station group begins when the part has such a form, which settles both questions
// without a walk through the groups; else -1.
int CommonStart(std::string_view part) {
  const char* p = part.data();
  const std::size_t size = part.size();
  // Up to the third group and two characters of the group after it: 27 characters.
  if (size < 27) return -1;
  std::size_t station = 0;
  if (p[4] != ' ') {
    if (p[5] != ' ' || (std::memcmp(p, "METAR", 5) != 0 && std::memcmp(p, "SPECI", 5) != 0)) {
      return -1;
    }
    station = 6;
    if (p[10] != ' ') return -1;
  }
  if (p[station] == ' ' || p[station + 1] == ' ' || p[station + 2] == ' ' ||
      p[station + 3] == ' ') {
    return -1;
  }
  // Six digits, Z and a blank, tested eight bytes at once: a byte is a digit when its
  // high half is 3 and stays 3 with 6 added.
  const std::size_t time = station + 5;
  std::uint64_t chars;
  std::memcpy(&chars, p + time, sizeof chars);
  constexpr std::uint64_t kSix = 0x0000FFFFFFFFFFFFull;
  const std::uint64_t digits = chars & kSix;
  if ((digits & 0xF0F0F0F0F0F0ull) != 0x303030303030ull ||
      ((digits + 0x060606060606ull) & 0xF0F0F0F0F0F0ull) != 0x303030303030ull) {
    return -1;
  }
  if (((chars >> 48) & 0xDF) != 'Z' || (chars >> 56) != ' ') return -1;
  std::size_t group = time + 8;
  if (p[group] == ' ') return -1;
  if (std::memcmp(p + group, "AUTO", 4) == 0 && (group + 4 == size || p[group + 4] == ' ')) {
    group += 5;
    if (group + 2 > size || p[group] == ' ') return -1;
  }
  // The group's length, as far as it matters: less than three, three, four, or more.
  std::size_t end = group + 1;
  while (end < size && end < group + 5 && p[end] != ' ') ++end;
  const std::size_t length = end - group;
  return length == 3 || length == 4 ? -1 : static_cast<int>(station);
}

}  // namespace

namespace {

// One run of the filter over a stretch of bytes: what it reads and what it counts.
struct Taker {
  const StationDirectory& stations;
  const std::uint8_t* verdicts;
  FilterTally& tally;
  std::uint16_t ask = 0;
};

// Counts a report of the station group at `station` (four characters) that the run
// does not keep (a group that is not four letters counts nothing); false, counting
// nothing, for a station whose verdict is kAsk, which becomes `ask`.
bool Count(Taker& t, const char* station) {
  // Four letters of either case, all four at once: without the bit of small letters a
  // byte is a capital letter when it lies in 41h-5Ah; bytes of 80h and more are none.
  std::uint32_t code;
  std::memcpy(&code, station, sizeof code);
  code &= 0xDFDFDFDFu;
  const std::uint32_t low = code & 0x7F7F7F7Fu;
  const std::uint32_t fromA = low + 0x3F3F3F3Fu;   // high bit: at least 41h
  const std::uint32_t pastZ = low + 0x25252525u;   // high bit: more than 5Ah
  // Any other group counts nothing (nor does a missing report or a forecast of it).
  if ((fromA & ~pastZ & ~code & 0x80808080u) != 0x80808080u) return true;
  const std::uint16_t number = t.stations.NumberOfPacked(code);
  FilterTally& tally = t.tally;
  if (number != 0) {
    const std::uint8_t verdict = t.verdicts[number];
    if (verdict == kAsk) {
      t.ask = number;
      return false;
    }
    if (verdict == kWritten) ++tally.stationsDuplicate;
  }
  ++tally.linesRead;
  ++tally.stationsExcluded;
  return true;
}

// The report at `at`, before `end`: taken and counted, `at` moved past it, or left.
bool TakeOne(Taker& t, const char*& at, const char* end) {
  Zs zs;
  std::string_view line;
  std::size_t taken = 0;
  if (!PlainLine(at, end, line, taken, zs)) return false;

  // Most reports are one line that ends in "=" and begins in one of the common forms.
  if (line.size() > 14 && line.back() == '=' && line[0] != ' ' && line[0] != '#') {
    std::string_view report = line;
    while (report.back() == '=') report.remove_suffix(1);
    const int common = CommonStart(report);
    if (common >= 0) {
      if (zs.count > OwnZs(report.data() + common) && RunsIntoNextAsRead(report)) {
        return false;
      }
      if (!Count(t, report.data() + common)) return false;
      ++t.tally.obsLinesRead;
      at += taken;
      return true;
    }
  }

  // The report's lines, trimmed as they are joined; a bulletin header before it joins as
  // an empty line.
  const char* p = at + taken;
  std::int32_t lines = 1;
  Parts parts;
  const bool bulletin = line.starts_with("##");
  const std::string_view header = line;
  if (bulletin) {
    parts.Add(std::string_view());
    if (!PlainLine(p, end, line, taken, zs)) return false;
    p += taken;
    ++lines;
  }
  // A report begins at the start of its line; the lines that continue it begin with
  // blanks. Anything else (a report run into the next one, a header after a header) is
  // for the plain way.
  if (line.empty() || line[0] == ' ' || line[0] == '#') return false;
  const std::size_t first = parts.count;
  std::size_t joined = bulletin ? 1 : 0;
  for (;;) {
    const std::string_view trimmed = TrimView(line, 'T', ' ');
    parts.Add(trimmed);
    joined += trimmed.size() + 1;
    if (HoldsEnd(line)) break;
    if (parts.count == kMostLines || !PlainLine(p, end, line, taken, zs)) return false;
    p += taken;
    ++lines;
    if (line.empty() || line[0] != ' ') return false;
    line = TrimView(line, 'L', ' ');
  }
  // A joined report longer than a text holds is cut: the plain way.
  if (parts.count > 1 && joined > kMaxText) return false;
  const std::size_t last = parts.count - 1;
  const std::string_view lastWhole = parts[last];
  parts.size[last] = TrimView(lastWhole, 'T', '=').size();

  // The station group is the first group of exactly four characters, here the first
  // group or the one after METAR or SPECI; the plain way takes any other report (a
  // forecast among them), one whose group is not four letters, and a missing report.
  const int common = CommonStart(parts[first]);
  const char* station = nullptr;
  if (common >= 0) {
    station = parts.data[first] + common;
  } else {
    PartWords words(parts);
    std::string_view group;
    if (!words.Next(group)) return false;
    if (IsWordAsRead(group, "METAR") || IsWordAsRead(group, "SPECI")) {
      if (!words.Next(group)) return false;
    }
    if (group.size() != 4 || IsMissingReport(words)) return false;
    station = group.data();
  }
  // A Z after the report's own: the report may run into the next, which the plain way
  // counts (and tells where). The report is looked at as the plain way joins it.
  if (zs.count > OwnZs(station)) {
    char text[kMaxText + 1];
    std::size_t length = 0;
    for (std::size_t k = 0; k < parts.count; ++k) {
      const std::string_view part = k == last ? lastWhole : parts[k];
      if (!part.empty()) std::memcpy(text + length, part.data(), part.size());
      length += part.size();
      text[length++] = ' ';
    }
    const std::string_view report =
        TrimView(TrimView(std::string_view(text, length), 'B', ' '), 'T', '=');
    if (RunsIntoNextAsRead(report)) return false;
  }
  if (!Count(t, station)) return false;
  FilterTally& tally = t.tally;
  if (bulletin) {
    const std::string_view dayAndTime = header.substr(2, 6);
    if (SixDigits(dayAndTime)) {
      std::memcpy(tally.bulletinTime, dayAndTime.data(), sizeof tally.bulletinTime);
      tally.hasBulletinTime = true;
    }
  }
  tally.obsLinesRead += lines;
  at = p;
  return true;
}

}  // namespace

const char* TakeCountedFrom(const char* at, const char* end, const StationDirectory& stations,
                            const std::uint8_t* verdicts, const FilterStops& stops,
                            FilterTally& tally, std::uint16_t& ask) {
  Taker t{stations, verdicts, tally};
  const char* p = at;
  while (TakeOne(t, p, end)) {
    if (stops.onBreak && dos::BreakGuard::Pending() != 0) break;
    if (stops.onProgress && (stops.linesReadBefore + tally.linesRead) % 10 == 0) break;
  }
  ask = t.ask;
  return p;
}

bool ReportFilter::TakeCountedReports(Run& run) {
  const std::string_view unread = run.obsFile.Unread();
  const char* const begin = unread.data();
  const char* const end = begin + unread.size();
  // The caller looks at the last report taken: whether a signal came, whether the
  // progress box is due.
  FilterStops stops;
  stops.onBreak = true;
  stops.onProgress = run.messages.ShowsProgress();
  stops.linesReadBefore = run.counters.linesRead;
  FilterTally tally;
  const char* p = begin;
  for (;;) {
    std::uint16_t ask = 0;
    p = TakeCountedFrom(p, end, run.stations, verdicts_.data(), stops, tally, ask);
    if (ask == 0) break;
    // A station not met before, or one the run may still keep: the selection says
    // which, and a report it does not keep is taken after all.
    std::uint8_t& verdict = verdicts_[ask];
    if (run.stations.station(ask).written) {
      verdict = kWritten;
    } else if (!StationInRunArea(run, ask)) {
      verdict = kOutside;
    } else {
      break;  // a station the run keeps
    }
  }
  tally.AddTo(run);
  run.obsFile.Skip(static_cast<std::size_t>(p - begin));
  return p != begin;
}

}  // namespace nubis
