#include "decode/StationDirectory.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <string>

#include "decode/StationSelection.h"
#include "dos/Fatal.h"
#include "dos/MessageSink.h"
#include "dos/TextFile.h"
#include "text/Controls.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {
constexpr std::string_view kStationFile = "ICAO.DAT";

std::uint32_t PackCode(std::string_view code) { return PackStationCode(code.data()); }

// A record's position text of the usual form, blanks, an optional "-", digits, a point
// and digits (" 47.28", "-122.22"), read once for both of its values: in seconds of arc
// as PositionToSeconds reads it (TextToReal: the whole part, less or plus the fraction
// over its power of ten), and in degrees as ReadReal reads it. All the digits make a
// whole number and the power of ten a double holds exactly, so their quotient is the
// correctly rounded value of the decimal text, which is ReadReal's. Only for texts of
// at most nine characters (what PositionToSeconds reads of a text); false for any other
// text, which goes to the readers themselves.
bool ReadPositionOnce(std::string_view text, double& seconds, double& degrees) {
  constexpr std::size_t kMostCharacters = 9;  // what PositionToSeconds reads of a text
  constexpr double kSecondsPerDegree = 3600.0;
  const std::size_t n = text.size();
  if (n > kMostCharacters) return false;
  const auto digitAt = [text](std::size_t i) { return static_cast<unsigned>(text[i] - '0'); };
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  const bool negative = i < n && text[i] == '-';
  if (negative) ++i;
  std::int64_t whole = 0;
  const std::size_t wholeStart = i;
  while (i < n && digitAt(i) <= 9) whole = whole * 10 + digitAt(i++);
  if (i == wholeStart || i == n || text[i] != '.') return false;
  ++i;
  std::int64_t fraction = 0;
  std::int64_t digits = whole;
  double scale = 1;
  if (n - i == 2 && digitAt(i) <= 9 && digitAt(i + 1) <= 9) {
    // Two decimals, as every record made from a full line has: the same sums, in one step.
    fraction = digitAt(i) * 10 + digitAt(i + 1);
    digits = whole * 100 + fraction;
    scale = 100;
  } else {
    const std::size_t fractionStart = i;
    while (i < n && digitAt(i) <= 9) {
      fraction = fraction * 10 + digitAt(i);
      digits = digits * 10 + digitAt(i++);
      scale *= 10;
    }
    if (i == fractionStart || i != n) return false;
  }
  const double wholeValue = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
  const double fractionValue = static_cast<double>(fraction) / scale;
  seconds =
      (negative ? wholeValue - fractionValue : wholeValue + fractionValue) * kSecondsPerDegree;
  const double read = static_cast<double>(digits) / scale;
  degrees = negative ? -read : read;
  return true;
}

// Whether a line holds a control character (IsControlByte), sixteen bytes at a time.
bool HoldsControlBytes(std::string_view line) {
  const char* p = line.data();
  const std::size_t n = line.size();
  if (n < 16) return HasControlBytes(line);
  const __m128i lastControl = _mm_set1_epi8(0x1F);
  const __m128i del = _mm_set1_epi8(0x7F);
  const auto controlsIn = [&](const char* at) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i control = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(chars, lastControl), chars),
                                         _mm_cmpeq_epi8(chars, del));
    return _mm_movemask_epi8(control) != 0;
  };
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    if (controlsIn(p + i)) return true;
  }
  // The last sixteen bytes, some of them looked at already.
  return i != n && controlsIn(p + n - 16);
}

// A text field from `count` characters of the line at `from`, the only characters read.
template <std::size_t N>
void SetField(Text<N>& field, const char* from, std::size_t count) {
  field = std::string_view(from, count);
}

// Tells the user once about the lines that were not loaded.
void ReportSkippedLines(MessageSink* messages, const StationDirectory::Skipped& skipped) {
  if (messages == nullptr || skipped.count == 0) return;
  messages->ShowError(IntToText(skipped.count) + " line(s) of ICAO.DAT skipped:\r" +
                          "WMO number not 5 digits or\relevation not a whole number.\r" +
                          "The first is line " + IntToText(skipped.firstLine) + ".",
                      "ICAO-Database");
}
}  // namespace

bool StationDirectory::IsLoadable(std::string_view line) {
  // A line whose code no report can name (empty, short, with blanks) is never found,
  // and its other fields never written; it keeps its entry like any line.
  if (line.size() < 10) return true;
  for (std::size_t i = 6; i < 10; ++i) {
    if (line[i] == ' ') return true;
  }
  // The WMO number and the elevation go into the adventure's statements as they stand:
  // five digits, and a whole number (columns 25-28 without the blanks around it, "-"
  // signs before it).
  for (std::size_t i = 0; i < 5; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
  }
  std::size_t first = 24;
  std::size_t end = std::min<std::size_t>(line.size(), 28);
  while (first < end && line[first] == ' ') ++first;
  while (end > first && line[end - 1] == ' ') --end;
  while (first < end && line[first] == '-') ++first;
  if (first >= end) return false;
  for (std::size_t i = first; i < end; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
  }
  return true;
}

StationRecord StationDirectory::ParseLine(std::string_view line) {
  StationRecord r;
  FillRecord(line, r);
  return r;
}

void StationDirectory::FillRecord(std::string_view line, StationRecord& r) {
  // Fixed columns, counted from 1; nothing is trimmed, tested or converted here. The
  // fields are taken straight from the line: every start-up reads 2000 of them.
  // The name stands between double quotes in the adventure: one of its own would end it.
  std::array<char, decltype(r.name)::kCapacity> quoted;
  constexpr std::size_t kNameEnd = 47;  // the last column of the name
  if (line.size() >= kNameEnd) {
    // Every column there, as nearly every line has them.
    const char* p = line.data();
    SetField(r.wmoNumber, p, 5);
    SetField(r.icaoCode, p + 6, 4);
    const char latitude[6] = {p[11], p[12], p[13], '.', p[14], p[15]};
    SetField(r.latitudeText, latitude, sizeof latitude);
    const char longitude[7] = {p[17], p[18], p[19], p[20], '.', p[21], p[22]};
    SetField(r.longitudeText, longitude, sizeof longitude);
    SetField(r.elevationText, p + 24, 4);
    for (std::size_t i = 0; i < quoted.size(); ++i) {
      const char c = p[32 + i];
      quoted[i] = c == '"' ? '\'' : c;
    }
    SetField(r.name, quoted.data(), quoted.size());
    r.written = false;
    return;
  }
  const auto columns = [line](std::size_t first, std::size_t count) {
    return first - 1 < line.size() ? line.substr(first - 1, count) : std::string_view();
  };
  r.wmoNumber = columns(1, 5);
  r.icaoCode = columns(7, 4);
  r.latitudeText = columns(12, 3);
  r.latitudeText += '.';
  r.latitudeText += columns(15, 2);
  r.longitudeText = columns(18, 4);
  r.longitudeText += '.';
  r.longitudeText += columns(22, 2);
  r.elevationText = columns(25, 4);
  const std::string_view name = columns(33, 15);
  std::replace_copy(name.begin(), name.end(), quoted.begin(), '"', '\'');
  r.name = std::string_view(quoted.data(), name.size());
  r.written = false;
}

void StationDirectory::TakeLine(std::string_view line, std::uint32_t lineNumber,
                                Skipped& skipped) {
  // A station's fields go into the listing and the adventure, which hold only printable
  // characters: a control character in the line is read as a blank.
  std::string blanked;
  if (HoldsControlBytes(line)) {
    blanked.assign(line);
    BlankControls(blanked);
    line = blanked;
    if (controlLines_.count++ == 0) controlLines_.firstLine = lineNumber;
  }
  if (!IsLoadable(line)) {
    if (skipped.count++ == 0) skipped.firstLine = lineNumber;
    return;
  }
  FillRecord(line, stations_.emplace_back());
}

StationDirectory::Skipped StationDirectory::LoadLines(const std::vector<std::string_view>& lines) {
  stations_.clear();
  index_.clear();
  positions_.clear();
  controlLines_ = Skipped{};
  Skipped skipped;
  std::uint32_t lineNumber = 0;
  for (std::string_view line : lines) {
    ++lineNumber;
    if (stations_.size() == kMaxStations) break;
    TakeLine(line.substr(0, kStationLineLength), lineNumber, skipped);
  }
  BuildIndex();
  return skipped;
}

void StationDirectory::Load(MessageSink* messages) {
  stations_.clear();
  index_.clear();
  positions_.clear();
  controlLines_ = Skipped{};
  dos::TextFile file;
  dos::Check(file.OpenRead(kStationFile), "open", kStationFile);
  bool full = false;
  Skipped skipped;
  std::uint32_t lineNumber = 0;
  // Each line is read where it stands in the file's buffer; only a line across the end
  // of a read goes through `spare`.
  std::string spare;
  stations_.reserve(kMaxStations);
  while (!file.AtEnd()) {
    std::string_view line;
    dos::Check(file.ReadLineView(line, kStationLineLength, spare), "read", kStationFile);
    ++lineNumber;
    if (stations_.size() == kMaxStations) {
      // The table holds 2000 stations; the rest of the file is not loaded.
      full = true;
      break;
    }
    TakeLine(line, lineNumber, skipped);
  }
  dos::Check(file.Close(), "close", kStationFile);
  BuildIndex();
  ReportSkippedLines(messages, skipped);
  if (controlLines_.count != 0 && messages != nullptr) {
    messages->ShowError(IntToText(static_cast<std::int32_t>(controlLines_.count)) +
                            " line(s) of ICAO.DAT hold control characters,\r" +
                            "read as blanks. The first is line " +
                            IntToText(static_cast<std::int32_t>(controlLines_.firstLine)) + ".",
                        "ICAO-Database");
  }
  if (full && messages != nullptr) {
    messages->ShowError(
        "ICAO.DAT holds more than 2000 stations.\rOnly the first 2000 have been loaded.",
        "ICAO-Database");
  }
}

void StationDirectory::BuildIndex() {
  positions_.clear();
  positions_.reserve(stations_.size());
  // A text of another form is read by the readers themselves; a text that is no
  // number is 0 degrees.
  const auto read = [](std::string_view text, double& seconds, double& degrees) {
    if (ReadPositionOnce(text, seconds, degrees)) return;
    seconds = PositionToSeconds(text);
    if (!ReadReal(text, degrees)) degrees = 0;
  };
  for (const StationRecord& s : stations_) {
    Position& p = positions_.emplace_back();
    read(s.latitudeText, p.latitude, p.latitudeDegrees);
    read(s.longitudeText, p.longitude, p.longitudeDegrees);
  }
  index_.assign(kIndexSize, IndexSlot{});
  for (std::size_t i = 0; i < stations_.size(); ++i) {
    const std::string_view code = stations_[i].icaoCode.view();
    // A shorter code (from a short line) equals no code that a report can name.
    if (code.size() != 4) continue;
    const std::uint32_t packed = PackCode(code);
    std::size_t slot = IndexSlotOf(packed);
    while (index_[slot].number != 0 && index_[slot].code != packed) slot = NextSlot(slot);
    // A code listed twice is found at its first line, as a search from the top finds it.
    if (index_[slot].number != 0) continue;
    index_[slot].code = packed;
    index_[slot].number = static_cast<std::uint16_t>(i + 1);
  }
}

std::uint16_t StationDirectory::NumberOf(std::string_view code) const {
  if (code.size() != 4) return 0;
  return NumberOfPacked(PackCode(code));
}

std::uint16_t StationDirectory::FindStation(std::string_view code, DecodedReport& report) const {
  const std::uint16_t number = NumberOf(code);
  if (number == 0) return 0;
  const StationRecord& s = stations_[number - 1];
  report.wmoNumber = s.wmoNumber;
  report.latitudeText = s.latitudeText;
  report.longitudeText = s.longitudeText;
  report.stationName = s.name;
  report.elevationText = TrimView(s.elevationText, 'L', '-');
  return number;
}

void StationDirectory::ClearWritten() {
  for (StationRecord& s : stations_) s.written = false;
}

}  // namespace nubis
