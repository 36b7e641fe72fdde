#pragma once
// A fresh run context per test: a station table, a clock that stands still, and a sink
// that records every message instead of showing it.

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "decode/StationDirectory.h"
#include "dos/Clock.h"
#include "dos/MessageSink.h"
#include "context/Run.h"

namespace nubis::testing {

struct Message {
  std::string kind;  // "info", "close", "error", "confirm"
  std::string text;
  std::string title;
};

class RecordingSink : public MessageSink {
 public:
  void ShowInfo(std::string_view text, std::string_view title) override {
    messages.push_back({"info", std::string(text), std::string(title)});
  }
  void CloseInfo() override { messages.push_back({"close", "", ""}); }
  void ShowError(std::string_view text, std::string_view title) override {
    messages.push_back({"error", std::string(text), std::string(title)});
  }
  bool Confirm(std::string_view text, std::string_view title) override {
    messages.push_back({"confirm", std::string(text), std::string(title)});
    if (whileAsked) whileAsked();
    return confirmAnswer;
  }
  bool ShowsProgress() const override { return showsProgress; }

  std::vector<Message> messages;
  bool confirmAnswer = true;
  bool showsProgress = true;
  // Called while a question is open, to look at what the program has done so far.
  std::function<void()> whileAsked;
};

// 5 March 1997, 9:07:30.00; the clock does not move.
inline dos::FixedClock MakeFixedClock(unsigned stepHundredths = 0) {
  return dos::FixedClock(dos::Date{1997, 3, 5, 3}, dos::TimeOfDay{9, 7, 30, 0}, stepHundredths);
}

class RunFixture {
 public:
  RunFixture() : clock(MakeFixedClock()), run(stations, clock, sink) {
    run.standardOutput = &output;
  }

  // Loads station lines in ICAO.DAT layout.
  void SetStations(const std::vector<std::string_view>& lines) { stations.LoadLines(lines); }

  StationDirectory stations;
  dos::FixedClock clock;
  RecordingSink sink;
  std::ostringstream output;  // what the run writes to the standard output
  Run run;
};

// The lines of a DOS text file without their CR LF; `complete` tells whether every line,
// the last one included, ended with CR LF.
inline std::vector<std::string> CrLfLines(const std::string& text, bool* complete = nullptr) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (complete != nullptr) *complete = start == text.size();
  return lines;
}

// One ICAO.DAT line: WMO number, code, latitude and longitude in hundredths of a degree
// (signed), elevation in metres, name (blank-filled to 15 characters).
std::string StationLine(std::string_view wmo, std::string_view code, int latitudeHundredths,
                        int longitudeHundredths, int elevation, std::string_view name);

// The stations and the area of the run tests: EHAM (AMSTERDAM) and EHDB (DE BILT) inside
// the area HOLLAND, EDDF (FRANKFURT) outside it; the observation file TEST.OBS, the
// output directory OUT, a standalone run.
inline void SetUpHollandRun(RunFixture& f, RunParameters& p) {
  f.SetStations({StationLine("06240", "EHAM", 5230, 477, -3, "AMSTERDAM"),
                 StationLine("06260", "EHDB", 5210, 518, 2, "DE BILT"),
                 StationLine("10637", "EDDF", 5003, 857, 111, "FRANKFURT")});
  p.obsFileName = "TEST.OBS";
  p.outputDirectory = "OUT";
  p.areaName = "HOLLAND";
  p.fromLatitudeText = "N52.30";
  p.fromLongitudeText = "E004.77";
  p.toLatitudeText = "N52.10";
  p.toLongitudeText = "E005.18";
  p.widthText = "60";
  p.runOptions = 1;
}

}  // namespace nubis::testing
