/*
 * Draws a column of items and translates clicks, arrows, Space and hot letters into FocusItem,
 * MovedTo and Press. The focused item and the cursor change together in FocusItem, which is why
 * the constructor calls it too. The meaning of value_ is left to the derived view: Draw asks
 * Marked for each visible item, and HandleEvent calls Press after the focus has moved, so a
 * derived Press finds focusedItem() already up to date.
 */
#include "tui/Cluster.h"

#include <cstring>

#include "tui/Group.h"
#include "tui/Palettes.h"

namespace nubis::tui {

namespace {
// Palette entries.
constexpr int kColorNormal = 1;
constexpr int kColorFocused = 2;
constexpr int kColorShortcut = 3;
constexpr int kColorFocusedShortcut = 4;
constexpr int kColorDisabled = 5;

// The box takes columns 1 to 3, the text starts after a blank.
constexpr int kBoxColumn = 1;
constexpr int kTextColumn = 5;

char Upper(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
}
}  // namespace

Cluster::Cluster(const Rect& bounds, std::vector<std::string> items, std::string_view box,
                 std::uint8_t mark)
    : View(bounds), items_(std::move(items)), box_(box), mark_(mark) {
  options |= kOptSelectable | kOptFirstClick | kOptPreProcess | kOptPostProcess;
  ShowCursor();
  FocusItem(0);
}

std::string_view Cluster::Palette() const {
  return kClusterPalette;
}

void Cluster::FocusItem(int item) {
  focused_ = item;
  // The cursor blinks in the focused item's box, where the mark goes.
  SetCursor(kBoxColumn + 1, item);
}

void Cluster::Draw(Canvas& canvas) {
  const int w = size().width;
  const bool disabled = GetState(kStateDisabled);
  canvas.Fill(Extent(), ' ', GetColor(disabled ? kColorDisabled : kColorNormal));
  for (int i = 0; i < ItemCount() && i < size().height; ++i) {
    int text = kColorNormal;
    int hot = kColorShortcut;
    if (disabled) {
      text = hot = kColorDisabled;
    } else if (i == focused_ && Focused()) {
      text = kColorFocused;
      hot = kColorFocusedShortcut;
    }
    const std::uint8_t attr = GetColor(text);
    canvas.Fill({0, i, w, i + 1}, ' ', attr);
    canvas.Text(kBoxColumn, i, box_, attr);
    // Written after the box, so that the mark replaces its middle character.
    if (Marked(i)) canvas.Put(kBoxColumn + 1, i, mark_, attr);
    canvas.HotText(kTextColumn, i, items_[static_cast<std::size_t>(i)], attr, GetColor(hot));
  }
}

int Cluster::ItemOfKey(std::uint16_t code, bool plain) const {
  for (int i = 0; i < ItemCount(); ++i) {
    const char hot = HotLetter(items_[static_cast<std::size_t>(i)]);
    if (hot == 0) continue;
    // The first item wins when two share a hot letter.
    if (code == AltKeyOf(hot)) return i;
    if (plain && CharOfKey(code) != 0 && Upper(CharOfKey(code)) == hot) return i;
  }
  return -1;
}

void Cluster::HandleEvent(Event& event) {
  View::HandleEvent(event);
  // Also keeps the modulo below from dividing by zero.
  if (ItemCount() == 0) return;
  if (event.kind == EventKind::kMouseDown) {
    const Point p = MakeLocal(event.mouse.where);
    // Only the row counts, not the column; a click below the last item presses nothing but is
    // still used up.
    if (p.y >= 0 && p.y < ItemCount()) {
      FocusItem(p.y);
      Press(p.y);
    }
    event.Clear();
    return;
  }
  if (event.kind != EventKind::kKeyDown) return;
  const std::uint16_t code = event.key.code;
  if (Focused()) {
    switch (code) {
      case kKeyUp:
      case kKeyDown: {
        const int step = code == kKeyDown ? 1 : -1;
        // Adding ItemCount() keeps the sum from going negative: Up from item 0 of 3 gives (0 - 1 +
        // 3) % 3 = 2.
        FocusItem((focused_ + step + ItemCount()) % ItemCount());
        MovedTo(focused_);
        event.Clear();
        return;
      }
      case kKeySpace:
        Press(focused_);
        event.Clear();
        return;
      default:
        break;
    }
  }
  // A letter alone is ours only when we have the focus, or after the focused view has
  // passed it over (an input line takes letters as text).
  const bool plainAllowed =
      (event.key.modifiers & (kModAlt | kModCtrl)) == 0 &&
      (Focused() || (owner() != nullptr && owner()->phase() == Group::Phase::kPostProcess));
  // Alt with the letter matches in any phase, with or without the focus.
  const int item = ItemOfKey(code, plainAllowed);
  if (item < 0) return;
  Select();
  FocusItem(item);
  Press(item);
  event.Clear();
}

void Cluster::GetData(void* record) const {
  // The record needs room for two bytes but no particular alignment.
  std::memcpy(record, &value_, sizeof value_);
}

void Cluster::SetData(const void* record) {
  std::uint16_t v = 0;
  std::memcpy(&v, record, sizeof v);
  // Goes through the virtual SetValue, so a derived view that overrides it sees transferred values
  // too.
  SetValue(v);
}

}  // namespace nubis::tui
