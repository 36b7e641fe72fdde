#pragma once
// Reports gathered from one or more inputs and laid out as an observation file that the
// weather run reads: bulletins behind "##DDHH00" lines, newest hour first, each report
// ended by "=" and broken at blanks into lines of at most 69 characters.

#include <optional>
#include <string>
#include <string_view>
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
  int undated = 0;     // kept without a usable time, in the last bulletin
};

class ObservationFile {
 public:
  // `reference` is the time against which a report's day-hour-minute group finds its
  // month (the computer's clock); `keepAll` keeps every report of a station, not only
  // the newest, and drops only reports that are there twice word for word.
  ObservationFile(UtcTime reference, bool keepAll) : reference_(reference), keepAll_(keepAll) {}

  void Add(std::string_view inputName, Format format, const ReadResult& read);

  // The counts of each input, in the order added; valid after Lines().
  const std::vector<InputCounts>& counts() const { return counts_; }
  int bulletins() const { return bulletins_; }
  int stations() const { return stations_; }

  // The file's lines (without line ends); picks what is kept and fills the counts.
  std::vector<std::string> Lines();

 private:
  void AddPiece(std::string_view text, const std::optional<UtcTime>& time, int input,
                InputCounts& counts);

  struct Entry {
    std::string station;
    std::string text;
    bool dated = false;
    UtcTime time;
    int input = 0;
  };

  UtcTime reference_;
  bool keepAll_;
  std::vector<Entry> entries_;
  std::vector<InputCounts> counts_;
  int bulletins_ = 0;
  int stations_ = 0;
};

// A report's text as observation-file lines: broken at blanks so that no line is longer
// than kMaxObsLineLength with its "="; continuation lines are indented.
std::vector<std::string> ReportLines(std::string_view text);

}  // namespace nubis::feeds
