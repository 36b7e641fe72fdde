/*
 * Draws the border of the window that owns the view and turns a mouse press on the close icon into
 * a close command. Drawing asks the owner for its state to choose lines and colours, then writes
 * the title and the icon over the finished top line. The press closes nothing by itself: it goes
 * out as kCmClose with the owner attached.
 */
#include "tui/Frame.h"

#include "tui/Window.h"

namespace nubis::tui {

namespace {

// One glyph serves both sides, and top is used for the bottom line too.
struct Lines {
  std::uint8_t topLeft, top, topRight, side, bottomLeft, bottomRight;
};
constexpr Lines kDouble = {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};
constexpr Lines kSingle = {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
constexpr std::uint8_t kCloseMark = 0xFE;

}  // namespace

Frame::Frame(const Rect& bounds) : View(bounds) {}

void Frame::Draw(Canvas& canvas) {
  // A frame without an owner is drawn as passive.
  const bool active = owner() != nullptr && owner()->Selected();
  const Lines& l = active ? kDouble : kSingle;
  const std::uint8_t attr = GetColor(active ? 2 : 1);
  const int w = size().width;
  const int h = size().height;
  canvas.Put(0, 0, l.topLeft, attr);
  for (int x = 1; x < w - 1; ++x) canvas.Put(x, 0, l.top, attr);
  canvas.Put(w - 1, 0, l.topRight, attr);
  for (int y = 1; y < h - 1; ++y) {
    canvas.Put(0, y, l.side, attr);
    canvas.Put(w - 1, y, l.side, attr);
  }
  // The inside of the window takes the colour of the passive frame.
  canvas.Fill({1, 1, w - 1, h - 1}, ' ', GetColor(1));
  canvas.Put(0, h - 1, l.bottomLeft, attr);
  for (int x = 1; x < w - 1; ++x) canvas.Put(x, h - 1, l.top, attr);
  canvas.Put(w - 1, h - 1, l.bottomRight, attr);

  const auto* window = dynamic_cast<const Window*>(owner());
  if (window == nullptr) return;
  if (!window->title().empty()) {
    // The title between blanks, in the middle of the top line, cut to fit beside the
    // icon.
    const int room = w - 2 * (kIconLeft + kIconWidth);
    // With w = 20 the room is 10 columns: a title of 12 characters makes 14 with its blanks, is
    // cut to 10 and starts at column 5, just right of the icon in columns 2 to 4.
    std::string t = " " + window->title() + " ";
    if (room > 0 && static_cast<int>(t.size()) > room) t.resize(static_cast<std::size_t>(room));
    if (room > 0) canvas.Text((w - static_cast<int>(t.size())) / 2, 0, t, attr);
  }
  if (active && window->closable) {
    const std::uint8_t icon = GetColor(3);
    canvas.Put(kIconLeft, 0, '[', attr);
    canvas.Put(kIconLeft + 1, 0, kCloseMark, icon);
    canvas.Put(kIconLeft + 2, 0, ']', attr);
  }
}

void Frame::HandleEvent(Event& event) {
  View::HandleEvent(event);
  if (event.kind != EventKind::kMouseDown) return;
  const Point p = MakeLocal(event.mouse.where);
  const auto* window = dynamic_cast<const Window*>(owner());
  if (window != nullptr && window->closable && p.y == 0 && p.x >= kIconLeft &&
      p.x < kIconLeft + kIconWidth) {
    PutEvent(Event::Command(kCmClose, owner()));
    event.Clear();
  }
}

}  // namespace nubis::tui
