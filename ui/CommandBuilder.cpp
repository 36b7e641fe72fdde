/*
 * Builds the menu bar and the list of status keys, and ties their entries to procedures. Every Add
 * call raises the shared commandCounter first; CommandFor then turns the count into a command and
 * records the binding that ProcedureOf searches. The order of the calls therefore fixes the
 * numbers, and a call put in between shifts those of the entries after it.
 */
#include "ui/CommandBuilder.h"

#include "tui/View.h"

namespace nubis {

// The markers do nothing themselves: they only stand for the framework's commands.
void StdQuit(AppContext&) {}
void StdMenu(AppContext&) {}
void StdClose(AppContext&) {}
void StdZoom(AppContext&) {}
void StdResize(AppContext&) {}
void StdNext(AppContext&) {}
void StdPrev(AppContext&) {}
void StdHelp(AppContext&) {}

std::uint16_t StandardCommandOf(Procedure procedure) {
  if (procedure == StdQuit) return tui::kCmQuit;
  if (procedure == StdMenu) return tui::kCmMenu;
  if (procedure == StdClose) return tui::kCmClose;
  if (procedure == StdZoom) return tui::kCmZoom;
  if (procedure == StdResize) return tui::kCmResize;
  if (procedure == StdNext) return tui::kCmNext;
  if (procedure == StdPrev) return tui::kCmPrev;
  if (procedure == StdHelp) return tui::kCmHelp;
  return 0;
}

std::uint16_t CommandBuilder::CommandFor(Procedure procedure) {
  const std::uint16_t standard = StandardCommandOf(procedure);
  if (standard != 0) return standard;
  // With the counter at 7 the command is 107. A procedure used by two entries gets two bindings; a
  // marker has returned above and leaves none.
  const std::uint16_t command = EntryCommand(commandCounter);
  commandBindings.push_back({procedure, command});
  return command;
}

void CommandBuilder::AddSubmenu(std::string_view title) {
  ++commandCounter;
  tui::MenuItem entry;
  entry.text = std::string(title);
  entry.helpContext = commandCounter;
  menuBar.items.push_back(std::move(entry));
}

void CommandBuilder::AddTitleEntry(std::string_view title, Procedure procedure) {
  AddSubmenu(title);
  // AddSubmenu has already counted this entry, so command and help context come from one number.
  menuBar.items.back().command = CommandFor(procedure);
}

void CommandBuilder::AddMenuItem(std::string_view title, std::string_view keyText,
                                 std::uint16_t keyCode, Procedure procedure) {
  ++commandCounter;
  // An item dropped because the bar has no entry yet has still used up a number.
  if (menuBar.items.empty()) return;
  tui::Menu& menu = menuBar.items.back().subMenu;
  tui::MenuItem item;
  item.text = std::string(title);
  item.keyText = std::string(keyText);
  item.keyCode = keyCode;
  item.helpContext = commandCounter;
  item.command = CommandFor(procedure);
  menu.items.push_back(std::move(item));
  if (menu.defaultItem < 0) menu.defaultItem = 0;
}

void CommandBuilder::AddMenuLine() {
  // After item 4 a separator takes 5, so the next item gets command 106.
  ++commandCounter;
  if (menuBar.items.empty()) return;
  tui::Menu& menu = menuBar.items.back().subMenu;
  menu.items.push_back(tui::MenuItem{});
  if (menu.defaultItem < 0) menu.defaultItem = 0;
}

void CommandBuilder::AddStatusKey(std::string_view text, std::uint16_t keyCode,
                                  Procedure procedure) {
  ++commandCounter;
  // Keys continue the menu's count, so a procedure also found there gets a second command here.
  statusKeys.push_back({std::string(text), keyCode, CommandFor(procedure)});
}

Procedure CommandBuilder::ProcedureOf(std::uint16_t command) const {
  for (const CommandBinding& b : commandBindings) {
    if (b.command == command) return b.procedure;
  }
  return nullptr;
}

}  // namespace nubis
