#include "decode/StationDirectory.h"

#include <string>

#include "dos/Fatal.h"
#include "dos/MessageSink.h"
#include "dos/TextFile.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {
constexpr std::string_view kStationFile = "ICAO.DAT";
}

StationRecord StationDirectory::ParseLine(std::string_view line) {
  // Fixed columns, counted from 1; nothing is trimmed, tested or converted here.
  StationRecord r;
  r.wmoNumber = SubText(line, 1, 5);
  r.icaoCode = SubText(line, 7, 4);
  r.latitudeText = SubText(line, 12, 3) + "." + SubText(line, 15, 2);
  r.longitudeText = SubText(line, 18, 4) + "." + SubText(line, 22, 2);
  r.elevationText = SubText(line, 25, 4);
  r.name = SubText(line, 33, 15);
  r.written = false;
  return r;
}

void StationDirectory::LoadLines(const std::vector<std::string_view>& lines) {
  stations_.clear();
  for (std::string_view line : lines) {
    if (stations_.size() == kMaxStations) break;
    stations_.push_back(ParseLine(line.substr(0, kStationLineLength)));
  }
}

void StationDirectory::Load(MessageSink* messages) {
  stations_.clear();
  dos::TextFile file;
  dos::Check(file.OpenRead(kStationFile), "open", kStationFile);
  bool full = false;
  while (!file.AtEnd()) {
    std::string line;
    dos::Check(file.ReadLine(line, kStationLineLength), "read", kStationFile);
    if (stations_.size() == kMaxStations) {
      // The table holds 2000 stations; the rest of the file is not loaded.
      full = true;
      break;
    }
    stations_.push_back(ParseLine(line));
  }
  dos::Check(file.Close(), "close", kStationFile);
  if (full && messages != nullptr) {
    messages->ShowError(
        "ICAO.DAT holds more than 2000 stations.\rOnly the first 2000 have been loaded.",
        "ICAO-Database");
  }
}

std::uint16_t StationDirectory::FindStation(std::string_view code, DecodedReport& report) const {
  if (code.size() != 4) return 0;
  for (std::size_t i = 0; i < stations_.size(); ++i) {
    const StationRecord& s = stations_[i];
    if (s.icaoCode.view() != code) continue;
    report.wmoNumber = s.wmoNumber;
    report.latitudeText = s.latitudeText;
    report.longitudeText = s.longitudeText;
    report.elevationText = s.elevationText;
    report.stationName = s.name;
    report.elevationText = Trim(report.elevationText, 'L', '-');
    return static_cast<std::uint16_t>(i + 1);
  }
  return 0;
}

void StationDirectory::ClearWritten() {
  for (StationRecord& s : stations_) s.written = false;
}

}  // namespace nubis
