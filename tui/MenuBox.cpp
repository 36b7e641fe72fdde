/*
 * Sizes, draws and hit-tests a drop-down. BoundsFor gives the rectangle before the box exists;
 * Draw and ItemAt then rely on the same layout, a frame one cell wide with item i on row i + 1.
 * The items are read from the referenced menu at each draw, so a changed flag shows on the next
 * one.
 */
#include "tui/MenuBox.h"

#include <algorithm>

#include "tui/Palettes.h"

namespace nubis::tui {

namespace {
// The single-line frame and the tees that join a separator to it.
constexpr std::uint8_t kTopLeft = 0xDA;
constexpr std::uint8_t kTopRight = 0xBF;
constexpr std::uint8_t kBottomLeft = 0xC0;
constexpr std::uint8_t kBottomRight = 0xD9;
constexpr std::uint8_t kHorizontal = 0xC4;
constexpr std::uint8_t kVertical = 0xB3;
constexpr std::uint8_t kTeeLeft = 0xC3;
constexpr std::uint8_t kTeeRight = 0xB4;

// Text starts two columns in (frame, blank); a key text ends two columns before the
// right edge; at least this many blanks keep the two apart.
constexpr int kKeyGap = 3;

int KeyTextLength(const MenuItem& item) {
  return static_cast<int>(item.keyText.size());
}
}  // namespace

MenuBox::MenuBox(const Rect& bounds, const Menu& menu) : View(bounds), menu_(menu) {
  SetState(kStateShadow, true);
}

Rect MenuBox::BoundsFor(const Menu& menu, Point at, const Rect& limit) {
  int content = 0;
  for (const MenuItem& item : menu.items) {
    int w = HotTextLength(item.text);
    if (!item.keyText.empty()) w += kKeyGap + KeyTextLength(item);
    content = std::max(content, w);
  }
  // Two columns on each side: frame and blank. A text of 4 with a key text of 2 makes content 4 +
  // 3 + 2 = 9 and width 13; the key text then starts at column 9, three blanks after the text's
  // last column, 5.
  const int width = content + 4;
  const int height = static_cast<int>(menu.items.size()) + 2;
  // With a limit of 0 to 80 and width 20, a box asked for at column 70 moves to 60. The max comes
  // last, so a box wider than the limit starts at its left edge.
  const int left = std::max(limit.left, std::min(at.x, limit.right - width));
  return {left, at.y, left + width, at.y + height};
}

std::string_view MenuBox::Palette() const {
  return kMenuPalette;
}

int MenuBox::ItemAt(Point local) const {
  if (local.x < 1 || local.x >= size().width - 1) return -1;
  const int i = local.y - 1;
  if (i < 0 || i >= static_cast<int>(menu_.items.size())) return -1;
  // Disabled items are still returned, so they can be lit; MenuBar::Choose is what refuses them.
  return menu_.items[static_cast<std::size_t>(i)].IsSeparator() ? -1 : i;
}

void MenuBox::Draw(Canvas& canvas) {
  const int w = size().width;
  const int h = size().height;
  const std::uint8_t frame = GetColor(1);
  canvas.Fill(Extent(), ' ', frame);
  canvas.Put(0, 0, kTopLeft, frame);
  canvas.Put(w - 1, 0, kTopRight, frame);
  canvas.Put(0, h - 1, kBottomLeft, frame);
  canvas.Put(w - 1, h - 1, kBottomRight, frame);
  // The right and bottom of a Rect are exclusive, so this fills columns 1 to w - 2 and leaves the
  // corners alone.
  canvas.Fill({1, 0, w - 1, 1}, kHorizontal, frame);
  canvas.Fill({1, h - 1, w - 1, h}, kHorizontal, frame);
  for (std::size_t i = 0; i < menu_.items.size(); ++i) {
    const MenuItem& item = menu_.items[i];
    const int y = static_cast<int>(i) + 1;
    if (item.IsSeparator()) {
      canvas.Put(0, y, kTeeLeft, frame);
      canvas.Fill({1, y, w - 1, y + 1}, kHorizontal, frame);
      canvas.Put(w - 1, y, kTeeRight, frame);
      continue;
    }
    const bool lit = static_cast<int>(i) == selected;
    const bool enabled = ItemEnabled(item, *this);
    std::uint8_t attr = GetColor(lit ? 4 : 1);
    std::uint8_t hot = GetColor(lit ? 6 : 3);
    // The hot letter takes the text's colour here, so a disabled item shows no shortcut.
    if (!enabled) {
      attr = GetColor(lit ? 5 : 2);
      hot = attr;
    }
    canvas.Put(0, y, kVertical, frame);
    canvas.Put(w - 1, y, kVertical, frame);
    canvas.Fill({1, y, w - 1, y + 1}, ' ', attr);
    canvas.HotText(2, y, item.text, attr, hot);
    if (!item.keyText.empty()) canvas.Text(w - 2 - KeyTextLength(item), y, item.keyText, attr);
  }
}

}  // namespace nubis::tui
