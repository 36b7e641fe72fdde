// Fuzz target: a whole observation file through the weather run, into the scratch
// directory: a standalone adventure with sound check and a custom module, over an area
// that holds every station of the fixed directory. Two generations are kept, so each
// input that writes a station also renumbers and deletes older sources. Whatever the file
// holds, the adventure's statements must have their forms, and a run that writes no
// station leaves the last adventure as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sstream>

#include "fuzz/FuzzSupport.h"
#include "run/RunDriver.h"

namespace {

using namespace nubis;

constexpr std::string_view kModule = "  ; the user's own code\r\n  WAIT 1\r\n";

void PrepareScratch() {
  const fuzz::Scratch& scratch = fuzz::Scratch::Get();
  scratch.MakeDir("OUT");
  scratch.WriteFile("MODULE.TXT", kModule);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static StationDirectory stations = fuzz::FixedStations();
  static const bool prepared = (PrepareScratch(), true);
  (void)prepared;
  fuzz::InScratch inScratch;
  fuzz::Scratch::Get().WriteFile("WORLD.OBS", fuzz::AsText(data, size));

  dos::FixedClock clock = fuzz::MakeClock();
  fuzz::QuietSink sink;
  std::ostringstream output;
  Run run(stations, clock, sink);
  run.standardOutput = &output;
  RunParameters p = fuzz::WholeWorld(0, 1, 3);
  p.keepCount = 2;
  p.customModuleName = "MODULE.TXT";
  const std::string before = fuzz::Scratch::Get().ReadFile("OUT/NUBIS00.TXT");
  if (RunWeather(run, p) == RunResult::kWritten) {
    fuzz::CheckStatements(fuzz::Scratch::Get().ReadFile("OUT/NUBIS00.TXT"));
  } else if (fuzz::Scratch::Get().ReadFile("OUT/NUBIS00.TXT") != before) {
    // A run that wrote no station must leave the last adventure as it was.
    std::abort();
  }
  return 0;
}
