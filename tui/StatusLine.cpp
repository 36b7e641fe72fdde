/*
 * Draws a row of keys followed by an optional hint, and turns key presses and mouse clicks on that
 * row into commands. Drawing, hit testing and event handling all go through Keys(), which picks
 * the key set afresh from the current help context, so an index into it holds only while that
 * context stays the same. A key press is rewritten in place as its command, while a click captures
 * the mouse and posts the command on release.
 */
#include "tui/StatusLine.h"

#include "tui/MenuBar.h"
#include "tui/Palettes.h"
#include "tui/Program.h"

namespace nubis::tui {

namespace {
// Keys() returns a reference, so the empty result needs an object that outlives the call.
const std::vector<StatusKey> kNoKeys;

// A blank, the text, a blank; a key without text takes no room.
int KeyWidth(const StatusKey& key) {
  return key.text.empty() ? 0 : HotTextLength(key.text) + 2;
}
}  // namespace

StatusLine::StatusLine(const Rect& bounds, std::vector<StatusDef> defs)
    : View(bounds), defs_(std::move(defs)) {}

std::string_view StatusLine::Palette() const {
  return kMenuPalette;
}

const std::vector<StatusKey>& StatusLine::Keys() const {
  const Program* p = program();
  const std::uint16_t context = p != nullptr ? CurrentHelpContext(*p) : 0;
  // Ranges may overlap: the earliest match in defs_ wins, so narrow ranges must stand before wide
  // ones.
  for (const StatusDef& def : defs_) {
    if (context >= def.minContext && context <= def.maxContext) return def.keys;
  }
  return kNoKeys;
}

bool StatusLine::KeyEnabled(const StatusKey& key) const {
  return CommandEnabled(key.command);
}

int StatusLine::KeyAt(int x) const {
  const std::vector<StatusKey>& keys = Keys();
  int left = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int w = KeyWidth(keys[i]);
    // A key without text has width 0, so this half-open range is empty and no click can hit it.
    if (x >= left && x < left + w) return static_cast<int>(i);
    left += w;
  }
  return -1;
}

void StatusLine::Draw(Canvas& canvas) {
  canvas.Fill(Extent(), ' ', GetColor(1));
  const std::vector<StatusKey>& keys = Keys();
  int x = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const StatusKey& key = keys[i];
    if (key.text.empty()) continue;
    const bool lit = static_cast<int>(i) == pressed_;
    std::uint8_t attr = GetColor(lit ? 4 : 1);
    std::uint8_t hot = GetColor(lit ? 6 : 3);
    if (!KeyEnabled(key)) {
      attr = GetColor(lit ? 5 : 2);
      hot = attr;
    }
    canvas.Fill({x, 0, x + KeyWidth(key), 1}, ' ', attr);
    canvas.HotText(x + 1, 0, key.text, attr, hot);
    x += KeyWidth(key);
  }
  if (hint_.empty()) return;
  // Behind a line when there is room for it; else the hint alone, or its end after "...".
  const std::uint8_t attr = GetColor(1);
  const int room = size().width - x;
  const int length = static_cast<int>(hint_.size());
  // With 20 columns of room, a hint of 18 gets the line and a blank, 19 or 20 stands alone, and 21
  // shows "..." and its last 17 characters. Below 6 columns a hint that does not fit is left out.
  if (length + 2 <= room) {
    canvas.Text(x, 0, std::string_view("\xB3"), attr);
    canvas.Text(x + 2, 0, hint_, attr);
  } else if (length <= room) {
    canvas.Text(x, 0, hint_, attr);
  } else if (room >= 6) {
    canvas.Text(x, 0, "..." + hint_.substr(hint_.size() - static_cast<std::size_t>(room - 3)), attr);
  }
}

void StatusLine::HandleEvent(Event& event) {
  View::HandleEvent(event);
  switch (event.kind) {
    case EventKind::kKeyDown:
      for (const StatusKey& key : Keys()) {
        if (key.keyCode != event.key.code) continue;
        // A greyed key is still the status line's: nothing else gets to act on it.
        if (KeyEnabled(key)) {
          event = Event::Command(key.command);
        } else {
          event.Clear();
        }
        return;
      }
      return;
    case EventKind::kMouseDown:
      // The row is the status line's; only the left button presses a key.
      if (event.mouse.buttons == kLeftButton) {
        pressed_ = KeyAt(MakeLocal(event.mouse.where).x);
        CaptureMouse();
      }
      event.Clear();
      return;
    case EventKind::kMouseMove:
    case EventKind::kMouseAuto:
      if (HasMouseCapture()) {
        // KeyAt looks only at the column, so the row has to be checked first; off the bar no key
        // is lit.
        pressed_ = ContainsMouse(event) ? KeyAt(MakeLocal(event.mouse.where).x) : -1;
        event.Clear();
      }
      return;
    case EventKind::kMouseUp: {
      if (!HasMouseCapture()) return;
      ReleaseMouse();
      // The key under the pointer at release counts, even if the button went down on another one.
      const int at = ContainsMouse(event) ? KeyAt(MakeLocal(event.mouse.where).x) : -1;
      pressed_ = -1;
      event.Clear();
      if (at < 0) return;
      const StatusKey& key = Keys()[static_cast<std::size_t>(at)];
      if (KeyEnabled(key)) PutEvent(Event::Command(key.command));
      return;
    }
    default:
      return;
  }
}

}  // namespace nubis::tui
