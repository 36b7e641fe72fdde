#include "run/RunDriver.h"

#include <string>

#include "adventure/AdventureFrame.h"
#include "decode/ReportDecoder.h"
#include "dos/Fatal.h"
#include "run/Listing.h"
#include "run/OutputRotation.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

constexpr std::string_view kListingFile = "NUBIS.RPT";
constexpr char kCr = '\r';

// Reads one observation line, upper-cased.
Str ReadObsLine(Run& run) {
  std::string line;
  dos::Check(run.obsFile.ReadLine(line, kObsLineLength), "read", run.parameters.obsFileName);
  return UpperCase(line);
}

// A position text "N47.28" as the signed decimal text the area test reads (" 47.28").
// A text with neither hemisphere letter leaves the target as it was.
void SignedPosition(std::string_view text, char plus, char minus, Text<9>& target) {
  if (text.empty()) return;
  if (text[0] == plus) target = " " + SubText(text, 2, 9);
  if (text[0] == minus) target = "-" + SubText(text, 2, 9);
}

Str Count(std::int32_t n) { return PadLeft(IntToText(n), 4, ' '); }

Str Statistics(const Run& run, bool final) {
  const RunCounters& c = run.counters;
  Str text = run.parameters.obsFileName + kCr;
  text += kCr;
  text += "OBS-Lines read.....:" + Count(c.linesRead) + kCr;
  text += "Stations written...:" + Count(c.stationsWritten) + kCr;
  text += "Stations excluded..:" + Count(c.stationsExcluded) + kCr;
  if (final) text += kCr;
  text += "Stations dublicate.:" + Count(c.stationsDuplicate);
  return text;
}

}  // namespace

Str ProgressText(const Run& run) { return Statistics(run, false); }
Str FinalText(const Run& run) { return Statistics(run, true); }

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
  r.visibilityFound = false;
  r.temperatureFound = false;
  r.pressureFound = false;
  r.cloudLayerCount = 0;
}

Str JoinReport(Run& run, std::string_view first) {
  Str s = first.substr(0, kObsLineLength);
  Str joined = Trim(s, 'B', ' ') + " ";
  while (s.view().find('=') == std::string_view::npos) {
    if (run.obsFile.AtEnd()) {
      ResetReportFlags(run);
      return Str();
    }
    s = ReadObsLine(run);
    joined = joined + Trim(s, 'B', ' ') + " ";
  }
  return Trim(joined, 'B', ' ');
}

void RunWeather(Run& run, const RunParameters& parameters) {
  run.parameters = parameters;
  run.random.SeedFromTime(run.clock.GetTime());
  StartRun(run);
  run.stations.ClearWritten();

  run.messages.CloseInfo();
  run.messages.ShowInfo(IntToText(run.stations.stationCount()) + " ICAO-Locator have been loaded",
                        "ICAO-Database");
  run.clock.Delay(500);

  OpenAdventureFile(run);
  ResetReportFlags(run);

  const std::string_view obsName = run.parameters.obsFileName;
  dos::Check(run.obsFile.OpenRead(obsName), "open", obsName);
  dos::Check(run.listingFile.Create(kListingFile), "create", kListingFile);
  run.listing = ListingState{};

  while (!run.obsFile.AtEnd()) {
    Str line = ReadObsLine(run);
    if (SubText(line, 1, 2) == "##") {
      run.state.bulletinTime = SubText(line, 3, 2) + "/" + SubText(line, 5, 4);
      line.clear();
    }
    const Str report = Trim(JoinReport(run, line), 'T', '=');
    DecodeReport(run, report);

    if (run.counters.linesRead % 10 == 0) {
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

  WriteAdventureClosing(run);
  dos::Check(run.obsFile.Close(), "close", obsName);
  dos::Check(run.adventureFile.Close(), "close", "NUBIS00.TXT");
  dos::Check(run.listingFile.Close(), "close", kListingFile);

  run.messages.CloseInfo();
  run.messages.ShowError(FinalText(run), "NUBIS06 finished");
}

}  // namespace nubis
