// Fuzz target: an observation file read three ways: every report the plain way, with the
// report filter on the run's own thread, and with it on helper threads looking at small
// windows (the input's first byte picks their size). Whatever the file holds, the three
// runs must leave the same listing, adventure, standard output, counts and warnings.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "fuzz/FuzzSupport.h"
#include "run/RunDriver.h"

namespace {

using namespace nubis;

struct Outcome {
  RunResult result = RunResult::kNoText;
  std::string listing;
  std::string adventure;
  std::string output;
  RunCounters counters;
  std::int32_t obsLinesRead = 0;
  RunOnReports runOn;
  ControlLines controlLines;
  std::string bulletinTime;

  bool operator==(const Outcome& o) const {
    return result == o.result && listing == o.listing && adventure == o.adventure &&
           output == o.output && counters.linesRead == o.counters.linesRead &&
           counters.stationsWritten == o.counters.stationsWritten &&
           counters.stationsExcluded == o.counters.stationsExcluded &&
           counters.stationsDuplicate == o.counters.stationsDuplicate &&
           obsLinesRead == o.obsLinesRead && runOn.count == o.runOn.count &&
           runOn.firstLine == o.runOn.firstLine && controlLines.count == o.controlLines.count &&
           controlLines.firstLine == o.controlLines.firstLine && bulletinTime == o.bulletinTime;
  }
};

// As nubis-run's: no progress box, so that the helpers may be used.
class BatchSink : public fuzz::QuietSink {
 public:
  bool ShowsProgress() const override { return false; }
};

Outcome RunOnce(StationDirectory& stations, bool filter, const Run::ParallelReading& parallel) {
  const fuzz::Scratch& scratch = fuzz::Scratch::Get();
  // Each run begins with no outputs, so that each leaves only its own.
  std::error_code ignored;
  std::filesystem::remove_all(scratch.path() + "/OUT", ignored);
  std::filesystem::remove(scratch.path() + "/NUBIS.RPT", ignored);
  scratch.MakeDir("OUT");
  dos::FixedClock clock = fuzz::MakeClock();
  BatchSink sink;
  std::ostringstream output;
  Run run(stations, clock, sink);
  run.standardOutput = &output;
  run.filterReports = filter;
  run.parallelReading = parallel;
  Outcome o;
  o.result = RunWeather(run, fuzz::WholeWorld(1, 0, 0));
  o.listing = scratch.ReadFile("NUBIS.RPT");
  o.adventure = scratch.ReadFile("OUT/NUBIS00.TXT");
  o.output = output.str();
  o.counters = run.counters;
  o.obsLinesRead = run.obsLinesRead;
  o.runOn = run.runOn;
  o.controlLines = run.controlLines;
  o.bulletinTime = std::string(run.state.bulletinTime.view());
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static StationDirectory stations = fuzz::FixedStations();
  fuzz::InScratch inScratch;
  fuzz::Scratch::Get().WriteFile("WORLD.OBS", fuzz::AsText(data, size));

  Run::ParallelReading oneThread;
  oneThread.minimumSize = static_cast<std::uint64_t>(-1);
  Run::ParallelReading helpers;
  helpers.minimumSize = 0;
  helpers.threads = 3;
  helpers.windowSize = 16 + (size != 0 ? data[0] : 0);

  const Outcome plain = RunOnce(stations, false, oneThread);
  if (!(RunOnce(stations, true, oneThread) == plain)) std::abort();
  if (!(RunOnce(stations, true, helpers) == plain)) std::abort();
  return 0;
}
