#pragma once
// The menu bar on the top row: shows the entries, opens with F10 (the first entry lit),
// Alt and an entry's hot letter (its drop-down open) or a click, and then runs the menu
// in a loop of its own until an item is chosen or the menu is closed. A chosen item
// posts its command. The global hot keys of the items (F3, Alt-N) post their commands
// whenever the program's own loop runs, without opening anything: the bar is a
// pre-processor of the program's key events.
//
// While the menu runs, every event is fetched through the program's GetEvent, so the
// status line keeps turning its keys into commands (and the program's fetch keeps
// answering the help key); such a command closes the menu and is posted again for the
// program's loop to carry out.

#include <cstdint>

#include "tui/Menu.h"
#include "tui/View.h"

namespace nubis::tui {

class MenuBox;
class Program;

class MenuBar : public View {
 public:
  MenuBar(const Rect& bounds, Menu menu);

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  std::string_view Palette() const override;

  // The entries and items; the program may disable one through its flag at any time.
  Menu& menu() { return menu_; }
  const Menu& menu() const { return menu_; }
  bool IsOpen() const { return open_; }
  // The help context of what is highlighted: the drop-down's item while a drop-down is
  // open, else the bar entry; 0 while the menu is closed.
  std::uint16_t HelpContext() const;

 private:
  // The column where entry `i` begins (the blank before its text) and its width.
  int EntryLeft(int i) const;
  int EntryWidth(int i) const;
  int EntryAt(int x) const;
  bool HasDropDown(int entry) const;

  // Runs the menu with `entry` lit and, when `dropDown`, its drop-down open.
  void Open(int entry, bool dropDown);
  void Close();
  // Lights `entry` and opens its drop-down or shows none.
  void Highlight(int entry, bool dropDown);
  // Posts the command of an item that is enabled and closes the menu; a disabled item
  // does nothing.
  void Choose(const MenuItem& item);
  void RunLoop();
  void MenuKey(const Event& event);
  void MenuMouse(const Event& event);
  // The mouse over the bar or the drop-down while the left button is held.
  void Track(const Event& event);

  Menu menu_;
  bool open_ = false;
  int entry_ = -1;         // the lit entry while open
  bool dropped_ = false;   // the user asked for the lit entry's drop-down
  int item_ = -1;          // the lit item of the open drop-down
  bool tracking_ = false;  // the left button went down on the menu and is still held
  MenuBox* box_ = nullptr;
};

// The help context the program is in: the highlighted menu item's (or entry's) while
// the menu bar runs, otherwise the deepest non-zero context along the chain of current
// views (a dialog's context stands for its controls that have none).
std::uint16_t CurrentHelpContext(const Program& program);

}  // namespace nubis::tui
