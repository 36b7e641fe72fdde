#include "decode/StationDirectory.h"

#include <algorithm>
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
  // Fixed columns, counted from 1; nothing is trimmed, tested or converted here.
  StationRecord r;
  r.wmoNumber = SubText(line, 1, 5);
  r.icaoCode = SubText(line, 7, 4);
  r.latitudeText = SubText(line, 12, 3) + "." + SubText(line, 15, 2);
  r.longitudeText = SubText(line, 18, 4) + "." + SubText(line, 22, 2);
  r.elevationText = SubText(line, 25, 4);
  // The name stands between double quotes in the adventure: one of its own would end it.
  std::string name(SubText(line, 33, 15).view());
  std::replace(name.begin(), name.end(), '"', '\'');
  r.name = name;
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
  while (!file.AtEnd()) {
    std::string line;
    dos::Check(file.ReadLine(line, kStationLineLength), "read", kStationFile);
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
  for (const StationRecord& s : stations_) {
    double latitude = 0;
    double longitude = 0;
    if (!ReadReal(s.latitudeText, latitude)) latitude = 0;
    if (!ReadReal(s.longitudeText, longitude)) longitude = 0;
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
