#include "ui/Shell.h"

#include <csignal>
#include <iostream>

#include "cli/CommandLine.h"
#include "dos/Break.h"
#include "dos/Fatal.h"
#include "dos/FileSystem.h"
#include "dos/IoError.h"
#include "tui/HelpFile.h"
#include "tui/MenuBar.h"
#include "tui/StatusLine.h"
#include "ui/AppHelpWindow.h"
#include "ui/AppPalettes.h"
#include "ui/HelpContexts.h"

namespace nubis {

using namespace tui;

namespace {

// The status line holds for every help context the program uses.
constexpr std::uint16_t kLastHelpContext = 65000;
// "Hilfedatei konnte nicht geöffnet werden!", with the ö of code page 437.
constexpr std::string_view kHelpFileMissing = "Hilfedatei konnte nicht ge\x94" "ffnet werden!";

// The shell that shows a fatal file error before the program ends, and the hook that
// was installed before (the terminal's restore, then the message on stderr).
ShellApp* fatalShell = nullptr;
dos::FatalHook previousFatalHook = nullptr;

void ShowFatalError(int error, std::string_view operation, std::string_view file) {
  ShellApp* shell = fatalShell;
  fatalShell = nullptr;  // a second failure on the way out goes straight on
  if (shell != nullptr) {
    std::string text = FileErrorText(error, operation, file);
    // The first start of all: nothing here yet.
    if (file == "ICAO.DAT" && error == dos::kFileNotFound) text += "\rnubis --init sets up a start directory.";
    text += "\rNUBIS ends now.";
    shell->boxes().ShowError(text, "Fatal error");
  }
  if (previousFatalHook != nullptr) previousFatalHook(error, operation, file);
}

}  // namespace

std::string FileErrorText(int error, std::string_view operation, std::string_view file) {
  std::string text = "File error " + std::to_string(error) + ": ";
  text += dos::IoErrorText(error);
  text += "\r";
  if (!operation.empty()) text += std::string(operation) + " ";
  text += std::string(file);
  return text;
}

ShellApp::ShellApp(Backend& backend, CommandBuilder& builder)
    : Program(backend), builder_(builder), boxes_(*this) {
  SetPalette(PaletteForScreenMode(backend.ScreenMode()));
}

std::unique_ptr<View> ShellApp::InitMenuBar(const Rect& screen) {
  return std::make_unique<MenuBar>(Rect{0, 0, screen.Width(), 1}, builder_.menuBar);
}

std::unique_ptr<View> ShellApp::InitStatusLine(const Rect& screen) {
  StatusDef def;
  def.minContext = 0;
  def.maxContext = kLastHelpContext;
  for (const StatusKeyEntry& k : builder_.statusKeys) {
    def.keys.push_back({k.text, k.keyCode, k.command});
  }
  return std::make_unique<StatusLine>(Rect{0, screen.Height() - 1, screen.Width(), screen.Height()},
                                      std::vector<StatusDef>{def});
}

void ShellApp::GetEvent(Event& event) {
  Program::GetEvent(event);
  if (event.kind == EventKind::kCommand && event.message.command == kCmHelp) Help(event);
  // Only the left button alone does anything, everywhere in the program.
  if (event.kind == EventKind::kMouseDown && event.mouse.buttons != kLeftButton) event.Clear();
}

void ShellApp::Help(Event& event) {
  if (helpInUse_) return;
  helpInUse_ = true;
  const std::uint16_t context = CurrentHelpContext(*this);
  const std::string file = app_ != nullptr ? app_->helpFileName : "";
  HelpFile help;
  if (file.empty() || help.Load(file) != dos::kOk) {
    // The help event stays as it is; no binding takes it.
    boxes_.ShowError(kHelpFileMissing, "");
  } else {
    const Size area = desktop() != nullptr ? desktop()->size() : size();
    auto window = std::make_unique<AppHelpWindow>(help, context, area);
    const auto* bar = dynamic_cast<const MenuBar*>(menuBar());
    if (bar != nullptr && bar->IsOpen()) {
      // The menu's drop-down lies above the desktop: the help on its item goes above it,
      // into the program itself, and comes out again after.
      AppHelpWindow* shown = window.get();
      Insert(std::move(window));
      ExecView(shown);
      Remove(shown);
    } else {
      ExecView(window.get());
    }
    event.Clear();
  }
  helpInUse_ = false;
}

void ShellApp::HandleEvent(Event& event) {
  Program::HandleEvent(event);
  if (event.kind == EventKind::kCommand && app_ != nullptr) {
    if (Procedure p = builder_.ProcedureOf(event.message.command)) {
      // What the last command left to read goes when the next one begins.
      SetStatusHint("");
      if (app_->runFilesShown) {
        boxes_.CloseInfo();
        app_->runFilesShown = false;
      }
      p(*app_);
    }
  }
  // Whatever is left is dropped here: a command without a binding does nothing.
  event.Clear();
}

void ShellApp::SetStatusHint(std::string_view hint) {
  if (auto* line = dynamic_cast<StatusLine*>(statusLine())) line->SetHint(hint);
}

std::string ShellApp::statusHint() const {
  if (const auto* line = dynamic_cast<const StatusLine*>(statusLine())) return line->hint();
  return std::string();
}

std::string AboutText() {
  return "NUBIS " + std::string(cli::Version()) +
         "\r\rReal-world weather for\rMicrosoft Flight Simulator 5.1\r\r"
         "nubis-run runs the weather from a\rcommand line, nubis-obs fetches\r"
         "today's reports.\r\rF1 in any dialog shows its help.\r";
}

void AboutBox(AppContext& app) {
  app.shell.boxes().ShowError(AboutText(), "About NUBIS", kHelpPrograms);
}

void BuildMenus(CommandBuilder& b) {
  b.AddSubmenu("~F~iles");
  b.AddMenuItem("Select Obs File", "F3", kKeyF3, SelectObsFile);
  b.AddMenuLine();
  b.AddMenuItem("E~x~it", "Alt-X", kKeyAltX, StdQuit);
  b.AddSubmenu("~A~rea Settings");
  b.AddMenuItem("Weather-Area", "", kKeyNone, WeatherAreaCommand);
  b.AddSubmenu("~O~ptions");
  b.AddMenuItem("E~n~vironment", "Alt-N", kKeyAltN, EnvironmentCommand);
  b.AddTitleEntry(kTitleEntry, AboutBox);
  b.AddStatusKey("~ALT-X~ Exit", kKeyAltX, StdQuit);
  b.AddStatusKey("~F1~ Help", kKeyF1, StdHelp);
  b.AddStatusKey("~F3~ Select Obs", kKeyF3, SelectObsFile);
  b.AddStatusKey("~F4~ Insert Module", kKeyF4, InsertModule);
  b.AddStatusKey("~F9~ Run", kKeyF9, RunCommand);
}

void DisableEntryCommand(ShellApp& shell, int n) {
  shell.DisableCommand(CommandBuilder::EntryCommand(n));
}
void EnableEntryCommand(ShellApp& shell, int n) {
  shell.EnableCommand(CommandBuilder::EntryCommand(n));
}

std::string FindHelpFile(std::string_view name) {
  const std::string wanted(name.substr(0, 79));
  const dos::PathParts program = dos::SplitPath(dos::ProgramPath());
  std::string directory = program.directory;
  if (!directory.empty() && directory.back() == '\\') directory.pop_back();
  const std::string path = directory + "\\" + wanted;
  return dos::FileExists(path) ? dos::ExpandPath(path) : std::string();
}

int ExitStatusAfterSignals(bool userChoseExit) {
  const int signal = dos::BreakSignal();
  if (signal == 0 || (userChoseExit && signal == SIGHUP)) return 0;
  return 128 + signal;
}

int RunNubis(Backend& backend, dos::Clock& clock, std::string& printed, std::string* said) {
  CommandBuilder builder;
  BuildMenus(builder);
  ShellApp shell(backend, builder);
  AppContext app(shell, clock);
  shell.SetContext(&app);
  app.helpFileName = FindHelpFile("NUBIS06.hlp");
  app.startDirectory = dos::GetCurrentDirectory();
  app.customModuleName.clear();

  shell.Init();
  fatalShell = &shell;
  previousFatalHook = dos::SetFatalHook(ShowFatalError);
  DisableEntryCommand(shell, kInsertModuleEntry);
  BoxedSink sink(shell.boxes());
  LoadSettings(app.settings, sink);
  app.stations.Load(&sink);
  shell.Run();
  dos::SetFatalHook(previousFatalHook);
  fatalShell = nullptr;
  printed = app.standardOutput;
  if (said != nullptr) *said = app.endNote;
  // The program's own loop ends on Alt-X; a quit request (a signal, the input gone)
  // ends it by way of every modal loop.
  return ExitStatusAfterSignals(!shell.quitting());
}

}  // namespace nubis
