#include "app/BatchRun.h"

#include <optional>
#include <string_view>

#include "app/StartDirectory.h"
#include "briefing/AreaStations.h"
#include "briefing/RunMap.h"
#include "cli/CommandLine.h"

#include "decode/StationDirectory.h"
#include "dos/Break.h"
#include "dos/FileSystem.h"
#include "dos/IoError.h"
#include "dos/MessageSink.h"
#include "run/ObsFileCheck.h"
#include "run/RunDriver.h"
#include "settings/RunSetup.h"
#include "settings/Settings.h"
#include "text/Controls.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

constexpr std::string_view kUsage =
    "usage: nubis-run [--area NAME] [--module FILE] [--map FILE.svg [--force]] [--] OBSFILE\n"
    "       nubis-run --stations [--area NAME] [--csv]\n"
    "       nubis-run --init [DIR]\n"
    "       nubis-run --help | --version\n"
    "Runs the weather of OBSFILE for a weather area of NUBIS06.INI (the first one\n"
    "without --area) in the current directory, which holds ICAO.DAT and receives\n"
    "NUBIS.RPT; the adventure source NUBIS00.TXT goes to the area's output directory.\n"
    "\n"
    "  -a, --area NAME    the weather area to run (--area=NAME alike)\n"
    "      --module FILE  the custom module of a standalone area\n"
    "      --map FILE     after the run, its weather map as an SVG picture; an existing\n"
    "                     FILE is replaced only when it is such a map\n"
    "      --force        with --map: replace FILE whatever it holds\n"
    "      --stations     runs nothing: lists the stations of ICAO.DAT that a run over\n"
    "                     the area can keep, along the route, with their distances\n"
    "                     in nautical miles (a minute of arc is a mile, as the area\n"
    "                     test counts)\n"
    "      --csv          the list of --stations as comma-separated values\n"
    "      --init [DIR]   make DIR (default: here) a start directory from the installed\n"
    "                     data: ICAO.DAT, NUBIS06.INI with the demo's areas, OBS, ADV,\n"
    "                     FLTSHOP (on the DOS drive when NUBIS_DRIVE_C is set); keeps\n"
    "                     every file that is there\n"
    "  -h, --help         this text\n"
    "      --version      the program's version\n";

constexpr cli::Program kProgram{"nubis-run", kUsage};
constexpr cli::Option kOptions[] = {{"area", true, 'a'}, {"module", true}, {"init", false},
                                    {"map", true}, {"force", false}, {"stations", false},
                                    {"csv", false}};

// Box texts on a console: one text line per line, no boxes and no pauses. The progress
// box, renewed after every tenth report, is not echoed; the station count and the
// final statistics are. Texts name paths, areas and stations, so their control
// characters are shown escaped, never obeyed by the terminal.
class ConsoleSink : public MessageSink {
 public:
  ConsoleSink(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  void ShowInfo(std::string_view text, std::string_view title) override {
    if (title == "NUBIS06") return;
    PrintLines(out_, text);
  }
  void CloseInfo() override {}
  bool ShowsProgress() const override { return false; }
  void ShowError(std::string_view text, std::string_view title) override {
    // The run's final box is its result; every other box is a warning.
    if (title.ends_with(" finished")) {
      PrintLines(out_, text);
      return;
    }
    err_ << "nubis-run: " << VisibleText(title) << "\n";
    // The full screen's advice names a menu; a command line has none.
    if (title == "Setup incomplete!") {
      err_ << "Check the directory lines of NUBIS06.INI and that the directories exist,\n"
              "or make this a start directory with nubis-run --init.\n";
      err_.flush();
      return;
    }
    PrintLines(err_, text);
  }
  bool Confirm(std::string_view text, std::string_view title) override {
    // Nobody can answer a question in a batch run; the careful answer is no.
    err_ << "nubis-run: " << VisibleText(title) << " (answered no)\n";
    PrintLines(err_, text);
    return false;
  }

 private:
  // A carriage return ends a line of a box's text.
  static void PrintLines(std::ostream& os, std::string_view text) {
    for (;;) {
      const std::size_t cr = text.find('\r');
      os << VisibleText(text.substr(0, cr)) << "\n";
      if (cr == std::string_view::npos) break;
      text.remove_prefix(cr + 1);
    }
    os.flush();
  }

  std::ostream& out_;
  std::ostream& err_;
};

// The names of the areas of the table, for a name that is not there.
std::string AreaNames(const AppSettings& settings) {
  std::string names;
  for (int i = 1; i <= settings.areaCount; ++i) {
    names += ' ';
    names += settings.areas[i].name.view();
  }
  return names;
}

// The area to run: the one named (upper-cased), else the first of the table (which has
// the built-in WORLD when the settings hold no area); 0 when there is no such area.
int PickArea(const AppSettings& settings, const std::optional<std::string>& name,
             std::ostream& err) {
  if (!name) return 1;
  const Str wanted = UpperCase(*name);
  for (int i = 1; i <= settings.areaCount; ++i) {
    if (settings.areas[i].name.view() == wanted.view()) return i;
  }
  err << "nubis-run: no weather area named " << VisibleText(wanted)
      << " in NUBIS06.INI; the areas are:" << VisibleText(AreaNames(settings)) << "\n";
  return 0;
}

// Where a file of the run went, as the host names it, for the user to find.
std::string HostPathOf(std::string_view dosPath) {
  const std::string full = dos::ExpandPath(dosPath);
  std::string host;
  if (dos::ResolvePath(full, host) != dos::kOk) return full;
  return host;
}

// The line that heads the station list: which area, from where to where, how wide.
std::string AreaHeading(const WeatherArea& area) {
  auto end = [](const Text<4>& icao, const Text<9>& latitude, const Text<9>& longitude) {
    std::string text;
    const std::string_view code = TrimView(icao.view(), 'B', ' ');
    if (!code.empty()) text = std::string(code) + " ";
    text += std::string(TrimView(latitude.view(), 'B', ' ')) + " ";
    text += TrimView(longitude.view(), 'B', ' ');
    return text;
  };
  return "Area " + area.name.str() + ": " + end(area.fromIcao, area.fromLatitude, area.fromLongitude) +
         " to " + end(area.toIcao, area.toLatitude, area.toLongitude) + ", " +
         std::string(TrimView(area.width.view(), 'B', ' ')) + " NM wide";
}

std::string InDirectory(std::string_view directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  std::string path(directory);
  if (path.back() != '\\' && path.back() != '/' && path.back() != ':') path += '\\';
  return path + std::string(name);
}

// What the run saw of the file's reports: none ended, or some running into the next.
void WarnAboutReports(MessageSink& sink, const Run& run, std::string_view obsFile,
                      std::ostream& err) {
  if (HoldsNoEndedReport(obsFile)) {
    sink.ShowError(NoEndedReportText(obsFile), kNoEndedReportTitle);
  }
  if (run.runOn.count > 0) {
    err << "nubis-run: "
        << VisibleText(RunOnReportsText(run.runOn.count, run.runOn.firstLine, obsFile))
        << "\n";
  }
  if (run.controlLines.count > 0) {
    err << "nubis-run: "
        << VisibleText(ControlLinesText(run.controlLines.count, run.controlLines.firstLine,
                                        obsFile))
        << "\n";
  }
}

}  // namespace

int BatchRunMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 dos::Clock& clock, bool filterReports,
                 const Run::ParallelReading* parallel) {
  cli::CommandLine line;
  if (auto status = cli::ParseCommandLine(kProgram, kOptions, args, line, out, err)) {
    return *status;
  }
  if (line.Has("init")) {
    if (line.operands.size() > 1) return cli::UsageError(kProgram, "--init takes one directory", err);
    return InitStartDirectory("nubis-run", line.operands.empty() ? "" : line.operands[0], out, err);
  }
  const bool listStations = line.Has("stations");
  if (listStations && (!line.operands.empty() || line.Has("module") || line.Has("map"))) {
    return cli::UsageError(kProgram, "--stations runs nothing: no OBSFILE, --module or --map",
                           err);
  }
  if (line.Has("force") && !line.Has("map")) {
    return cli::UsageError(kProgram, "--force belongs to --map", err);
  }
  if (!listStations && line.Has("csv")) {
    return cli::UsageError(kProgram, "--csv belongs to --stations", err);
  }
  if (!listStations && line.operands.empty()) {
    return cli::UsageError(kProgram, "no observation file given", err);
  }
  if (line.operands.size() > 1) {
    return cli::UsageError(kProgram, "only one observation file, please", err);
  }
  const std::string obsFile = listStations ? std::string() : line.operands[0];
  std::string module = line.Value("module").value_or("");

  // A run without settings would fail on a directory that nobody chose; the file that
  // is missing is the thing to say.
  // (Without ICAO.DAT either, the station list's own advice comes first.)
  if (!listStations && !dos::FileExists("NUBIS06.INI") && dos::FileExists("ICAO.DAT")) {
    err << "nubis-run: no NUBIS06.INI in " << VisibleText(HostPathOf("."))
        << " (the settings: directories and weather areas) (DOS error " << dos::kFileNotFound
        << ");\nnubis-run --init makes this a start directory\n";
    return dos::kFileNotFound;
  }
  ConsoleSink sink(out, err);
  AppSettings settings;
  LoadSettings(settings, sink);
  StationDirectory stations;
  stations.Load(&sink);
  const int areaIndex = PickArea(settings, line.Value("area"), err);
  if (areaIndex == 0) return kUsageError;
  const WeatherArea& area = settings.areas[areaIndex];
  if (!module.empty() && !StandaloneOption(area.options)) {
    err << "nubis-run: --module " << VisibleText(module) << " ignored: area "
        << VisibleText(area.name) << " is not a standalone area\n";
    module.clear();
  }

  const RunParameters p = AreaRunParameters(settings, area, obsFile, module);

  Run run(stations, clock, sink);
  run.standardOutput = &out;
  run.filterReports = filterReports;
  if (parallel != nullptr) run.parallelReading = *parallel;
  if (listStations) {
    // The area as a run reads it, without the run.
    run.parameters = p;
    StartRun(run);
    // A script's CSV stays a table alone; people are told which area they look at.
    if (!line.Has("csv")) out << AreaHeading(area) << "\n";
    WriteStationList(out, stations, StationsOfArea(stations, run.state), line.Has("csv"));
    return 0;
  }
  const std::optional<std::string> map = line.Value("map");
  // A map replaces only a map: a mistyped name must not cost the station list, the
  // settings or an observation file.
  if (map && !line.Has("force") && dos::FileExists(*map) &&
      !(dos::IsRegularFile(*map) && IsRunMap(*map))) {
    err << "nubis-run: " << VisibleText(*map)
        << " exists and is no NUBIS map (DOS error " << dos::kFileExists
        << "); nothing was run or written, --force replaces it\n";
    return dos::kFileExists;
  }
  RunMapRecorder recorder;
  if (map) run.observer = &recorder;
  // A signal before the run's files are in place ends it with nothing changed (128 +
  // the signal); one after that changes nothing any more: the run goes on to its end,
  // and a wait it would end (a standard output that does not take the paths) is given
  // up. Either way the run was complete, and the exit status says so. The program ends
  // after the run: the signals stay noted until it has exited.
  dos::BreakGuard breakGuard;
  breakGuard.KeepUntilExit();
  const RunResult result = RunWeather(run, p);
  if (result == RunResult::kNoText) {
    err << "nubis-run: " << VisibleText(obsFile)
        << " is not a text file (it holds NUL bytes, or mostly bytes that are no characters):"
           " no observation file; nothing was written\n";
    return cli::kDataError;
  }
  if (result == RunResult::kNothingWritten) {
    WarnAboutReports(sink, run, obsFile, err);
    err << "nubis-run: " << VisibleText(NothingWrittenReason(run, obsFile))
        << ": nothing was written (" << NothingWrittenCounts(run) << ")\n";
    return cli::kDataError;
  }
  out << "Adventure source: "
      << VisibleText(HostPathOf(InDirectory(p.outputDirectory, "NUBIS00.TXT")))
      << "\nListing: " << VisibleText(HostPathOf("NUBIS.RPT")) << "\n";
  if (map) {
    const int error = WriteRunMap(*map, RunMapSvg(run, recorder.stations()));
    if (error != 0) {
      err << "nubis-run: cannot write " << VisibleText(*map) << ": " << dos::IoErrorText(error)
          << " (DOS error " << error << ")\n";
      return error;
    }
    out << "Map: " << VisibleText(HostPathOf(*map)) << "\n";
  }
  WarnAboutReports(sink, run, obsFile, err);
  out.flush();
  if (const int signal = dos::BreakGuard::Pending()) {
    err << "nubis-run: " << dos::SignalName(signal)
        << " as the run ended: the run was complete and its files are in place\n";
    err.flush();
  }
  return 0;
}

}  // namespace nubis
