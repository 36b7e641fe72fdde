#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <sstream>

#include "briefing/RunMap.h"
#include "dos/Break.h"
#include "dos/Clock.h"
#include "dos/Fatal.h"
#include "dos/FileSystem.h"
#include "dos/IoError.h"
#include "dos/TextFile.h"
#include "run/ObsFileCheck.h"
#include "run/RunDriver.h"
#include "run/RunOutputs.h"
#include "settings/RunSetup.h"
#include "text/TextUtil.h"
#include "tui/Dialog.h"
#include "ui/AppContext.h"
#include "ui/AreaDialog.h"
#include "ui/FileDialogs.h"
#include "ui/FramedButton.h"
#include "ui/HelpContexts.h"
#include "ui/LabelledInputLine.h"
#include "ui/Shell.h"

namespace nubis {

using namespace tui;

namespace {

// A file's name without its directory: what a box has room for.
std::string FileNameOf(std::string_view path) {
  const dos::PathParts parts = dos::SplitPath(path);
  return parts.name + parts.extension;
}

// A file the run can read but in which no report ends: said in a box, by the file's name.
void WarnNoEndedReport(AppContext& app) {
  if (!HoldsNoEndedReport(app.obsFileName)) return;
  app.shell.boxes().ShowError(NoEndedReportText(FileNameOf(app.obsFileName)),
                              kNoEndedReportTitle);
}

// Why a run wrote nothing, in the lines of a box, and that nothing older was touched.
std::string NothingWrittenBoxText(const Run& run, std::string_view fileName) {
  std::string reason = NothingWrittenReason(run, fileName);
  reason[0] = 'N';
  // "No report of a station of the area ZURICH" and "in FILE" on lines of their own.
  const std::size_t in = reason.rfind(" in ");
  if (in != std::string::npos) reason.replace(in, 1, "\r");
  std::string counts = NothingWrittenCounts(run);
  counts[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(counts[0])));
  const std::size_t colon = counts.find(": ");
  if (colon != std::string::npos) counts.replace(colon, 2, ":\r");
  return reason + ":\rnothing was written.\r" + counts +
         ".\rThe adventures, NUBIS.RPT and the map\rare as they were.";
}

// Reports that ran into the next, once for the file, by its name.
void WarnRunOnReports(AppContext& app, const RunOnReports& runOn) {
  if (runOn.count == 0) return;
  std::string text = RunOnReportsText(runOn.count, runOn.firstLine, FileNameOf(app.obsFileName));
  // Two lines in the box: the count and the file, then what is missing.
  const std::size_t colon = text.find(": ");
  if (colon != std::string::npos) text.replace(colon, 2, ":\r");
  app.shell.boxes().ShowError(text, kRunOnReportsTitle);
}

// Lines read with blanks for their control characters, once for the file, by its name.
void WarnControlLines(AppContext& app, const ControlLines& lines) {
  if (lines.count == 0) return;
  const dos::PathParts parts = dos::SplitPath(app.obsFileName);
  std::string text = ControlLinesText(lines.count, lines.firstLine, parts.name + parts.extension);
  const std::size_t colon = text.find(": ");
  if (colon != std::string::npos) text.replace(colon, 2, ":\r");
  app.shell.boxes().ShowError(text, kControlLinesTitle);
}

// The clock of a run in the full-screen program: the run's own, but before a pause it
// shows the frame the paced progress box may still hold back, so that what the pause is
// for is on the screen while it lasts.
class ScreenPacedClock : public dos::Clock {
 public:
  ScreenPacedClock(dos::Clock& clock, tui::Program& program) : clock_(clock), program_(program) {}
  dos::Date GetDate() override { return clock_.GetDate(); }
  dos::TimeOfDay GetTime() override { return clock_.GetTime(); }
  void Delay(unsigned milliseconds) override {
    program_.ShowPendingFrame();
    clock_.Delay(milliseconds);
  }
  void Beep(unsigned frequency, unsigned milliseconds) override {
    clock_.Beep(frequency, milliseconds);
  }

 private:
  dos::Clock& clock_;
  tui::Program& program_;
};

// What the Environment dialog edits: the three directories, whole.
struct EnvironmentRecord {
  std::string obsInput;
  std::string advCompiler;
  std::string flightShop;
};

// Runs the dialog on the record; the record keeps its old texts when it is cancelled.
// The lines take paths as long as the host allows; the field scrolls.
void EnvironmentDialog(AppContext& app, EnvironmentRecord& record) {
  auto dialog = std::make_unique<Dialog>(Rect{3, 2, 73, 16}, "Environment Settings");
  dialog->helpContext = kHelpEnvironment;
  LabelledInputLine* lines[] = {
      dialog->Add(std::make_unique<LabelledInputLine>(Rect{2, 1, 66, 3}, kMaxInputLength,
                                                      "Obs Input Directory")),
      dialog->Add(std::make_unique<LabelledInputLine>(Rect{2, 4, 66, 6}, kMaxInputLength,
                                                      "ADV Compiler Dir")),
      dialog->Add(std::make_unique<LabelledInputLine>(Rect{2, 7, 66, 9}, kMaxInputLength,
                                                      "Flight Shop Dir"))};
  std::string* texts[] = {&record.obsInput, &record.advCompiler, &record.flightShop};
  dialog->Add(std::make_unique<FramedButton>(Rect{5, 10, 18, 13}, "~O~k", kCmOk, kButtonDefault));
  dialog->Add(
      std::make_unique<FramedButton>(Rect{22, 10, 35, 13}, "Cancel", kCmCancel, kButtonNormal));
  for (int i = 0; i < 3; ++i) lines[i]->input()->SetText(*texts[i]);
  dialog->SetCurrent(lines[0]);
  if (app.shell.ExecView(dialog.get()) == kCmCancel) return;
  for (int i = 0; i < 3; ++i) *texts[i] = lines[i]->input()->text();
}

// A directory for the settings file: it must exist (or be created), and it must not
// hold blanks, which the file's directory lines cannot keep.
bool CheckEnvironmentDirectory(std::string_view path, MessageSink& sink) {
  // The settings file keeps its directories as words of their lines: an empty one
  // would vanish there and shift the others when the file is read back.
  if (path.empty()) {
    sink.ShowError("A directory must be given.", "Error");
    return false;
  }
  if (path.find(' ') != std::string_view::npos) {
    sink.ShowError("Directory names must not hold blanks:\r" + std::string(path), "Error");
    return false;
  }
  return CheckDirectory(path, sink);
}

// The file dialog, or the picker the tests put in its place.
std::string PickFile(AppContext& app, std::string_view mask, std::string_view title,
                     bool withNameField) {
  if (app.selectFile) return app.selectFile(mask, title, withNameField);
  if (!withNameField) return SelectFile(app.shell, mask, title, false, kHelpObsFileDialog);
  // The adventures NUBIS writes are no modules of anybody's.
  return SelectFile(app.shell, mask, title, true, kHelpModuleDialog,
                    [](std::string_view name) { return !IsAdventureSource(name); });
}

// An empty directory setting stands for the directory the program works in.
bool EnterDirectory(std::string_view directory) {
  return directory.empty() || dos::ChangeDirectory(directory) == dos::kOk;
}

// Back to the directory a command started in; the settings file and the listing are
// written in the current directory, so a failure must not go unnoticed.
void ReturnTo(AppContext& app, const std::string& directory) {
  if (dos::ChangeDirectory(directory) == dos::kOk) return;
  app.shell.boxes().ShowError("The directory cannot be entered again:\r" + directory, "Error");
}

}  // namespace

bool SaveSettingsOrTell(AppContext& app, std::string_view what) {
  try {
    dos::RecoverFileErrors recover;
    SaveSettings(app.settings);
    return true;
  } catch (const dos::FileError& e) {
    app.shell.boxes().ShowError(FileErrorText(e.error, e.operation, e.file) + "\r" +
                                    std::string(what) +
                                    " not saved in NUBIS06.INI.\r"
                                    "NUBIS keeps the changes and saves them\r"
                                    "with the next save.",
                                "Settings not saved");
    return false;
  }
}

void EnvironmentCommand(AppContext& app) {
  BoxedSink sink(app.shell.boxes());
  EnvironmentRecord record{app.settings.obsInputDir, app.settings.advCompilerDir,
                           app.settings.flightShopDir};
  for (;;) {
    EnvironmentDialog(app, record);
    if (app.shell.quitting()) return;
    // All three are checked every time, so that each problem is shown at once.
    const bool obs = CheckEnvironmentDirectory(record.obsInput, sink);
    if (obs) app.settings.obsInputDir = record.obsInput;
    const bool adv = CheckEnvironmentDirectory(record.advCompiler, sink);
    if (adv) app.settings.advCompilerDir = record.advCompiler;
    const bool shop = CheckEnvironmentDirectory(record.flightShop, sink);
    if (shop) app.settings.flightShopDir = record.flightShop;
    if (obs && adv && shop) {
      SaveSettingsOrTell(app, "The directories are");
      return;
    }
  }
}

// The full-screen run's weather map, in the start directory.
constexpr std::string_view kRunMapFile = "NUBIS.SVG";

RunFileNames RunFiles(std::string_view startDirectory, std::string_view outputDirectory,
                      bool mapWritten) {
  auto in = [](std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':') {
      path += '\\';
    }
    return dos::ExpandPath(path + std::string(name));
  };
  // The output directory of the settings may be relative: to the start directory, where
  // the run made it current.
  const std::string here = dos::GetCurrentDirectory();
  const bool entered = dos::ChangeDirectory(startDirectory) == dos::kOk;
  RunFileNames files{in(outputDirectory, "NUBIS00.TXT"), in(startDirectory, "NUBIS.RPT"),
                     mapWritten ? in(startDirectory, kRunMapFile) : std::string()};
  if (entered) dos::ChangeDirectory(here);
  return files;
}

std::string RunFilesText(const RunFileNames& files) {
  // Each path by its end, so that the three lines stay inside a box and its text.
  constexpr std::size_t kRoom = 58;
  const std::string lines[] = {
      "Adventure: " + PathEnd(files.adventure, kRoom),
      "Listing..: " + PathEnd(files.listing, kRoom),
      "Map......: " + (files.map.empty() ? std::string("not written") : PathEnd(files.map, kRoom))};
  // A box centres each line: lines of one width keep the labels one above the other.
  std::size_t width = 0;
  for (const std::string& line : lines) width = std::max(width, line.size());
  std::string text;
  for (const std::string& line : lines) text += line + std::string(width - line.size(), ' ') + "\r";
  return text;
}

std::string RunFilesHint(const RunFileNames& files) {
  // The end of a line too long for the status line is what shows: the adventure's path.
  return std::string("NUBIS.RPT") + (files.map.empty() ? "" : ", NUBIS.SVG") +
         " in the start directory; adventure " + files.adventure;
}

void ShowRunFiles(AppContext& app, const RunFileNames& files) {
  app.shell.SetStatusHint(RunFilesHint(files));
  // A box that asks for no key: it stays on the desktop, as the status line's words do,
  // until the next command.
  MessageBoxes& boxes = app.shell.boxes();
  boxes.CloseInfo();
  boxes.ShowInfo(RunFilesText(files), kRunFilesTitle);
  if (boxes.infoBox() != nullptr) boxes.infoBox()->helpContext = kHelpWeatherMap;
  app.runFilesShown = true;
}

void RunCommand(AppContext& app) {
  MessageBoxes& boxes = app.shell.boxes();
  // A run needs a file it can read and an area to keep stations in.
  if (!app.obsFileOpened || app.areas.areaIndex == 0) {
    boxes.ShowError("Select an observation file (F3)\rand a weather area first.", "NUBIS06");
    return;
  }
  if (dos::ChangeDirectory(app.startDirectory) != dos::kOk) {
    boxes.ShowError("The start directory cannot be entered:\r" + app.startDirectory,
                    "Error");
    return;
  }
  boxes.CloseInfo();
  const WeatherArea& area = app.settings.areas[app.areas.areaIndex];
  const RunParameters p =
      AreaRunParameters(app.settings, area, app.obsFileName, app.customModuleName);

  // The run renews its progress box every tenth report: thousands of times a second.
  BoxedSink sink(boxes, true);
  ScreenPacedClock clock(app.clock, app.shell);
  Run run(app.stations, clock, sink);
  // Nothing may be written over the screen: what the run prints waits for the end.
  std::ostringstream printed;
  run.standardOutput = &printed;
  RunMapRecorder recorder;
  run.observer = &recorder;
  RunResult result = RunResult::kNothingWritten;
  try {
    dos::RecoverFileErrors recover;
    result = RunWeather(run, p);
  } catch (const dos::FileError& e) {
    // The run stops here and the program goes on: what failed is told.
    CloseFailedRun(run);
    app.standardOutput += printed.str();
    boxes.CloseInfo();
    dos::ChangeDirectory(app.startDirectory);
    boxes.ShowError(
        FileErrorText(e.error, e.operation, e.file) + "\r" +
            (run.committing
                 ? "The run stopped as it put its files in place;\rno older adventure is lost."
                 : "The run stopped: nothing was changed,\rthe older adventures and NUBIS.RPT\r"
                   "are as they were."),
        "Run failed");
    return;
  }
  app.standardOutput += printed.str();
  // A signal that came as the run ended (while its files went into place, or in the
  // final box) ends the program, but the run is done: said once the screen is given back.
  if (const int signal = dos::BreakSignal(); signal != 0 && result == RunResult::kWritten) {
    app.endNote = std::string(dos::SignalName(signal)) +
                  " as the run ended: the run was complete and its files are in place";
  }
  WarnNoEndedReport(app);
  WarnRunOnReports(app, run.runOn);
  WarnControlLines(app, run.controlLines);
  dos::ChangeDirectory(app.startDirectory);
  if (result == RunResult::kNoText) {
    boxes.ShowError(NoTextText(FileNameOf(app.obsFileName)), kNoTextTitle);
    return;
  }
  if (result == RunResult::kNothingWritten) {
    // The map too stays the last run's.
    boxes.ShowError(NothingWrittenBoxText(run, FileNameOf(app.obsFileName)), "Nothing written");
    return;
  }
  // The weather map of the run beside NUBIS.RPT. It is no output of the run itself, so a
  // failure is told and the program goes on.
  const int error = WriteRunMap(kRunMapFile, RunMapSvg(run, recorder.stations()));
  if (error != 0) {
    boxes.ShowError(Str(kRunMapFile) + " cannot be written:\r" + Str(dos::IoErrorText(error)),
                    "Error");
  }
  ShowRunFiles(app, RunFiles(app.startDirectory, p.outputDirectory, error == 0));
}

void SelectObsFile(AppContext& app) {
  MessageBoxes& boxes = app.shell.boxes();
  DisableEntryCommand(app.shell, kInsertModuleEntry);
  const std::string savedDirectory = dos::GetCurrentDirectory();
  // Where the observation files are is only where the dialog starts: a failure leaves
  // the user to find them.
  dos::ChangeDirectory(app.settings.obsInputDir);
  const std::string mask = app.settings.obsInputDir + "\\*.OB?";
  if (app.summaryShown) boxes.CloseInfo();
  const std::string chosen = PickFile(app, mask, "Select OBS-File for your flight today", false);
  if (chosen.empty()) {
    // Cancelled: the earlier choice stands, as it was, and with it F4 and its summary.
    if (app.obsFileOpened) {
      EnableEntryCommand(app.shell, kInsertModuleEntry);
      if (app.summaryShown) {
        boxes.ShowInfo(
            DataSelectedText(SummaryLayout::kSelectObs, app.areas.currentArea, app.obsFileName,
                             app.customModuleName),
            "Data Selected");
      }
    }
    ReturnTo(app, savedDirectory);
    return;
  }
  app.obsFileName = chosen;

  dos::TextFile file;
  app.obsFileOpened = file.OpenRead(app.obsFileName) == dos::kOk;
  if (!app.obsFileOpened) {
    boxes.ShowError("Correct Error and Restart", "Error Opening OBS");
  } else if (IsNoText(app.obsFileName)) {
    app.obsFileOpened = false;
    boxes.ShowError(NoTextText(FileNameOf(app.obsFileName)), kNoTextTitle);
  } else {
    EnableEntryCommand(app.shell, kInsertModuleEntry);
    AreaSelection& sel = app.areas;
    if (sel.areaIndex == 0) {
      std::int16_t n =
          boxes.SelectFromList("Flight Area Settings", "Choose Area layout", "Area Name",
                               [&app](int item) { return AreaName(app.settings, item).str(); });
      if (n == 0) n = 1;
      sel.areaIndex = n;
      LoadCurrentArea(app.settings, n, sel.currentArea);
    }
    file.Close();
    boxes.CloseInfo();
    WarnNoEndedReport(app);
    const CurrentArea& a = sel.currentArea;
    boxes.ShowInfo(DataSelectedText(SummaryLayout::kSelectObs, a, app.obsFileName,
                                    app.customModuleName),
                   "Data Selected");
    if (!a.fromIcao.empty() || !a.toIcao.empty()) app.summaryShown = true;
  }
  ReturnTo(app, savedDirectory);
}

void InsertModule(AppContext& app) {
  const std::string savedDirectory = dos::GetCurrentDirectory();
  if (!EnterDirectory(app.settings.advCompilerDir)) {
    app.shell.boxes().ShowError(
        "The ADV compiler directory\rcannot be entered:\r" + app.settings.advCompilerDir, "Error");
    return;
  }
  // Cancelled, the earlier choice stands.
  const std::string chosen = PickFile(app, "*.TXT", "Select Custom Module", true);
  if (!chosen.empty()) app.customModuleName = chosen;
  ReturnTo(app, savedDirectory);
  if (chosen.empty()) return;
  // The summary names the module chosen.
  MessageBoxes& boxes = app.shell.boxes();
  boxes.CloseInfo();
  app.runFilesShown = false;
  const CurrentArea& a = app.areas.currentArea;
  boxes.ShowInfo(DataSelectedText(SummaryLayout::kSelectObs, a, app.obsFileName,
                                  app.customModuleName),
                 "Data Selected");
  if (!a.fromIcao.empty() || !a.toIcao.empty()) app.summaryShown = true;
}

void WeatherAreaCommand(AppContext& app) {
  AreaDialog(app);
}

}  // namespace nubis
