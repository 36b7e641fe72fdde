#pragma once
// The builder of the menu bar and the status line. Entries are tied to procedures, not
// to declared command numbers: each call counts one entry, and an entry's command is
// the entry's number + 100 (kept in a binding to its procedure), unless its procedure
// is one of the markers that stand for a framework command.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/Menu.h"

namespace nubis {

struct AppContext;
// A command procedure of the program.
using Procedure = void (*)(AppContext&);

// Markers for framework commands: an entry bound to one of them gets that command.
void StdQuit(AppContext&);
void StdMenu(AppContext&);
void StdClose(AppContext&);
void StdZoom(AppContext&);
void StdResize(AppContext&);
void StdNext(AppContext&);
void StdPrev(AppContext&);
void StdHelp(AppContext&);

// The framework command a marker stands for; 0 for any other procedure.
std::uint16_t StandardCommandOf(Procedure procedure);

struct CommandBinding {
  Procedure procedure = nullptr;
  std::uint16_t command = 0;
};

struct StatusKeyEntry {
  std::string text;
  std::uint16_t keyCode = 0;
  std::uint16_t command = 0;
};

// The commands of entries start above the framework's.
inline constexpr std::uint16_t kEntryCommandBase = 100;

class CommandBuilder {
 public:
  CommandBuilder() { commandBindings.reserve(30); }

  // A menu-bar entry with an empty drop-down that takes the following items.
  void AddSubmenu(std::string_view title);
  void AddMenuItem(std::string_view title, std::string_view keyText, std::uint16_t keyCode,
                   Procedure procedure);
  // A menu-bar entry without a drop-down: choosing it runs the procedure.
  void AddTitleEntry(std::string_view title, Procedure procedure);
  // A separator line; it counts as an entry.
  void AddMenuLine();
  void AddStatusKey(std::string_view text, std::uint16_t keyCode, Procedure procedure);

  // The procedure bound to a command: the first binding that matches; null for none.
  Procedure ProcedureOf(std::uint16_t command) const;

  // The command of the entry built n-th.
  static std::uint16_t EntryCommand(int n) {
    return static_cast<std::uint16_t>(n + kEntryCommandBase);
  }

  std::vector<CommandBinding> commandBindings;
  std::uint16_t commandCounter = 0;
  tui::Menu menuBar;
  std::vector<StatusKeyEntry> statusKeys;

 private:
  // Items go into the drop-down of the latest AddSubmenu, the bar's last entry.
  std::uint16_t CommandFor(Procedure procedure);
};

}  // namespace nubis
