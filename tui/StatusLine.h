#pragma once
// The status line on the bottom row: the keys that work everywhere. The program's event
// fetch hands it every key and every click on it before anything else sees them, also
// while a dialog or the menu runs, so a key press of one of its keys becomes that key's
// command there and then, and a click on a key posts it when the button is let go over
// it. A key whose command is disabled is greyed and does nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/KeyCodes.h"
#include "tui/View.h"

namespace nubis::tui {

struct StatusKey {
  std::string text;  // "~F9~ Run": the part between "~" is the key's name; empty: not shown
  std::uint16_t keyCode = kKeyNone;
  std::uint16_t command = 0;
};

// The keys that hold while the program's help context lies in [minContext, maxContext].
struct StatusDef {
  std::uint16_t minContext = 0;
  std::uint16_t maxContext = 0xFFFF;
  std::vector<StatusKey> keys;
};

class StatusLine : public View {
 public:
  StatusLine(const Rect& bounds, std::vector<StatusDef> defs);

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  std::string_view Palette() const override;

  // The keys of the first definition that covers the current help context; none when
  // no definition covers it.
  const std::vector<StatusKey>& Keys() const;

  // A short message shown after the keys, behind a line, until it is replaced or
  // cleared (an empty text): what the program has just done. Where the row has no room
  // for the line, the message stands alone; where it has none for all of it, its end is
  // shown, after "...".
  void SetHint(std::string_view hint) { hint_ = std::string(hint); }
  const std::string& hint() const { return hint_; }

 private:
  // The shown key under column `x`, as an index into Keys(); -1 between and after them.
  int KeyAt(int x) const;
  bool KeyEnabled(const StatusKey& key) const;

  std::vector<StatusDef> defs_;
  int pressed_ = -1;  // the key under the held mouse button
  std::string hint_;
};

}  // namespace nubis::tui
