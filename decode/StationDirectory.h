#pragma once
// The station directory: the known reporting stations, read once from ICAO.DAT at
// start-up. A report names its station only by its ICAO code; the directory supplies
// the WMO number, name, position and elevation.
//
// It lives beside the station selection, its main user: the selection and the area
// dialog look stations up here, the run only clears the written flags.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "context/DecodedReport.h"
#include "text/Text.h"

namespace nubis {

class MessageSink;

// The four characters of a station code as one number, the key of the directory's index.
inline std::uint32_t PackStationCode(const char* code) {
  std::uint32_t packed;
  std::memcpy(&packed, code, sizeof packed);
  return packed;
}

struct StationRecord {
  Text<6> wmoNumber;
  Text<4> icaoCode;
  Text<15> name;          // trailing blanks kept
  Text<6> latitudeText;   // columns 12-14 "." 15-16, e.g. " 47.28"
  Text<7> longitudeText;  // columns 18-21 "." 22-23, e.g. "   8.31"
  Text<4> elevationText;  // columns 25-28 as they stand
  bool written = false;
  // The last answer of the area test for this station, and the reading of the area it
  // was for (0: none yet); kept by the station selection.
  bool insideArea = false;
  std::uint32_t areaReading = 0;
};

inline constexpr std::size_t kMaxStations = 2000;
// ICAO.DAT lines are read up to this many characters.
inline constexpr std::size_t kStationLineLength = 64;

class StationDirectory {
 public:
  // The lines that were not loaded: how many, and the number (from 1) of the first.
  struct Skipped {
    std::uint32_t count = 0;
    std::uint32_t firstLine = 0;
  };

  // Reads ICAO.DAT from the current directory. A missing or unreadable file is a fatal
  // file error. A file of more than 2000 lines keeps its first 2000 stations, and
  // `messages` (when given) is told once; so it is, once, of the lines skipped because
  // they are no station of the right form (IsLoadable).
  void Load(MessageSink* messages);
  // Fills the table from the lines of a station file, as Load does.
  Skipped LoadLines(const std::vector<std::string_view>& lines);
  // The lines of the last load that held control characters (bytes below 20h, DEL),
  // loaded with blanks in their place: how many, and the first.
  const Skipped& controlLines() const { return controlLines_; }

  // Whether a line (cut to 64 characters) may be loaded: a line that names a station
  // (four characters without a blank in columns 7-10) must have five digits for its
  // WMO number and a whole number for its elevation (blanks around it, "-" signs before
  // it), since both go into the adventure's statements as they stand.
  static bool IsLoadable(std::string_view line);

  // The number (from 1) of the first station whose code equals `code` exactly, or 0.
  // On success the station's WMO number, position, elevation (without leading "-") and
  // name are copied into `report`; otherwise `report` is left as it is.
  std::uint16_t FindStation(std::string_view code, DecodedReport& report) const;
  // The number FindStation gives for `code`, without copying anything.
  std::uint16_t NumberOf(std::string_view code) const;
  // NumberOf a code of four characters given packed (PackStationCode): the look-up
  // for a report's station straight from the file's bytes.
  std::uint16_t NumberOfPacked(std::uint32_t packed) const {
    if (index_.empty()) return 0;
    std::size_t slot = IndexSlotOf(packed);
    while (index_[slot].number != 0 && index_[slot].code != packed) slot = NextSlot(slot);
    return index_[slot].number;
  }

  // Station n's position in seconds of arc, PositionToSeconds of its position texts:
  // read once when the table is filled, for the area test of each of its reports.
  double latitudeSeconds(std::uint16_t n) const { return positions_[n - 1].latitude; }
  double longitudeSeconds(std::uint16_t n) const { return positions_[n - 1].longitude; }
  // The same texts read the standard way as real numbers of degrees (0 for a text that is
  // no number), for the positions the adventure writes of a kept station.
  double latitudeDegrees(std::uint16_t n) const { return positions_[n - 1].latitudeDegrees; }
  double longitudeDegrees(std::uint16_t n) const { return positions_[n - 1].longitudeDegrees; }

  std::uint16_t stationCount() const { return static_cast<std::uint16_t>(stations_.size()); }
  // Station n, counted from 1.
  StationRecord& station(std::uint16_t n) { return stations_[n - 1]; }
  const StationRecord& station(std::uint16_t n) const { return stations_[n - 1]; }
  void ClearWritten();

  // Builds one record from a line as read (already cut to 64 characters). A double
  // quote in the name becomes an apostrophe.
  static StationRecord ParseLine(std::string_view line);
  // ParseLine into a record that is there already (the table's own, when it is filled).
  static void FillRecord(std::string_view line, StationRecord& record);

 private:
  // One line of the file: blanks for its control characters, then loaded or skipped.
  void TakeLine(std::string_view line, std::uint32_t lineNumber, Skipped& skipped);

  // The index from a four-character code to the number of its first station: a hash
  // table with open addressing, at most half full. Every report of a run looks its
  // station up, and a walk through 2000 records was most of a run's time. It is built,
  // with the positions, when the table is filled; nothing changes a record's code or
  // position afterwards (only its written flag).
  struct IndexSlot {
    std::uint32_t code = 0;    // the four characters, packed
    std::uint16_t number = 0;  // 0: a free slot
  };
  struct Position {
    double latitude = 0;
    double longitude = 0;
    double latitudeDegrees = 0;
    double longitudeDegrees = 0;
  };
  // The index has 2^12 slots, twice the most stations the table holds.
  static constexpr int kIndexBits = 12;
  static constexpr std::size_t kIndexSize = std::size_t{1} << kIndexBits;
  // Fibonacci hashing: the top bits of the product spread codes that differ only in
  // their last letter over the whole table.
  static std::size_t IndexSlotOf(std::uint32_t packed) {
    return static_cast<std::size_t>((packed * 2654435769u) >> (32 - kIndexBits));
  }
  static std::size_t NextSlot(std::size_t slot) { return (slot + 1) & (kIndexSize - 1); }
  static_assert(kIndexSize >= 2 * kMaxStations);
  void BuildIndex();

  std::vector<StationRecord> stations_;
  Skipped controlLines_;
  std::vector<IndexSlot> index_;
  std::vector<Position> positions_;
};

}  // namespace nubis
