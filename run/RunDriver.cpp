#include "run/RunDriver.h"

#include <charconv>
#include <memory>
#include <string>

#include "adventure/AdventureFrame.h"
#include "decode/ReportDecoder.h"
#include "decode/StationDirectory.h"
#include "dos/Break.h"
#include "dos/Fatal.h"
#include "dos/IoError.h"
#include "run/Listing.h"
#include "run/ObsFileCheck.h"
#include "run/ParallelFilter.h"
#include "run/ReportFilter.h"
#include "run/RunOutputs.h"
#include "text/Controls.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

constexpr char kCr = '\r';

// A signal that arrived since the last look ends the run here, between two lines: the
// temporary outputs go, every older file stays as it was.
void CheckBreak() { dos::EndRunOnBreak(); }

// Where observation lines are kept when they cannot be read in place: a line across
// the end of the file's buffer, and one with small letters, upper-cased. The caller's,
// so that their memory serves every line of the file.
struct LineBuffers {
  std::string spare;
  std::string upper;
  std::string blanked;
};

// Reads one observation line, upper-cased. The line is valid until the next read: it
// is mostly a view into the file's own buffer, since real reports are in capitals.
std::string_view ReadObsLine(Run& run, LineBuffers& buffers) {
  CheckBreak();
  ++run.obsLinesRead;
  std::string_view line;
  const int error = run.obsFile.ReadLineView(line, kObsLineLength, buffers.spare);
  // A read that a signal ended, while it waited on a pipe or a device, ends the run as
  // the signal does.
  if (error != dos::kOk) CheckBreak();
  dos::Check(error, "read", run.parameters.obsFileName);
  if (HasControlBytes(line)) {
    buffers.blanked.assign(line);
    BlankControls(buffers.blanked);
    line = buffers.blanked;
    if (run.controlLines.count++ == 0) run.controlLines.firstLine = run.obsLinesRead;
  }
  if (!HasSmallLetters(line)) return line;
  buffers.upper.assign(line);
  UpperCaseInPlace(buffers.upper);
  return buffers.upper;
}

// JoinReport, as a view: into `first` when the report is whole on its first line, as
// most reports are, else into `joined`, which then holds the lines read. `first` is
// not looked at once the next line is read. `begins` becomes the number of the line the
// report begins on: its first line that holds anything.
std::string_view JoinLines(Run& run, std::string_view first, Str& joined, LineBuffers& buffers,
                           std::int32_t& begins) {
  begins = run.obsLinesRead;
  const std::string_view s = first.substr(0, kObsLineLength);
  // Blanks trimmed, a blank added, and the whole trimmed again: the line itself trimmed.
  if (s.find('=') != std::string_view::npos) return TrimView(s, 'B', ' ');
  joined = TrimView(s, 'B', ' ');
  joined += ' ';
  for (;;) {
    if (run.obsFile.AtEnd()) {
      ResetReportFlags(run);
      return std::string_view();
    }
    const std::string_view next = ReadObsLine(run, buffers);
    if (TrimView(joined, 'B', ' ').empty()) begins = run.obsLinesRead;
    joined += TrimView(next, 'B', ' ');
    joined += ' ';
    if (next.find('=') != std::string_view::npos) break;
  }
  return TrimView(joined, 'B', ' ');
}

// A position text "N47.28" as the signed decimal text the area test reads (" 47.28").
// A text with neither hemisphere letter leaves the target as it was.
void SignedPosition(std::string_view text, char plus, char minus, Text<9>& target) {
  if (text.empty()) return;
  if (text[0] == plus) target = " " + SubText(text, 2, 9);
  if (text[0] == minus) target = "-" + SubText(text, 2, 9);
}

// A counter in a field of at least four characters, blanks before it: appended to the
// text in place, as the statistics are built every tenth report.
void AppendCount(std::string& text, std::int32_t n) {
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  (void)ec;  // 16 characters always hold a 32-bit number
  const auto length = static_cast<std::size_t>(end - digits);
  for (std::size_t k = length; k < 4; ++k) text += ' ';
  text += std::string_view(digits, length);
}

// Built piece by piece into one text: the progress box gets a new one every tenth
// report of the file. Not a bounded text: a deep path would crowd out the counts.
std::string Statistics(const Run& run, bool final) {
  const RunCounters& c = run.counters;
  std::string text = run.parameters.obsFileName;
  text += kCr;
  text += kCr;
  text += "OBS-Lines read.....:";
  AppendCount(text, c.linesRead);
  text += kCr;
  text += "Stations written...:";
  AppendCount(text, c.stationsWritten);
  text += kCr;
  text += "Stations excluded..:";
  AppendCount(text, c.stationsExcluded);
  text += kCr;
  if (final) text += kCr;
  text += "Stations dublicate.:";
  AppendCount(text, c.stationsDuplicate);
  return text;
}

}  // namespace

std::string ProgressText(const Run& run) { return Statistics(run, false); }
std::string FinalText(const Run& run) { return Statistics(run, true); }

bool StandaloneOption(std::uint8_t runOptions) {
  return runOptions >= 1 && runOptions <= 7 && (runOptions & 1) != 0;
}

void StartRun(Run& run) {
  const RunParameters& p = run.parameters;
  RunState& s = run.state;
  s.standaloneRun = false;
  s.soundCheck = false;
  run.counters.linesRead = 0;
  // Options 1..7: bit 0 standalone, bit 1 sound check; bit 2 changes nothing.
  if (p.runOptions >= 1 && p.runOptions <= 7) {
    s.standaloneRun = StandaloneOption(p.runOptions);
    s.soundCheck = (p.runOptions & 2) != 0;
  }
  SignedPosition(p.fromLatitudeText, 'N', 'S', s.areaFromLatitude);
  SignedPosition(p.fromLongitudeText, 'E', 'W', s.areaFromLongitude);
  SignedPosition(p.toLatitudeText, 'N', 'S', s.areaToLatitude);
  SignedPosition(p.toLongitudeText, 'E', 'W', s.areaToLongitude);
  s.latitudeSign = p.adventureLatitudeChoice == 0 ? 1 : -1;
  s.longitudeSign = p.adventureLongitudeChoice == 0 ? 1 : -1;
  s.areaWidthText = p.widthText;
  run.counters.stationsExcluded = 0;
  run.counters.stationsWritten = 0;
  run.counters.stationsDuplicate = 0;
  s.bulletinTime.clear();
  run.report.listingLine.clear();
  s.adventureHeaderWritten = false;

  const dos::TimeOfDay time = run.clock.GetTime();
  const dos::Date date = run.clock.GetDate();
  s.runStartTime = RunStartTime{date.day, date.month, date.year, time.hour, time.minute};
}

void ResetReportFlags(Run& run) {
  DecodedReport& r = run.report;
  r.windFound = false;
  r.windReported = false;
  r.visibilityFound = false;
  r.temperatureFound = false;
  r.pressureFound = false;
  r.cloudLayerCount = 0;
}

Str JoinReport(Run& run, std::string_view first) {
  Str joined;
  LineBuffers buffers;
  std::int32_t begins = 0;
  return JoinLines(run, first, joined, buffers, begins);
}

std::string NothingWrittenReason(const Run& run, std::string_view fileName) {
  return "no report of a station of the area " + std::string(Trim(run.parameters.areaName, 'B', ' ')) +
         " in " + std::string(fileName);
}

std::string NothingWrittenCounts(const Run& run) {
  const RunCounters& c = run.counters;
  if (c.linesRead == 0) return "no report read";
  std::string text = std::to_string(c.linesRead) + (c.linesRead == 1 ? " report" : " reports") +
                     " read, " + std::to_string(c.stationsExcluded) +
                     " excluded: not in ICAO.DAT or outside the area";
  if (c.stationsDuplicate > 0) text += ", " + std::to_string(c.stationsDuplicate) + " duplicate";
  return text;
}

namespace {

// The run up to its outputs in place. A signal that comes before the commit ends it
// there with nothing changed; one that comes while the files go into place waits.
RunResult WriteAndCommit(Run& run, const RunParameters& parameters) {
  dos::BreakGuard breakGuard;
  run.parameters = parameters;
  run.random.SeedFromTime(run.clock.GetTime());
  StartRun(run);
  run.stations.ClearWritten();
  LockRunDirectories(run);

  run.messages.CloseInfo();
  run.messages.ShowInfo(IntToText(run.stations.stationCount()) + " ICAO-Locator have been loaded",
                        "ICAO-Database");
  run.clock.Delay(500);
  CheckBreak();
  if (IsNoText(run.parameters.obsFileName)) {
    run.outputLock.Release();
    run.startLock.Release();
    run.messages.CloseInfo();
    return RunResult::kNoText;
  }

  OpenRunOutputs(run);
  ResetReportFlags(run);
  run.listing = ListingState{};
  run.runOn = RunOnReports{};
  run.controlLines = ControlLines{};
  run.obsLinesRead = 0;

  LineBuffers buffers;
  Str joined;
  // Most reports of a large file are only counted: the filter takes those in place, on
  // several threads for a large file (none when the run does not filter).
  ReportFilter filter(run);
  std::unique_ptr<ParallelFilter> parallel;
  if (run.filterReports) parallel = ParallelFilter::For(run);
  for (;;) {
    bool taken = false;
    std::size_t most = static_cast<std::size_t>(-1);
    // A stretch the helpers have taken, where the run is: taken without reading it. The
    // helpers stop before a signal ends the run.
    if (parallel != nullptr && run.listing.pageNumber != 0) {
      if (dos::BreakGuard::Pending() != 0) {
        parallel.reset();
      } else {
        taken = parallel->Take(run, most);
      }
    }
    if (!taken) {
      if (run.obsFile.AtEnd()) break;
      CheckBreak();
      if (run.filterReports && run.listing.pageNumber != 0) {
        taken = filter.TakeCountedReports(run, most);
      }
    }
    if (!taken) {
      const std::int32_t written = run.counters.stationsWritten;
      std::string_view line = ReadObsLine(run, buffers);
      if (line.starts_with("##")) {
        TakeBulletinHeader(run, line);
        line = std::string_view();
      }
      // A view into the line, or into `joined`: DecodeReport reads no further line.
      std::int32_t firstLine = 0;
      const std::string_view report =
          TrimView(JoinLines(run, line, joined, buffers, firstLine), 'T', '=');
      if (RunsIntoNext(report) && run.runOn.count++ == 0) run.runOn.firstLine = firstLine;
      DecodeReport(run, report);
      if (parallel != nullptr && run.counters.stationsWritten != written) {
        parallel->Written(run.stations.NumberOf(run.report.stationCode.view()));
      }
    }

    if (run.counters.linesRead % 10 == 0 && run.messages.ShowsProgress()) {
      run.messages.CloseInfo();
      run.messages.ShowInfo(ProgressText(run), "NUBIS06");
    }
    if (run.listing.pageNumber == 0) WriteListingHeader(run);
    // Greater than a single blank, byte by byte: any line that begins with a letter.
    if (run.report.listingLine > std::string_view(" ")) {
      WriteListingLine(run, run.report.listingLine);
      run.report.listingLine.clear();
    }
  }

  // The helpers are done before the file they read is closed.
  parallel.reset();
  const std::string_view obsName = run.parameters.obsFileName;
  if (run.counters.stationsWritten == 0) {
    dos::Check(run.obsFile.Close(), "close", obsName);
    DiscardRunOutputs(run);
    // Nothing was written either way; a signal says so with its own status.
    CheckBreak();
    return RunResult::kNothingWritten;
  }
  WriteAdventureClosing(run);
  dos::Check(run.obsFile.Close(), "close", obsName);
  FinishRunOutputs(run);
  CheckBreak();
  // The signals wait while the outputs go into place: a run is whole or not at all.
  CommitRunOutputs(run);
  return RunResult::kWritten;
}

}  // namespace

RunResult RunWeather(Run& run, const RunParameters& parameters) {
  const RunResult result = WriteAndCommit(run, parameters);
  if (result == RunResult::kNoText) return result;
  // From here a signal no longer changes what the run did: its files are in place (or
  // it wrote none). The statistics are shown all the same (the full-screen program's box
  // closes at once on a signal that it has heard of; nubis-run says so at its end).
  run.messages.CloseInfo();
  run.messages.ShowError(FinalText(run), "NUBIS06 finished");
  return result;
}

}  // namespace nubis
