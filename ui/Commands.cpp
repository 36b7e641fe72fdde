#include <cstring>
#include <memory>
#include <sstream>

#include "dos/FileSystem.h"
#include "dos/IoError.h"
#include "run/RunDriver.h"
#include "text/TextUtil.h"
#include "tui/Dialog.h"
#include "ui/AppContext.h"
#include "ui/FramedButton.h"
#include "ui/LabelledInputLine.h"
#include "ui/Shell.h"

namespace nubis {

using namespace tui;

namespace {

// The transfer record of the Environment dialog: three texts of a length byte and 64
// characters.
struct EnvironmentRecord {
  unsigned char obsInput[65];
  unsigned char advCompiler[65];
  unsigned char flightShop[65];
};

void PutText(unsigned char* field, std::string_view text) {
  std::memset(field, 0, 65);
  const std::size_t n = text.size() < 64 ? text.size() : 64;
  field[0] = static_cast<unsigned char>(n);
  std::memcpy(field + 1, text.data(), n);
}

std::string_view GetText(const unsigned char* field) {
  return std::string_view(reinterpret_cast<const char*>(field + 1), field[0]);
}

// Runs the dialog on the record; the record keeps its old texts when it is cancelled.
void EnvironmentDialog(AppContext& app, EnvironmentRecord& record) {
  auto dialog = std::make_unique<Dialog>(Rect{3, 2, 73, 16}, "Environment Settings");
  auto* first = dialog->Add(
      std::make_unique<LabelledInputLine>(Rect{2, 1, 66, 3}, 64, "Obs Input Directory"));
  dialog->Add(std::make_unique<LabelledInputLine>(Rect{2, 4, 66, 6}, 64, "ADV Compiler Dir"));
  dialog->Add(std::make_unique<LabelledInputLine>(Rect{2, 7, 66, 9}, 64, "Flight Shop Dir"));
  dialog->Add(std::make_unique<FramedButton>(Rect{5, 10, 18, 13}, "~O~k", kCmOk, kButtonDefault));
  dialog->Add(
      std::make_unique<FramedButton>(Rect{22, 10, 35, 13}, "Cancel", kCmCancel, kButtonNormal));
  dialog->SetCurrent(first);
  dialog->SetData(&record);
  if (app.shell.ExecView(dialog.get()) != kCmCancel) dialog->GetData(&record);
}

// A directory for the settings file: it must exist (or be created), and it must not
// hold blanks, which the file's directory lines cannot keep.
bool CheckEnvironmentDirectory(std::string_view path, MessageSink& sink) {
  if (path.find(' ') != std::string_view::npos) {
    sink.ShowError("Directory names must not hold blanks:\r" + Str(path), "Error");
    return false;
  }
  return CheckDirectory(path, sink);
}

}  // namespace

void EnvironmentCommand(AppContext& app) {
  BoxedSink sink(app.shell.boxes());
  EnvironmentRecord record;
  PutText(record.obsInput, app.settings.obsInputDir);
  PutText(record.advCompiler, app.settings.advCompilerDir);
  PutText(record.flightShop, app.settings.flightShopDir);
  for (;;) {
    EnvironmentDialog(app, record);
    if (app.shell.quitting()) return;
    // All three are checked every time, so that each problem is shown at once.
    const bool obs = CheckEnvironmentDirectory(GetText(record.obsInput), sink);
    if (obs) app.settings.obsInputDir = GetText(record.obsInput);
    const bool adv = CheckEnvironmentDirectory(GetText(record.advCompiler), sink);
    if (adv) app.settings.advCompilerDir = GetText(record.advCompiler);
    const bool shop = CheckEnvironmentDirectory(GetText(record.flightShop), sink);
    if (shop) app.settings.flightShopDir = GetText(record.flightShop);
    if (obs && adv && shop) {
      SaveSettings(app.settings);
      return;
    }
  }
}

void RunCommand(AppContext& app) {
  MessageBoxes& boxes = app.shell.boxes();
  // A run needs a file it can read and an area to keep stations in.
  if (!app.obsFileOpened || app.areas.areaIndex == 0) {
    boxes.ShowError("Select an observation file (F3)\rand a weather area first.", "NUBIS06");
    return;
  }
  if (dos::ChangeDirectory(app.startDirectory) != dos::kOk) {
    boxes.ShowError("The start directory cannot be entered:\r" + Str(app.startDirectory),
                    "Error");
    return;
  }
  boxes.CloseInfo();
  const WeatherArea& area = app.settings.areas[app.areas.areaIndex];
  RunParameters p;
  p.obsFileName = app.obsFileName;
  p.outputDirectory = (area.options & 1) != 0 ? app.settings.advCompilerDir
                                              : app.settings.flightShopDir;
  p.areaName = area.name;
  p.adventureLatitudeChoice = area.advLatitude;
  p.adventureLongitudeChoice = area.advLongitude;
  p.runOptions = area.options;
  p.fromLatitudeText = area.fromLatitude;
  p.fromLongitudeText = area.fromLongitude;
  p.toLatitudeText = area.toLatitude;
  p.toLongitudeText = area.toLongitude;
  p.keepCount = 10;
  p.customModuleName = app.customModuleName;
  p.widthText = area.width;

  BoxedSink sink(boxes);
  Run run(app.stations, app.clock, sink);
  // Nothing may be written over the screen: what the run prints waits for the end.
  std::ostringstream printed;
  run.standardOutput = &printed;
  RunWeather(run, p);
  app.standardOutput += printed.str();
  dos::ChangeDirectory(app.startDirectory);
}

// The file dialogs and the area dialog come with the dialogs that pick files and areas.
void SelectObsFile(AppContext& app) {
  app.shell.boxes().ShowError("Selecting observation files\ris not ready yet.", "NUBIS06");
}
void InsertModule(AppContext& app) {
  app.shell.boxes().ShowError("Selecting a custom module\ris not ready yet.", "NUBIS06");
}
void WeatherAreaCommand(AppContext& app) {
  app.shell.boxes().ShowError("The Weather-Area dialog\ris not ready yet.", "NUBIS06");
}

}  // namespace nubis
