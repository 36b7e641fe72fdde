#include "run/ReportFilter.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "decode/GroupForm.h"
#include "decode/StationDirectory.h"
#include "decode/StationSelection.h"
#include "dos/Break.h"
#include "run/ObsFileCheck.h"
#include "run/ReportScan.h"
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

// A bulletin header's day and time, "##ddhhmm", into the tally; a header without six
// digits there sets none.
void TakeHeaderTime(FilterTally& tally, std::string_view header) {
  const std::string_view dayAndTime = header.substr(2, 6);
  if (SixDigits(dayAndTime)) {
    std::memcpy(tally.bulletinTime, dayAndTime.data(), sizeof tally.bulletinTime);
    tally.hasBulletinTime = true;
  }
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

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

// RunsIntoNext of a report as the plain way reads it, upper-cased (a report that runs on
// is rare: this is the only copy the filter makes of a report).
bool RunsIntoNextAsRead(std::string_view report) {
  if (!HasSmallLetters(report)) return RunsIntoNext(report);
  char upper[kMaxText];
  const std::size_t length = report.size() < sizeof upper ? report.size() : sizeof upper;
  for (std::size_t k = 0; k < length; ++k) upper[k] = Upper(report[k]);
  return RunsIntoNext(std::string_view(upper, length));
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
  if (runOnCount != 0) {
    if (run.runOn.count == 0) run.runOn.firstLine = run.obsLinesRead + runOnFirstLine;
    run.runOn.count += runOnCount;
  }
  run.obsLinesRead += obsLinesRead;
  if (hasBulletinTime) SetBulletinTime(run, std::string_view(bulletinTime, sizeof bulletinTime));
}

ReportFilter::ReportFilter(const Run& run) : verdicts_(run.stations) {}

namespace {

// Whether any of the four bytes of `word` is zero.
inline bool HasByte(std::uint32_t word) {
  return ((word - 0x01010101u) & ~word & 0x80808080u) != 0;
}

__attribute__((noinline)) int CommonStartBytes(std::string_view part);

// The length of the report modifier (AUTO, COR, RTD, AMD, CCA to CCZ, in capitals) at
// `p` followed by a blank, among the `left` characters there; 0 for anything else.
inline std::size_t ModifierLength(const char* p, std::size_t left) {
  if (left >= 5 && p[4] == ' ' && std::memcmp(p, "AUTO", 4) == 0) return 4;
  if (left < 4 || p[3] != ' ') return 0;
  if (p[0] == 'C' && p[1] == 'C' && p[2] >= 'A' && p[2] <= 'Z') return 3;
  return std::memcmp(p, "COR", 3) == 0 || std::memcmp(p, "RTD", 3) == 0 ||
                 std::memcmp(p, "AMD", 3) == 0
             ? 3
             : 0;
}

// The common forms of a report's first part, "CCCC ddhhmmZ GROUP..." with "METAR " or
// "SPECI " before it and up to two modifiers (AUTO, COR, ...) after the time, as most
// reports begin: the station group four characters, after it a time group of seven
// ending in Z, then a group of other than three or four characters (no further
// modifier, no NIL), each after a single blank. Where
// the station group begins when the part has such a form, which settles both questions
// without a walk through the groups; else -1.
inline int CommonStart(std::string_view part) {
#if defined(__SSE2__)
  const char* p = part.data();
  const std::size_t size = part.size();
  // Up to the third group and two characters of the group after it: 27 characters.
  if (size < 27) return -1;
  // Which of the first 27 characters are blanks, which digits: one bit each.
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 11));
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i lowDigits = _mm_sub_epi8(low, zero);
  const __m128i highDigits = _mm_sub_epi8(high, zero);
  const std::uint32_t blanks =
      static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, blank))) |
      static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, blank))) << 11;
  // Unsigned: a byte less '0' is a digit when it is at most 9.
  const std::uint32_t digits =
      static_cast<std::uint32_t>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(lowDigits, nine), lowDigits))) |
      static_cast<std::uint32_t>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(highDigits, nine), highDigits)))
          << 11;
  unsigned station = 0;
  if ((blanks & (1u << 4)) == 0) {
    if ((blanks & (1u << 5)) == 0 ||
        (std::memcmp(p, "METAR", 5) != 0 && std::memcmp(p, "SPECI", 5) != 0)) {
      return -1;
    }
    station = 6;
    if ((blanks & (1u << 10)) == 0) return -1;
  }
  // The station's four characters, none a blank; six digits, Z and a blank.
  const unsigned time = station + 5;
  if (((blanks >> station) & 0xFu) != 0 || ((digits >> time) & 0x3Fu) != 0x3Fu ||
      (p[time + 6] | 0x20) != 'z' || (blanks & (1u << (time + 7))) == 0) {
    return -1;
  }
  unsigned group = time + 8;
  if ((blanks & (1u << group)) != 0) return -1;
  // Up to two modifiers after the time, which the decoder passes over; where the groups
  // reach past the 27 characters of the bitmaps, the byte by byte way.
  for (int k = 0; k < 2; ++k) {
    if (group + 4 >= 27) return CommonStartBytes(part);
    const std::size_t modifier = ModifierLength(p + group, size - group);
    if (modifier == 0) break;
    group += static_cast<unsigned>(modifier) + 1;
    if (group >= 27) return CommonStartBytes(part);
    if ((blanks & (1u << group)) != 0) return -1;
  }
  if (group + 4 >= 27) return CommonStartBytes(part);
  // The group's length, as far as it matters: less than three, three, four, or more.
  const unsigned ends = (blanks >> (group + 1)) & 0xFu;
  const unsigned length = ends == 0 ? 5 : 1 + static_cast<unsigned>(__builtin_ctz(ends));
  return length == 3 || length == 4 ? -1 : static_cast<int>(station);
#else
  return CommonStartBytes(part);
#endif
}

// CommonStart byte by byte.
int CommonStartBytes(std::string_view part) {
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
  // The station's four characters, none of them a blank, then a blank; six digits, Z
  // and a blank: thirteen bytes tested eight at a time. A byte is a digit when its high
  // half is 3 and stays 3 with 6 added; a byte is a blank when it is 20h.
  std::uint32_t code;
  std::memcpy(&code, p + station, sizeof code);
  if (HasByte(code ^ 0x20202020u)) return -1;
  const std::size_t time = station + 5;
  std::uint64_t chars;
  std::memcpy(&chars, p + time, sizeof chars);
  constexpr std::uint64_t kSix = 0x0000FFFFFFFFFFFFull;
  const std::uint64_t digits = chars & kSix;
  if ((digits & 0xF0F0F0F0F0F0ull) != 0x303030303030ull ||
      ((digits + 0x060606060606ull) & 0xF0F0F0F0F0F0ull) != 0x303030303030ull ||
      (chars & 0xFFDF000000000000ull) != 0x205A000000000000ull) {
    return -1;
  }
  std::size_t group = time + 8;
  if (p[group] == ' ') return -1;
  // Up to two modifiers after the time, which the decoder passes over.
  for (int k = 0; k < 2; ++k) {
    const std::size_t modifier = ModifierLength(p + group, size - group);
    if (modifier == 0) break;
    group += modifier + 1;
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
  const StationVerdicts& verdicts;
  TextScan scan;
  FilterTally& tally;
  std::uint16_t ask = 0;
};

// Counts a report of the station group at `station` (four characters) that the run
// does not keep (a group that is not four letters counts nothing); false, counting
// nothing, for a station the run may keep, which becomes `ask`.
inline bool Count(Taker& t, const char* station) {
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
  // A code not in the directory counts as one outside the area: without a branch on
  // the kind of station, which varies from report to report.
  const std::uint32_t verdict = t.verdicts.Find(code);
  if (verdict < StationVerdicts::kWritten) {
    t.ask = static_cast<std::uint16_t>(verdict);
    return false;
  }
  FilterTally& tally = t.tally;
  tally.stationsDuplicate += verdict == StationVerdicts::kWritten ? 1 : 0;
  ++tally.linesRead;
  ++tally.stationsExcluded;
  return true;
}

// Counts a forecast of the station group at `station` (four characters) as the decoder
// counts it: excluded, as a station not in the directory, when the group is four letters.
void CountForecast(Taker& t, const char* station) {
  for (std::size_t k = 0; k < 4; ++k) {
    const char c = Upper(station[k]);
    if (c < 'A' || c > 'Z') return;
  }
  ++t.tally.linesRead;
  ++t.tally.stationsExcluded;
}

// The line at `p` as the run reads it, when it lies whole before the scan's end, ends in
// LF or CR LF, holds no other control character and no more than 80 characters: `line`
// the line without its end, `taken` the bytes with it, `scanned` what the scan found in
// it. False for any other line.
inline bool PlainLine(TextScan& scan, const char* p, std::string_view& line, std::size_t& taken,
                      ScannedLine& scanned) {
  if (!scan.Line(p, kObsLineLength, scanned)) return false;
  const char* stop = scanned.stop;
  const char* end = scan.end();
  if (stop == end) return false;
  const auto length = static_cast<std::size_t>(stop - p);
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

// Whether a Z of the line at `at` (`size` characters; its Zs the bits of `zs`, bit k for
// its character k) other than the one at `ownTime` ends a second time group, a Z after
// six digits after a blank or the line's start (which the join makes a blank): the report
// may run into the next, which TakeOther tells.
bool LineEndsSecondTime(const char* at, std::size_t size, const std::uint64_t (&zs)[2],
                        const char* ownTime) {
  for (std::size_t half = 0; half < 2; ++half) {
    for (std::uint64_t b = zs[half]; b != 0; b &= b - 1) {
      const std::size_t i = 64 * half + static_cast<std::size_t>(__builtin_ctzll(b));
      if (i >= size) break;
      if (i < 6 || at + i == ownTime) continue;
      // From the Z back: most Zs of a report end a weather group (HZ, FZFG, DZ).
      bool digits = true;
      for (std::size_t d = i; d > i - 6 && digits;) {
        --d;
        digits = at[d] >= '0' && at[d] <= '9';
      }
      if (digits && (i == 6 || at[i - 7] == ' ')) return true;
    }
  }
  return false;
}

// The same for the report's `count` lines as they stand in the file.
bool EndsSecondTime(TextScan& scan, const char* const* lineAt, const std::size_t* lineSize,
                    std::size_t count, const char* ownTime) {
  for (std::size_t k = 0; k < count; ++k) {
    std::uint64_t zs[2];
    scan.ZsFrom(lineAt[k], zs);
    if (LineEndsSecondTime(lineAt[k], lineSize[k], zs, ownTime)) return true;
  }
  return false;
}

// The report at `at` when it has one of the common forms, as most reports have: a
// bulletin header before it or not, a first line that begins with its station group (or
// METAR or SPECI) and its time and holds the group after them (CommonStart), lines that
// continue it beginning with blanks, no more characters than a text holds, and no Z
// beyond its own. Such a report is counted by its first line, with nothing trimmed or
// joined. Taken and counted, `at` moved past it; false, nothing changed, for any other
// report, which TakeOther looks at.
bool TakeCommon(Taker& t, const char*& at) {
  ScannedLine scanned;
  std::string_view line;
  std::size_t taken = 0;
  if (!PlainLine(t.scan, at, line, taken, scanned)) return false;
  const char* p = at + taken;
  std::int32_t lines = 1;
  std::string_view header;
  if (line.size() >= 2 && line[0] == '#' && line[1] == '#') {
    header = line;
    if (!PlainLine(t.scan, p, line, taken, scanned)) return false;
    p += taken;
    ++lines;
  }
  if (line.empty() || line[0] == ' ' || line[0] == '#') return false;
  const char* const begins = line.data();
  // The report's lines as they stand in the file, for a second look at their Zs.
  const char* lineAt[kMostLines];
  std::size_t lineSize[kMostLines];
  std::size_t lineCount = 1;
  lineAt[0] = line.data();
  lineSize[0] = line.size();
  unsigned zs = scanned.zs;
  bool ended = scanned.holdsEnd;
  // The next line of the report, which begins with blanks; false for any other.
  auto nextLine = [&]() {
    if (lineCount == kMostLines) return false;
    if (!PlainLine(t.scan, p, line, taken, scanned) || line.empty() || line[0] != ' ') {
      return false;
    }
    lineAt[lineCount] = line.data();
    lineSize[lineCount] = line.size();
    ++lineCount;
    p += taken;
    zs += scanned.zs;
    ++lines;
    ended = scanned.holdsEnd;
    return true;
  };
  // What the common start is read from: the first line without its "=", or the first
  // of several lines (with any blanks at its end, after which CommonStart finds no
  // other group than it would without them). A first line too short for it is read
  // with the next, joined by a blank as the plain way joins them: whole lines, so that
  // no group is cut.
  std::string_view start = line;
  char head[2 * kObsLineLength + 1];
  if (ended) {
    // Whole on one line: the "=" ends it.
    if (start.back() != '=') return false;
    while (!start.empty() && start.back() == '=') start.remove_suffix(1);
  } else if (start.size() < 27) {
    const std::string_view firstPart = TrimView(start, 'T', ' ');
    if (!nextLine()) return false;
    std::string_view secondPart = TrimView(line, 'L', ' ');
    if (ended) {
      while (!secondPart.empty() && secondPart.back() == '=') secondPart.remove_suffix(1);
    }
    const std::size_t size = firstPart.size() + 1 + secondPart.size();
    if (size < 27) return false;
    std::memcpy(head, firstPart.data(), firstPart.size());
    head[firstPart.size()] = ' ';
    if (!secondPart.empty()) {
      std::memcpy(head + firstPart.size() + 1, secondPart.data(), secondPart.size());
    }
    start = std::string_view(head, size);
  }
  const int common = CommonStart(start);
  if (common < 0) return false;
  // Read from the file or from `head`, which lives as long as the report is looked at.
  const char* station = start.data() + common;
  if (!ended) {
    do {
      if (!nextLine()) return false;
    } while (!ended);
  }
  if (lineCount > 1) {
    // The lines joined are at most as long as they are in the file.
    if (static_cast<std::size_t>(p - begins) > kMaxText) return false;
  }
  // A Z after the report's own: the report may run into the next, which takes a second
  // time group, a Z after six digits after a blank (or a line's start, which the join
  // makes a blank). Where there is one, TakeOther tells.
  if (zs > 1 && zs > OwnZs(station) &&
      EndsSecondTime(t.scan, lineAt, lineSize, lineCount, station + 11)) {
    return false;
  }
  if (!Count(t, station)) return false;
  FilterTally& tally = t.tally;
  if (header.data() != nullptr) TakeHeaderTime(tally, header);
  tally.obsLinesRead += lines;
  at = p;
  return true;
}

// TakeCommon for its most frequent reports, small enough to be part of the filter's loop:
// one line, or two with a first line long enough for the common start, no bulletin
// header before them, and one "=" at the end of a single line. True only where
// TakeCommon would take the report and count the same; false, nothing changed, for
// TakeCommon to look at.
inline bool TakeSimple(Taker& t, const char*& at) {
  ScannedLine scanned;
  std::string_view line;
  std::size_t taken = 0;
  if (!PlainLine(t.scan, at, line, taken, scanned)) return false;
  if (line.size() < 27 || line[0] == ' ' || line[0] == '#') return false;
  const char* p = at + taken;
  std::string_view start = line;
  std::int32_t lines = 1;
  unsigned zs = scanned.zs;
  // The first line's Zs, for a second look at them.
  const std::string_view firstLine = line;
  const std::uint64_t firstZs[2] = {scanned.zsBits[0], scanned.zsBits[1]};
  if (scanned.holdsEnd) {
    if (start.back() != '=') return false;
    start.remove_suffix(1);
    if (start.back() == '=') return false;
  } else {
    if (!PlainLine(t.scan, p, line, taken, scanned) || line.empty() || line[0] != ' ' ||
        !scanned.holdsEnd) {
      return false;
    }
    p += taken;
    ++lines;
    zs += scanned.zs;
  }
  const int common = CommonStart(start);
  if (common < 0) return false;
  const char* const station = start.data() + common;
  // A Z after the report's own: read from the bitmaps of the lines as they were read.
  if (zs > 1 && zs > OwnZs(station)) {
    const char* const ownTime = station + 11;
    if (LineEndsSecondTime(firstLine.data(), firstLine.size(), firstZs, ownTime)) return false;
    if (lines == 2 && LineEndsSecondTime(line.data(), line.size(), scanned.zsBits, ownTime)) {
      return false;
    }
  }
  if (!Count(t, station)) return false;
  t.tally.obsLinesRead += lines;
  at = p;
  return true;
}

// The report at `at` in any other form: taken and counted, `at` moved past it, or left.
bool TakeOther(Taker& t, const char*& at) {
  ScannedLine scanned;
  std::string_view line;
  std::size_t taken = 0;
  if (!PlainLine(t.scan, at, line, taken, scanned)) return false;
  FilterTally& tally = t.tally;

  // The report's lines, trimmed as they are joined; a bulletin header before it joins as
  // an empty line.
  const char* p = at + taken;
  std::int32_t lines = 1;
  unsigned zs = scanned.zs;
  Parts parts;
  const bool bulletin = line.starts_with("##");
  const std::string_view header = line;
  if (bulletin) {
    parts.Add(std::string_view());
    if (!PlainLine(t.scan, p, line, taken, scanned)) return false;
    p += taken;
    zs += scanned.zs;
    ++lines;
  }
  // A report begins at the start of its line, the first line that holds anything; the
  // lines that continue it begin with blanks. Anything else (a report run into the
  // next one, a header after a header, an empty line) is for the plain way.
  if (TrimView(line, 'B', ' ').empty() || line[0] == '#') return false;
  // The line the report begins on, counted from its first, as the warning about
  // reports that run on names it: the header's line holds nothing.
  const std::int32_t begins = lines;
  std::size_t first = parts.count;
  std::size_t joined = bulletin ? 1 : 0;
  for (;;) {
    const std::string_view trimmed = TrimView(line, 'B', ' ');
    parts.Add(trimmed);
    joined += trimmed.size() + 1;
    if (scanned.holdsEnd) break;
    if (parts.count == kMostLines || !PlainLine(t.scan, p, line, taken, scanned)) return false;
    p += taken;
    zs += scanned.zs;
    ++lines;
    if (line.empty() || line[0] != ' ') return false;
  }
  const std::size_t last = parts.count - 1;
  const std::string_view lastWhole = parts[last];
  parts.size[last] = TrimView(lastWhole, 'T', '=').size();

  // The report as the plain way joins it, each part and a blank, cut where a text ends;
  // only made where it is needed.
  char text[kMaxText];
  std::string_view report;
  auto join = [&]() {
    std::size_t length = 0;
    auto add = [&](const char* from, std::size_t size) {
      const std::size_t n = size < kMaxText - length ? size : kMaxText - length;
      if (n != 0) std::memcpy(text + length, from, n);
      length += n;
    };
    for (std::size_t k = 0; k < parts.count; ++k) {
      const std::string_view part = k == last ? lastWhole : parts[k];
      add(part.data(), part.size());
      add(" ", 1);
    }
    report = TrimView(TrimView(std::string_view(text, length), 'B', ' '), 'T', '=');
  };
  // A report longer than a text holds is read as cut: its groups are those of the cut
  // text.
  if (joined > kMaxText) {
    join();
    parts.count = 0;
    parts.Add(report);
    first = 0;
  }

  // The station group is the first group of exactly four characters, mostly the first
  // group or the one after METAR or SPECI. A NIL after it and its time marks a missing
  // report, counted not at all; a forecast (TAF first) is counted as excluded.
  const int common = CommonStart(parts[first]);
  const char* station = nullptr;
  bool missing = false;
  bool forecast = false;
  if (common >= 0) {
    station = parts.data[first] + common;
  } else {
    PartWords words(parts);
    std::string_view group;
    if (!words.Next(group)) return false;
    forecast = IsWordAsRead(group, "TAF");
    // A report without a group of four characters is the plain way's.
    while (group.size() != 4) {
      if (!words.Next(group)) return false;
    }
    station = group.data();
    missing = IsMissingReport(words);
  }
  // A Z after the report's own: the report may run into the next, which the plain way
  // counts and tells where.
  bool runsOn = false;
  if (zs > 1 && zs > OwnZs(station)) {
    if (report.data() == nullptr) join();
    runsOn = RunsIntoNextAsRead(report);
  }
  if (missing) {
  } else if (forecast) {
    CountForecast(t, station);
  } else if (!Count(t, station)) {
    return false;
  }
  if (runsOn && tally.runOnCount++ == 0) tally.runOnFirstLine = tally.obsLinesRead + begins;
  if (bulletin) TakeHeaderTime(tally, header);
  tally.obsLinesRead += lines;
  at = p;
  return true;
}

// The report at `at`: taken and counted, `at` moved past it, or left.
inline bool TakeOne(Taker& t, const char*& at) {
  return TakeSimple(t, at) || TakeCommon(t, at) || TakeOther(t, at);
}

}  // namespace

const char* TakeCountedFrom(const char* at, const char* end, const StationVerdicts& verdicts,
                            const FilterStops& stops,
                            FilterTally& tally, std::uint16_t& ask) {
  // The bitmaps' memory, kept from one run of the filter to the next on each thread.
  thread_local std::vector<BlockMasks> masks;
  Taker t{verdicts, TextScan(at, end, masks), tally};
  const char* p = at;
  if (stops.onProgress) {
    while (TakeOne(t, p)) {
      if (stops.after != nullptr && p >= stops.after) break;
      if (stops.onBreak && dos::BreakGuard::Pending() != 0) break;
      if ((stops.linesReadBefore + tally.linesRead) % 10 == 0) break;
    }
  } else {
    // Without progress boxes a signal is looked for every so many reports: the run ends
    // on it all the same, with nothing written.
    constexpr unsigned kReportsBetweenLooks = 256;
    unsigned untilLook = kReportsBetweenLooks;
    while (TakeOne(t, p)) {
      if (stops.after != nullptr && p >= stops.after) break;
      if (--untilLook == 0) {
        if (stops.onBreak && dos::BreakGuard::Pending() != 0) break;
        untilLook = kReportsBetweenLooks;
      }
    }
  }
  ask = t.ask;
  return p;
}

bool ReportFilter::TakeCountedReports(Run& run, std::size_t most) {
  const std::string_view unread = run.obsFile.Unread();
  const char* const begin = unread.data();
  const char* const end = begin + std::min(unread.size(), most);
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
    p = TakeCountedFrom(p, end, verdicts_, stops, tally, ask);
    if (ask == 0) break;
    // A station not met before, or one the run may still keep: the selection says
    // which, and a report it does not keep is taken after all.
    if (run.stations.station(ask).written) {
      verdicts_.SetWritten(ask);
    } else if (!StationInRunArea(run, ask)) {
      verdicts_.SetOutside(ask);
    } else {
      break;  // a station the run keeps
    }
  }
  tally.AddTo(run);
  run.obsFile.Skip(static_cast<std::size_t>(p - begin));
  return p != begin;
}

}  // namespace nubis
