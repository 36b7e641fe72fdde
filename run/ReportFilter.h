#pragma once
// The quick look at each report of an observation file before it is read the plain way.
//
// Nearly every report of a large file is one the run only counts: its station is not in
// the directory, was written already, or lies outside the area. The filter finds such a
// report in the file's buffer, counts it as DecodeReport would, and takes its lines as
// read, without copying, trimming or upper-casing them. Every other report (a station
// that may be kept, a missing report, a line with control characters or of more than 80
// characters, a report that runs past the buffer's end, a station group that is not the
// first four-character group of a line, ...) it leaves where it is, untouched, for the
// plain way; the outputs are those of the plain way byte for byte. (The plain way also
// leaves the station texts of a report it does not keep in the decoded report; nothing
// reads them, since a kept station's are set anew, so the filter leaves them alone.)

#include <cstdint>
#include <string_view>
#include <vector>

#include "context/Run.h"

namespace nubis {

// A bulletin header "##ddhhmm": its day and time become the run's bulletin time; a header
// without six digits there sets none.
void TakeBulletinHeader(Run& run, std::string_view line);

class ReportFilter {
 public:
  // For one run over `run`'s observation file, its directory and its area.
  explicit ReportFilter(const Run& run);

  // Takes the reports that the run only counts, from the next one of the file on, as
  // long as they come one after another and lie in the file's buffer, and counts them;
  // true when it took at least one. It stops after a report when a signal has come or
  // when the progress box is due, so that the caller can see to it. False when the next
  // report is left for the plain way: then nothing was taken and nothing counted.
  // Called only once the listing's first page has been begun.
  bool TakeCountedReports(Run& run);

 private:
  // The report at `at`, before `end`: taken and counted, `at` moved past it, or left.
  bool TakeOne(Run& run, const char*& at, const char* end);
  // Counts a report of the station group at `station` (four characters) that the run
  // does not keep (a group that is not four letters counts nothing); false, counting
  // nothing, for a station the run may keep.
  bool Count(Run& run, const char* station);

  enum Verdict : std::uint8_t { kAsk = 0, kOutside = 1, kWritten = 2 };
  // What the station selection said of each station this run, by number: kAsk until a
  // report of it is not kept, then the reason, which holds for the rest of the run.
  std::vector<std::uint8_t> verdicts_;
};

}  // namespace nubis
