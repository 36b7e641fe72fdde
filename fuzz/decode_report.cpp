// Fuzz target: one report line through the report decoder, against the fixed station
// directory and an area that holds every station, once for the northern and eastern
// Flight Shop module and once for a southern, western standalone adventure with sound.
// The block goes into a scratch file that each input starts anew, and its statements
// must have their forms whatever the line holds.

#include <cstddef>
#include <cstdint>
#include <sstream>

#include "adventure/AdventureFrame.h"
#include "decode/ReportDecoder.h"
#include "dos/Fatal.h"
#include "fuzz/FuzzSupport.h"
#include "run/RunDriver.h"
#include "text/Text.h"

namespace {

using namespace nubis;

struct Layout {
  std::uint8_t latitudeChoice;
  std::uint8_t longitudeChoice;
  std::uint8_t runOptions;
};

constexpr Layout kLayouts[] = {{0, 0, 0}, {1, 1, 3}};

void DecodeOnce(StationDirectory& stations, std::string_view line, const Layout& layout) {
  dos::FixedClock clock = fuzz::MakeClock();
  fuzz::QuietSink sink;
  std::ostringstream output;
  Run run(stations, clock, sink);
  run.standardOutput = &output;
  run.parameters =
      fuzz::WholeWorld(layout.latitudeChoice, layout.longitudeChoice, layout.runOptions);
  run.random.SeedFromTime(clock.GetTime());
  StartRun(run);
  stations.ClearWritten();
  ResetReportFlags(run);

  dos::Check(run.adventureFile.Create("NUBIS00.TXT"), "create", "NUBIS00.TXT");
  DecodeReport(run, line);
  dos::Check(run.adventureFile.Close(), "close", "NUBIS00.TXT");
  fuzz::CheckStatements(fuzz::Scratch::Get().ReadFile("NUBIS00.TXT"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static StationDirectory stations = fuzz::FixedStations();
  fuzz::InScratch inScratch;
  // The run hands the decoder at most 255 characters; so does this target.
  const std::string_view line = fuzz::AsText(data, size).substr(0, kMaxText);
  for (const Layout& layout : kLayouts) DecodeOnce(stations, line, layout);
  return 0;
}
