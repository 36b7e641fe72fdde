#pragma once
// What the menu bar holds: entries with their drop-downs, items with a "~" hot letter, a
// key text shown at the right of a drop-down, a global hot key, the command they post,
// and the help context the program shows help for while the item is highlighted. The
// bar itself is a Menu whose items are its entries; an entry has command 0 and opens its
// drop-down instead.

#include <cstdint>
#include <string>
#include <vector>

#include "tui/KeyCodes.h"
#include "tui/View.h"

namespace nubis::tui {

struct MenuItem;

// A list of items: the entries of the bar, or the items of one drop-down.
struct Menu {
  std::vector<MenuItem> items;
  // The item highlighted when the drop-down opens; -1 while there is none.
  int defaultItem = -1;
};

struct MenuItem {
  std::string text;                  // "~" marks the hot letter; empty for a separator line
  std::string keyText;               // shown right-aligned in a drop-down; nothing when empty
  std::uint16_t keyCode = kKeyNone;  // a hot key that posts the command from anywhere
  // 0: a bar entry, which opens its drop-down; a bar entry without a drop-down may have
  // one, and choosing the entry posts it.
  std::uint16_t command = 0;
  bool disabled = false;
  std::uint16_t helpContext = 0;
  Menu subMenu;  // a bar entry's drop-down; empty for an item and for a title entry

  bool IsSeparator() const { return text.empty(); }
};

// Whether an item can be chosen now: not a separator, not disabled by its own flag, and
// its command (if it posts one) not disabled in the command set of `view`'s program.
bool ItemEnabled(const MenuItem& item, const View& view);

// The item to highlight when `menu` opens: its default item, or the first after it that
// is no separator; -1 for a menu of separators or of nothing.
int InitialItem(const Menu& menu);

// The next item from `from` in steps of `step` (+1 or -1) that is no separator, going
// round at the ends; `from` itself when there is no other, -1 when there is none at all.
int NextItem(const Menu& menu, int from, int step);

// The first item whose hot letter is `letter` (either case); -1 when none has it.
int FindHotLetter(const Menu& menu, char letter);

// The item of any drop-down of `bar` whose hot key is `keyCode`; nullptr when none is.
const MenuItem* FindHotKey(const Menu& bar, std::uint16_t keyCode);

}  // namespace nubis::tui
