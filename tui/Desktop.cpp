/*
 * The desktop lets its group handle each event first, then turns a next or previous command that
 * comes back unconsumed into a change of selection.
 */
#include "tui/Desktop.h"

namespace nubis::tui {

Desktop::Desktop(const Rect& bounds) : Group(bounds) {
  options |= kOptSelectable;
}

void Desktop::DrawBackground(Canvas& canvas) {
  canvas.Fill(Extent(), 0xB0, GetColor(1));
}

void Desktop::HandleEvent(Event& event) {
  Group::HandleEvent(event);
  if (event.kind != EventKind::kCommand) return;
  // Window commands that the current window left alone.
  if (event.message.command == kCmNext) {
    SelectNext(true);
    // Clearing marks the command as used.
    event.Clear();
  } else if (event.message.command == kCmPrev) {
    SelectNext(false);
    event.Clear();
  }
}

}  // namespace nubis::tui
