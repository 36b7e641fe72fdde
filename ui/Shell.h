#pragma once
// The application: its menu bar and status line built through the command builder, the
// event fetch that answers the help key and lets only the left mouse button act, and
// the dispatch of commands to the procedures bound to them. RunNubis is the program's
// main routine.

#include <memory>
#include <string>
#include <string_view>

#include "dos/Clock.h"
#include "tui/Backend.h"
#include "tui/Program.h"
#include "ui/AppContext.h"
#include "ui/CommandBuilder.h"

namespace nubis {

// The entry whose command is greyed until an observation file has been opened.
inline constexpr int kInsertModuleEntry = 13;

class ShellApp : public tui::Program {
 public:
  ShellApp(tui::Backend& backend, CommandBuilder& builder);

  void SetContext(AppContext* app) { app_ = app; }
  void GetEvent(tui::Event& event) override;
  void HandleEvent(tui::Event& event) override;

  const CommandBuilder& builder() const { return builder_; }
  MessageBoxes& boxes() { return boxes_; }
  // What the program has just done, on the status line after its keys; the next
  // command takes it away.
  void SetStatusHint(std::string_view hint);
  std::string statusHint() const;

 protected:
  std::unique_ptr<tui::View> InitMenuBar(const tui::Rect& screen) override;
  std::unique_ptr<tui::View> InitStatusLine(const tui::Rect& screen) override;

 private:
  void Help(tui::Event& event);

  CommandBuilder& builder_;
  MessageBoxes boxes_;
  AppContext* app_ = nullptr;
  bool helpInUse_ = false;
};

// The menus and status keys of the program, in their order.
void BuildMenus(CommandBuilder& builder);

// Disables or enables the command of the entry built n-th.
void DisableEntryCommand(ShellApp& shell, int n);
void EnableEntryCommand(ShellApp& shell, int n);

// "File error 5: File access denied", a carriage return, then the operation and the
// file ("create FLTSHOP\NUBIS00.$$$"): the first lines of every box about a file error.
std::string FileErrorText(int error, std::string_view operation, std::string_view file);

// The full path of `name` in the directory of the running program, or empty when it is
// not there.
std::string FindHelpFile(std::string_view name);

// The title entry's text on the menu bar; choosing it shows the About box.
inline constexpr std::string_view kTitleEntry = "  NUBIS 0.6  real weather for FS 5.1";
void AboutBox(AppContext& app);
std::string AboutText();

// The main routine: builds the shell, loads the settings and the station directory,
// runs until Alt-X or a signal, and returns the exit status (ExitStatusAfterSignals).
// What the program had to write to the standard output while the screen was up is left
// in `printed`, and what it has to say on stderr in `said` (empty, or a line without
// its end), for the caller to write once the terminal is given back.
int RunNubis(tui::Backend& backend, dos::Clock& clock, std::string& printed,
             std::string* said = nullptr);

// The exit status of the program at its end: 0, or 128 + the signal (SIGINT, SIGTERM,
// SIGHUP) that ended it, as a shell reports a program that a signal ended. A SIGHUP
// that comes once the user has chosen Alt-X (the terminal closed as the program ends)
// leaves it 0.
int ExitStatusAfterSignals(bool userChoseExit);

}  // namespace nubis
