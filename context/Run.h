#pragma once
// The records of one weather run and the context that holds them. The run driver owns
// the context; the decoder and the adventure writer work on it. It lives below all
// three, so that each of them links only downward; the station table is known here by
// name only (decode/ owns it).

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "context/DecodedReport.h"
#include "context/Random.h"
#include "dos/Clock.h"
#include "dos/DirectoryLock.h"
#include "dos/MessageSink.h"
#include "dos/TextFile.h"
#include "text/Text.h"

namespace nubis {

class StationDirectory;

// Told of every station whose block has been written, with the decoded report as it was
// written (before the per-report values are reset). For tools that look at a run from
// outside, such as the map of a run; the run itself needs none.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // `station` is the station's number in the directory, counted from 1.
  virtual void StationWritten(std::uint16_t station, const DecodedReport& report) = 0;
};

// What the Run command hands to the run. Paths are kept whole: a cut path opens
// another file, or none.
struct RunParameters {
  std::string obsFileName;
  std::string outputDirectory;
  Text<9> areaName;
  std::uint8_t adventureLatitudeChoice = 0;   // 0 North, otherwise South
  std::uint8_t adventureLongitudeChoice = 0;  // 0 East, otherwise West
  std::uint8_t runOptions = 0;  // bit 0 standalone run, bit 1 sound check
  Text<9> fromLatitudeText;
  Text<9> fromLongitudeText;
  Text<9> toLatitudeText;
  Text<9> toLongitudeText;
  std::uint8_t keepCount = 10;
  std::string customModuleName;
  Text<5> widthText;
};

// 32-bit: a large observation file holds more than 32767 reports.
struct RunCounters {
  std::int32_t linesRead = 0;
  std::int32_t stationsWritten = 0;
  std::int32_t stationsExcluded = 0;
  std::int32_t stationsDuplicate = 0;
};

struct RunStartTime {
  std::uint16_t day = 0;
  std::uint16_t month = 0;
  std::uint16_t year = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
};

// Set at the start of a run and read by the decoder and the writers.
struct RunState {
  bool standaloneRun = false;
  bool soundCheck = false;
  std::int16_t latitudeSign = 1;
  std::int16_t longitudeSign = 1;
  Text<9> areaFromLatitude;
  Text<9> areaFromLongitude;
  Text<9> areaToLatitude;
  Text<9> areaToLongitude;
  Text<9> areaWidthText;
  Text<11> bulletinTime;
  RunStartTime runStartTime;
  bool adventureHeaderWritten = false;
};

// The paging of NUBIS.RPT.
struct ListingState {
  std::int16_t pageNumber = 0;  // 0 while no page has been started
  std::int16_t pageLines = 0;   // report lines on the current page
  Text<11> firstHeaderTime;     // the bulletin time the first page's header shows
};

// Reports that seem to run into the next one: after a report's own time group comes
// another station code with its time, since no "=" ended the report. Counted while the
// run reads, for one warning about the file; the decoding is not changed by it.
struct RunOnReports {
  std::int32_t count = 0;
  std::int32_t firstLine = 0;  // the line of the observation file the first one begins on
};

// Lines of the observation file that held control characters (bytes below 20h, DEL):
// the run reads each with blanks in their place, so that the listing and the adventure
// hold only printable characters. Counted for one warning about the file.
struct ControlLines {
  std::int32_t count = 0;
  std::int32_t firstLine = 0;
};

// One run's context: everything the run, the decoder and the writers share. Made fresh
// for each run (the area texts of a position without hemisphere letter carry over only
// when the caller reuses the context).
struct Run {
  Run(StationDirectory& stationTable, dos::Clock& runClock, MessageSink& sink)
      : stations(stationTable), clock(runClock), messages(sink) {}

  RunParameters parameters;
  RunState state;
  RunCounters counters;
  DecodedReport report;
  ListingState listing;
  RunOnReports runOn;
  ControlLines controlLines;
  // Lines of the observation file read so far.
  std::int32_t obsLinesRead = 0;
  Random random;

  StationDirectory& stations;
  dos::Clock& clock;
  MessageSink& messages;

  // Where the cloud decoder's one message goes: the standard output of a batch run; the
  // full-screen program keeps it and shows it after the screen is restored.
  std::ostream* standardOutput = &std::cout;

  // Told of each written station when set; not owned.
  RunObserver* observer = nullptr;

  // Whether the reports the run only counts are taken by the quick look at the file's
  // buffer (run/ReportFilter.h); off, every report is read the plain way, with the same
  // outputs byte for byte, only slower: for comparing the two.
  bool filterReports = true;

  // When the filter looks at a large regular file on several threads at once
  // (run/ParallelFilter.h), with the outputs byte for byte those of one thread: for a
  // regular file of at least `minimumSize` bytes, in a run that shows no progress box.
  // `threads` helpers, each looking at `windowSize` bytes at a time; 0 helpers: one
  // fewer than the processors the program may use, at most a few, and none on a single
  // processor. Tests set a small size, window and count.
  struct ParallelReading {
    std::uint64_t minimumSize = 6u << 20;
    std::size_t windowSize = 32u << 10;
    unsigned threads = 0;
    // Set by the run: how many stretches of the helpers it took (for tests).
    std::int64_t stretchesTaken = 0;
  } parallelReading;

  dos::TextFile obsFile;
  dos::TextFile adventureFile;
  dos::TextFile listingFile;

  // The custom module of a standalone run, read before anything is written.
  std::vector<std::string> customModule;
  // The run's hold on the start and the output directory, and the full paths of the
  // temporary names its outputs are written under until the run has succeeded.
  dos::DirectoryLock startLock;
  dos::DirectoryLock outputLock;
  std::string adventureTemporary;
  std::string listingTemporary;
  // Set once the outputs go into place: a failure from here on may have moved older
  // generations (never lost one), where one before it has changed nothing.
  bool committing = false;
};

}  // namespace nubis
