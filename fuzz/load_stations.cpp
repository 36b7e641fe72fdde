// Fuzz target: ICAO.DAT through the station directory loader, then the first stations of
// what was loaded through the decoder with one fixed report each, so that the positions,
// elevations and names of the file reach the selection and the adventure writer.

#include <cstddef>
#include <cstdint>
#include <sstream>

#include "decode/ReportDecoder.h"
#include "dos/Fatal.h"
#include "fuzz/FuzzSupport.h"
#include "run/RunDriver.h"
#include "text/Text.h"

namespace {

using namespace nubis;

// Each of these stations meets a report with every group the decoder knows.
constexpr std::uint16_t kStationsDecoded = 8;
constexpr std::string_view kReportGroups =
    " 231250Z 24015G30KT 200V280 3000 +TSRA BKN008 SCT025CB OVC050 M02/M05 Q1013";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InScratch inScratch;
  fuzz::Scratch::Get().WriteFile("ICAO.DAT", fuzz::AsText(data, size));

  fuzz::QuietSink sink;
  StationDirectory stations;
  stations.Load(&sink);

  dos::FixedClock clock = fuzz::MakeClock();
  std::ostringstream output;
  Run run(stations, clock, sink);
  run.standardOutput = &output;
  run.parameters = fuzz::WholeWorld(0, 0, 3);
  StartRun(run);
  ResetReportFlags(run);
  dos::Check(run.adventureFile.Create("NUBIS00.TXT"), "create", "NUBIS00.TXT");
  for (std::uint16_t n = 1; n <= stations.stationCount() && n <= kStationsDecoded; ++n) {
    DecodedReport found;
    stations.FindStation(stations.station(n).icaoCode, found);
    const Str report = stations.station(n).icaoCode + kReportGroups;
    DecodeReport(run, report);
  }
  dos::Check(run.adventureFile.Close(), "close", "NUBIS00.TXT");
  return 0;
}
