#include "decode/StationDirectory.h"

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

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// ReadReal of a position text of the usual form, blanks, an optional "-", digits, a point
// and digits (" 47.28", "-122.22"), in one pass; false for any other text. All its
// digits make a whole number and the power of ten a double holds exactly, so their
// quotient is the correctly rounded value of the decimal text, as ReadReal gives it.
bool ReadUsualPosition(std::string_view text, double& value) {
  constexpr std::size_t kMostDigits = 15;
  if (text.size() > kMostDigits) return false;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  std::int64_t digits = 0;
  const std::size_t wholeStart = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    digits = digits * 10 + (text[i++] - '0');
  }
  const std::size_t wholeDigits = i - wholeStart;
  if (wholeDigits == 0 || i == text.size() || text[i] != '.') return false;
  ++i;
  const std::size_t fractionStart = i;
  double scale = 1;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    digits = digits * 10 + (text[i++] - '0');
    scale *= 10;
  }
  const std::size_t fractionDigits = i - fractionStart;
  if (fractionDigits == 0 || i != text.size() || wholeDigits + fractionDigits > kMostDigits) {
    return false;
  }
  const double read = static_cast<double>(digits) / scale;
  value = negative ? -read : read;
  return true;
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
  const std::string_view code = line.substr(std::min<std::size_t>(line.size(), 6), 4);
  if (code.size() != 4 || code.find(' ') != std::string_view::npos) return true;
  // The WMO number and the elevation go into the adventure's statements as they stand.
  if (!AllDigits(line.substr(0, 5))) return false;
  const std::string_view elevation =
      TrimView(line.substr(std::min<std::size_t>(line.size(), 24), 4), 'B', ' ');
  return AllDigits(TrimView(elevation, 'L', '-'));
}

StationRecord StationDirectory::ParseLine(std::string_view line) {
  // Fixed columns, counted from 1; nothing is trimmed, tested or converted here. The
  // fields are taken straight from the line: every start-up reads 2000 of them.
  const auto columns = [line](std::size_t first, std::size_t count) {
    return first - 1 < line.size() ? line.substr(first - 1, count) : std::string_view();
  };
  StationRecord r;
  r.wmoNumber = columns(1, 5);
  r.icaoCode = columns(7, 4);
  r.latitudeText = columns(12, 3);
  r.latitudeText += '.';
  r.latitudeText += columns(15, 2);
  r.longitudeText = columns(18, 4);
  r.longitudeText += '.';
  r.longitudeText += columns(22, 2);
  r.elevationText = columns(25, 4);
  // The name stands between double quotes in the adventure: one of its own would end it.
  const std::string_view name = columns(33, 15);
  std::array<char, decltype(r.name)::kCapacity> quoted;
  std::replace_copy(name.begin(), name.end(), quoted.begin(), '"', '\'');
  r.name = std::string_view(quoted.data(), name.size());
  r.written = false;
  return r;
}

void StationDirectory::TakeLine(std::string_view line, std::uint32_t lineNumber,
                                Skipped& skipped) {
  // A station's fields go into the listing and the adventure, which hold only printable
  // characters: a control character in the line is read as a blank.
  std::string blanked;
  if (HasControlBytes(line)) {
    blanked.assign(line);
    BlankControls(blanked);
    line = blanked;
    if (controlLines_.count++ == 0) controlLines_.firstLine = lineNumber;
  }
  if (!IsLoadable(line)) {
    if (skipped.count++ == 0) skipped.firstLine = lineNumber;
    return;
  }
  stations_.push_back(ParseLine(line));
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
  for (const StationRecord& s : stations_) {
    double latitude = 0;
    double longitude = 0;
    if (!ReadUsualPosition(s.latitudeText, latitude) && !ReadReal(s.latitudeText, latitude)) {
      latitude = 0;
    }
    if (!ReadUsualPosition(s.longitudeText, longitude) &&
        !ReadReal(s.longitudeText, longitude)) {
      longitude = 0;
    }
    positions_.push_back({PositionToSeconds(s.latitudeText), PositionToSeconds(s.longitudeText),
                          latitude, longitude});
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
