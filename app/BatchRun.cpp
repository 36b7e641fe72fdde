#include "app/BatchRun.h"

#include <string_view>

#include "decode/StationDirectory.h"
#include "dos/MessageSink.h"
#include "run/RunDriver.h"
#include "settings/RunSetup.h"
#include "settings/Settings.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

constexpr std::size_t kMaxPathLength = 64;

constexpr std::string_view kUsage =
    "usage: nubis-run [--area NAME] [--module FILE] OBSFILE\n"
    "  Runs the weather of OBSFILE for a weather area of NUBIS06.INI (the first one\n"
    "  without --area) in the current directory, which holds ICAO.DAT and receives\n"
    "  NUBIS.RPT; the adventure source goes to the area's output directory.\n";

// Box texts on a console: one text line per line, no boxes and no pauses. The progress
// box, renewed after every tenth report, is not echoed; the station count and the
// final statistics are.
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
    err_ << "nubis-run: " << title << "\n";
    PrintLines(err_, text);
  }
  bool Confirm(std::string_view text, std::string_view title) override {
    // Nobody can answer a question in a batch run; the careful answer is no.
    err_ << "nubis-run: " << title << " (answered no)\n";
    PrintLines(err_, text);
    return false;
  }

 private:
  static void PrintLines(std::ostream& os, std::string_view text) {
    for (char c : text) os << (c == '\r' ? '\n' : c);
    os << "\n";
    os.flush();
  }

  std::ostream& out_;
  std::ostream& err_;
};

struct Options {
  std::string area;
  bool areaGiven = false;
  std::string module;
  std::string obsFile;
};

// False with a message on `err` when the command line cannot be used.
bool ParseArguments(const std::vector<std::string>& args, Options& options, std::ostream& err) {
  bool haveObs = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--area" || a == "--module") {
      if (i + 1 >= args.size()) {
        err << "nubis-run: " << a << " needs a value\n" << kUsage;
        return false;
      }
      if (a == "--area") {
        options.area = args[++i];
        options.areaGiven = true;
      } else {
        options.module = args[++i];
      }
    } else if (a == "--help" || a == "-h") {
      err << kUsage;
      return false;
    } else if (a.size() > 1 && a[0] == '-') {
      err << "nubis-run: unknown option " << a << "\n" << kUsage;
      return false;
    } else if (haveObs) {
      err << "nubis-run: only one observation file, please\n" << kUsage;
      return false;
    } else {
      options.obsFile = a;
      haveObs = true;
    }
  }
  if (!haveObs) {
    err << "nubis-run: no observation file given\n" << kUsage;
    return false;
  }
  // The run opens the file name it shows; a longer name would be cut and open another.
  if (options.obsFile.size() > kMaxPathLength || options.module.size() > kMaxPathLength) {
    err << "nubis-run: file names are limited to 64 characters\n";
    return false;
  }
  return true;
}

// The area to run: the one named (upper-cased), else the first of the table (which has
// the built-in WORLD when the settings hold no area); 0 when there is no such area.
int PickArea(const AppSettings& settings, const Options& options, std::ostream& err) {
  if (!options.areaGiven) return 1;
  const Str wanted = UpperCase(options.area);
  for (int i = 1; i <= settings.areaCount; ++i) {
    if (settings.areas[i].name.view() == wanted.view()) return i;
  }
  err << "nubis-run: no weather area named " << wanted << " in NUBIS06.INI\n";
  return 0;
}

}  // namespace

int BatchRunMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 dos::Clock& clock) {
  Options options;
  if (!ParseArguments(args, options, err)) return kUsageError;

  ConsoleSink sink(out, err);
  AppSettings settings;
  LoadSettings(settings, sink);
  StationDirectory stations;
  stations.Load(&sink);
  const int areaIndex = PickArea(settings, options, err);
  if (areaIndex == 0) return kUsageError;
  const WeatherArea& area = settings.areas[areaIndex];

  const RunParameters p = AreaRunParameters(settings, area, options.obsFile, options.module);

  Run run(stations, clock, sink);
  run.standardOutput = &out;
  RunWeather(run, p);
  return 0;
}

}  // namespace nubis
