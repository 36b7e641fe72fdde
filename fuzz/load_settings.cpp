// Fuzz target: NUBIS06.INI through the settings loader in the scratch directory (which
// holds OBS, ADV and FLTSHOP), then what the program does with loaded settings: each
// area's settings line and position checks, the area as the dialog edits it, storing
// it back, the run state of the first area with a station selection, and saving.
//
// The loader offers to create a missing directory; the sink answers no, so a directory
// made for the question is removed again at once. That is harmless only inside the
// scratch directory: an input whose directories could lead out of it is parsed, used
// and saved like any other, and only the loader's directory checks are left out.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "decode/StationSelection.h"
#include "dos/IoError.h"
#include "dos/TextFile.h"
#include "fuzz/FuzzSupport.h"
#include "run/RunDriver.h"
#include "settings/Settings.h"
#include "settings/WeatherAreas.h"

namespace {

using namespace nubis;

void PrepareScratch() {
  const fuzz::Scratch& scratch = fuzz::Scratch::Get();
  scratch.MakeDir("OBS");
  scratch.MakeDir("ADV");
  scratch.MakeDir("FLTSHOP");
}

// False for a directory that could name something outside the current directory: from
// the root, up through "..", or holding a NUL, past which the host sees no more of the
// name than DOS would.
bool StaysInScratch(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return false;
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (drive) path.remove_prefix(2);
  if (!path.empty() && (path[0] == '\\' || path[0] == '/')) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool DirectoriesStayInScratch(const AppSettings& settings) {
  return StaysInScratch(settings.obsInputDir) && StaysInScratch(settings.advCompilerDir) &&
         StaysInScratch(settings.flightShopDir);
}

// NUBIS06.INI read as the loader reads it, and the settings it holds.
AppSettings ReadWithoutChecks() {
  dos::TextFile file;
  std::vector<std::string> lines;
  if (file.OpenRead("NUBIS06.INI") == dos::kOk) {
    while (!file.AtEnd()) {
      std::string line;
      if (file.ReadLine(line, kMaxText) != dos::kOk) break;
      lines.push_back(std::move(line));
    }
    file.Close();
  }
  AppSettings settings;
  ReadSettingsLines(settings, std::vector<std::string_view>(lines.begin(), lines.end()));
  return settings;
}

// The settings from NUBIS06.INI: through the loader when its directory checks stay in
// the scratch directory.
AppSettings Load(fuzz::QuietSink& sink) {
  AppSettings settings = ReadWithoutChecks();
  if (DirectoriesStayInScratch(settings)) LoadSettings(settings, sink);
  return settings;
}

// The run parameters of an area, as the batch front end fills them.
RunParameters ParametersOf(const WeatherArea& area) {
  RunParameters p;
  p.areaName = area.name;
  p.adventureLatitudeChoice = area.advLatitude;
  p.adventureLongitudeChoice = area.advLongitude;
  p.runOptions = area.options;
  p.fromLatitudeText = area.fromLatitude;
  p.fromLongitudeText = area.fromLongitude;
  p.toLatitudeText = area.toLatitude;
  p.toLongitudeText = area.toLongitude;
  p.widthText = area.width;
  return p;
}

void UseAreas(AppSettings& settings, fuzz::QuietSink& sink) {
  for (int i = 1; i <= settings.areaCount; ++i) {
    const WeatherArea& a = settings.areas[i];
    (void)AreaLine(a);
    (void)ValidLatitude(a.fromLatitude);
    (void)ValidLongitude(a.fromLongitude);
    (void)ValidLatitude(a.toLatitude);
    (void)ValidLongitude(a.toLongitude);
  }
  CurrentArea current;
  LoadCurrentArea(settings, 1, current);
  std::int16_t areaIndex = 1;
  StoreArea(settings, settings.areas[1], areaIndex, sink);
}

void SelectWithFirstArea(const AppSettings& settings, fuzz::QuietSink& sink) {
  static StationDirectory stations = fuzz::FixedStations();
  dos::FixedClock clock = fuzz::MakeClock();
  std::ostringstream output;
  Run run(stations, clock, sink);
  run.standardOutput = &output;
  run.parameters = ParametersOf(settings.areas[1]);
  StartRun(run);
  stations.ClearWritten();
  for (std::uint16_t n = 1; n <= stations.stationCount(); ++n) {
    SelectStation(run, stations.station(n).icaoCode);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool prepared = (PrepareScratch(), true);
  (void)prepared;
  fuzz::InScratch inScratch;
  fuzz::Scratch::Get().WriteFile("NUBIS06.INI", fuzz::AsText(data, size));

  fuzz::QuietSink sink;
  AppSettings settings = Load(sink);
  UseAreas(settings, sink);
  SelectWithFirstArea(settings, sink);
  SaveSettings(settings);
  Load(sink);
  return 0;
}
