#pragma once
// Reports gathered from one or more inputs and laid out as an observation file that the
// weather run reads: bulletins behind "##DDHH00" lines, newest hour first, each report
// ended by "=" and broken at blanks into lines of at most 69 characters.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "feeds/ReportFormats.h"
#include "feeds/UtcTime.h"

namespace nubis::feeds {

inline constexpr std::size_t kMaxObsLineLength = 69;

struct InputCounts {
  std::string name;
  Format format = Format::kPlain;
  int read = 0;        // reports found
  int kept = 0;        // written into the file
  int duplicates = 0;  // an older (or the same) report of a station kept from elsewhere
  int unreadable = 0;  // lines or entries that hold no report, and NIL reports
  int forecasts = 0;   // TAF reports, left out: no observation
  int undated = 0;     // kept without a usable time, in the last bulletin
  int tooOld = 0;      // older than the newest report of all inputs by more than the limit
  int longLines = 0;   // lines longer than kMaxLineBytes, skipped
  int controls = 0;    // control characters in kept reports, written as blanks
};

class ObservationFile {
 public:
  // `reference` is the time against which a report's day-hour-minute group finds its
  // month (the computer's clock); `keepAll` keeps every report of a station, not only
  // the newest, and drops only reports that are there twice word for word.
  // Of each station only its newest report is held as they come, so that memory grows
  // with the stations, not with the reports read.
  ObservationFile(UtcTime reference, bool keepAll) : reference_(reference), keepAll_(keepAll) {}

  // Reports older than the newest report by more than `hours` are left out; 0 keeps all.
  void SetMaxAge(int hours) { maxAgeHours_ = hours; }

  // An input read whole: its reports and its counts.
  void Add(std::string_view inputName, Format format, const ReadResult& read);

  // An input read as a stream: Begin gives its number, each report is added as it is
  // read, and the counts of the reading are added at the end.
  int Begin(std::string_view inputName, Format format);
  void Add(int input, const SourceReport& report);
  void AddCounts(int input, const ReadResult& read);

  // The time of the newest report of a known time; nothing before Lines() or without one.
  const std::optional<UtcTime>& newest() const { return newest_; }

  // The counts of each input, in the order added; valid after Lines().
  const std::vector<InputCounts>& counts() const { return counts_; }
  int bulletins() const { return bulletins_; }
  int stations() const { return stations_; }

  // The file's lines (without line ends); picks what is kept and fills the counts.
  std::vector<std::string> Lines();

 private:
  void AddPiece(std::string_view text, const std::optional<UtcTime>& time, int input);

  struct Entry {
    std::string station;
    std::string text;
    bool dated = false;
    UtcTime time;
    int input = 0;
    std::uint64_t order = 0;  // the how-manieth report read
  };

  UtcTime reference_;
  bool keepAll_;
  int maxAgeHours_ = 0;
  // One entry for each station (each text with keepAll), found by that key, which views
  // the entry's own string: a deque does not move its elements.
  std::deque<Entry> entries_;
  std::unordered_map<std::string_view, std::size_t> byKey_;
  std::uint64_t read_ = 0;
  std::vector<int> dropped_;  // of each input: reports that lost to another of their key
  std::optional<UtcTime> newest_;
  std::vector<InputCounts> counts_;
  int bulletins_ = 0;
  int stations_ = 0;
};

// A report's text as observation-file lines: broken at blanks so that no line is longer
// than kMaxObsLineLength with its "="; continuation lines are indented.
std::vector<std::string> ReportLines(std::string_view text);

}  // namespace nubis::feeds
