#pragma once
// The program's state while it runs: the settings with the weather areas, the station
// directory, the selected area and the one being edited, the chosen observation file
// and custom module, the start directory, and the screen with its boxes. The command
// procedures work on it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "decode/StationDirectory.h"
#include "dos/Clock.h"
#include "settings/Settings.h"
#include "settings/WeatherAreas.h"
#include "text/Text.h"
#include "ui/CommandBuilder.h"
#include "ui/MessageBoxes.h"

namespace nubis {

class ShellApp;

struct AppContext {
  AppContext(ShellApp& shellApp, dos::Clock& runClock)
      : shell(shellApp), clock(runClock) {}

  ShellApp& shell;
  dos::Clock& clock;
  AppSettings settings;
  StationDirectory stations;
  AreaSelection areas;
  std::string obsFileName;
  std::string customModuleName;
  bool summaryShown = false;
  // The last Select Obs opened its file: the run has something to read.
  bool obsFileOpened = false;
  // The information box on the desktop says where the last run's files went; the next
  // command takes it down.
  bool runFilesShown = false;
  std::string startDirectory;
  std::string helpFileName;
  // What the run writes to the standard output is kept here and written out once the
  // screen is given back.
  std::string standardOutput;
  // What the program says on stderr once the screen is given back (a run that a signal
  // came to after its files were in place), or empty.
  std::string endNote;
  // Picks a file as the program's file dialog does (SelectFile): the chosen file's full
  // path, or empty when cancelled. Left empty, the file dialog runs; tests put their
  // own picker here.
  std::function<std::string(std::string_view mask, std::string_view title, bool withNameField)>
      selectFile;
};

// Where a full-screen run put its files, as full paths; no map when it was not written.
struct RunFileNames {
  std::string adventure;
  std::string listing;
  std::string map;
};
RunFileNames RunFiles(std::string_view startDirectory, std::string_view outputDirectory,
                      bool mapWritten);
// The box after the run's statistics that says where the files went, and the status
// line's short form of it; both stay until the next command.
inline constexpr std::string_view kRunFilesTitle = "Files of the run";
std::string RunFilesText(const RunFileNames& files);
std::string RunFilesHint(const RunFileNames& files);
void ShowRunFiles(AppContext& app, const RunFileNames& files);

// Saves the settings file. A failure is told in a box that says what was not saved
// (`what`: "The area ZURICH is", "The directories are"); the settings stay in memory
// as edited, so that a later save, once the start directory can be written, stores
// them. False after a failure.
bool SaveSettingsOrTell(AppContext& app, std::string_view what);

// The command procedures behind the menus and keys.
void SelectObsFile(AppContext& app);
void InsertModule(AppContext& app);
void WeatherAreaCommand(AppContext& app);
void EnvironmentCommand(AppContext& app);
void RunCommand(AppContext& app);

}  // namespace nubis
