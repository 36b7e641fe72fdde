/*
 * Answers what the menu bar and its drop-downs ask about a Menu: whether an item can be chosen,
 * which one is lit next, which one a key picks. Nothing is stored here. Results are indexes or a
 * pointer into the caller's items, so they hold only until that list changes.
 */
#include "tui/Menu.h"

#include "tui/Canvas.h"

namespace nubis::tui {

namespace {
char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

bool ItemEnabled(const MenuItem& item, const View& view) {
  if (item.IsSeparator() || item.disabled) return false;
  return item.command == 0 || view.CommandEnabled(item.command);
}

int InitialItem(const Menu& menu) {
  const int n = static_cast<int>(menu.items.size());
  if (n == 0) return -1;
  const int start = menu.defaultItem >= 0 && menu.defaultItem < n ? menu.defaultItem : 0;
  if (!menu.items[static_cast<std::size_t>(start)].IsSeparator()) return start;
  return NextItem(menu, start, 1);
}

int NextItem(const Menu& menu, int from, int step) {
  const int n = static_cast<int>(menu.items.size());
  for (int i = 1; i <= n; ++i) {
    // Adding n before the second % keeps the index from going negative: with n = 5, from 0 and
    // step -1 give -1, then 4.
    const int at = ((from + step * i) % n + n) % n;
    if (!menu.items[static_cast<std::size_t>(at)].IsSeparator()) return at;
  }
  return -1;
}

int FindHotLetter(const Menu& menu, char letter) {
  if (letter == 0) return -1;
  const char wanted = Upper(letter);
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    if (HotLetter(menu.items[i].text) == wanted) return static_cast<int>(i);
  }
  return -1;
}

const MenuItem* FindHotKey(const Menu& bar, std::uint16_t keyCode) {
  // Items without a hot key hold kKeyNone, so searching for it would match the first of them.
  if (keyCode == kKeyNone) return nullptr;
  for (const MenuItem& entry : bar.items) {
    for (const MenuItem& item : entry.subMenu.items) {
      if (item.keyCode == keyCode) return &item;
    }
  }
  return nullptr;
}

}  // namespace nubis::tui
