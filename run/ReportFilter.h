#pragma once
// The quick look at each report of an observation file before it is read the plain way.
//
// Nearly every report of a large file is one the run only counts: its station is not in
// the directory, was written already, or lies outside the area; or it is a missing report
// or a forecast. The filter finds such a report in the file's buffer, counts it as
// DecodeReport would (and, when it seems to run into the next one, as the run's warning
// counts it), and takes its lines as read, without copying, trimming or upper-casing
// them. Every other report (a station that may be kept, a line with control characters
// or of more than 80 characters, a report that runs past the buffer's end, one without a
// group of four characters, ...) it leaves where it is, untouched, for the plain way; the
// outputs are those of the plain way byte for byte. (The plain way also
// leaves the station texts of a report it does not keep in the decoded report; nothing
// reads them, since a kept station's are set anew, so the filter leaves them alone.)

#include <cstdint>
#include <string_view>
#include <vector>

#include "context/Run.h"
#include "run/StationVerdicts.h"

namespace nubis {

class StationDirectory;

// A bulletin header "##ddhhmm": its day and time become the run's bulletin time; a header
// without six digits there sets none.
void TakeBulletinHeader(Run& run, std::string_view line);

// What the filter counted of the reports it took, to be added to the run's counts.
struct FilterTally {
  std::int32_t linesRead = 0;  // RunCounters::linesRead and its kin
  std::int32_t stationsExcluded = 0;
  std::int32_t stationsDuplicate = 0;
  std::int32_t obsLinesRead = 0;  // lines of the file
  // The six digits of the last bulletin header with six digits taken, if any: the
  // run's bulletin time afterwards.
  char bulletinTime[6] = {};
  bool hasBulletinTime = false;
  // The reports taken that seem to run into the next (RunsIntoNext), and the line the
  // first of them begins on, counted from the first line taken into this tally (1).
  std::int32_t runOnCount = 0;
  std::int32_t runOnFirstLine = 0;

  // Adds the counts to the run's and sets its bulletin time; the reports that run on
  // are added to the run's, their first line counted on from the lines the run has read.
  void AddTo(Run& run) const;
};

// When a run of the filter stops before the end of its bytes, besides a report it
// leaves.
struct FilterStops {
  bool onBreak = false;     // after a report, within a few hundred after a signal came
  bool onProgress = false;  // after a report, when the count of reports read reaches a
                            // tenth (the count before the run of the filter given)
  std::int32_t linesReadBefore = 0;
  const char* after = nullptr;  // after a report that ends at or past this
};

// The filter's core, which changes nothing but its tally: takes the reports that the run
// only counts from `at` on, as long as they come one after another and lie whole before
// `end`, adds their counts to `tally`, and returns where it stopped (`at` when it took
// none). `verdicts` says what the run said of each station until now. It stops at a report it leaves for the plain way and, when `stops` say
// so, after a report; `ask` becomes the number of the station the run may keep whose
// report made it stop, 0 for any other stop.
const char* TakeCountedFrom(const char* at, const char* end, const StationVerdicts& verdicts,
                            const FilterStops& stops,
                            FilterTally& tally, std::uint16_t& ask);

class ReportFilter {
 public:
  // For one run over `run`'s observation file, its directory and its area.
  explicit ReportFilter(const Run& run);

  // Takes the reports that the run only counts, from the next one of the file on, as
  // long as they come one after another and lie in the file's buffer, and counts them;
  // true when it took at least one. It stops after a report when a signal has come or
  // when the progress box is due, so that the caller can see to it. False when the next
  // report is left for the plain way: then nothing was taken and nothing counted.
  // Called only once the listing's first page has been begun. It looks at no more than
  // `most` characters of the buffer.
  bool TakeCountedReports(Run& run, std::size_t most = static_cast<std::size_t>(-1));

 private:
  // What the station selection said of each station this run: one it may keep until a
  // report of it is not kept, then the reason, which holds for the rest of the run.
  StationVerdicts verdicts_;
};

}  // namespace nubis
