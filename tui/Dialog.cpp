/*
 * Turns the keys that Window::HandleEvent leaves over into commands, broadcasts or focus moves.
 * Esc does not end a modal run itself: it posts kCmCancel, and the run ends when that command
 * arrives here.
 */
#include "tui/Dialog.h"

#include "tui/Palettes.h"

namespace nubis::tui {

Dialog::Dialog(const Rect& bounds, std::string_view title)
    : Window(bounds, title, WindowColor::kGray) {}

std::string_view Dialog::Palette() const {
  return kDialogPalette;
}

void Dialog::HandleEvent(Event& event) {
  Window::HandleEvent(event);
  if (event.kind == EventKind::kKeyDown) {
    switch (event.key.code) {
      case kKeyEsc:
        PutEvent(Event::Command(kCmCancel, this));
        event.Clear();
        return;
      case kKeyEnter:
        // The default button answers this broadcast by pressing itself.
        PutEvent(Event::Broadcast(kCmDefault, this));
        event.Clear();
        return;
      case kKeyTab:
      case kKeyShiftTab:
        SelectNext(event.key.code == kKeyTab);
        event.Clear();
        return;
      default:
        return;
    }
  }
  if (event.kind == EventKind::kCommand && GetState(kStateModal)) {
    const std::uint16_t c = event.message.command;
    if (c == kCmOk || c == kCmCancel || c == kCmYes || c == kCmNo) {
      // Cancel skips Valid, so it ends the run even where Valid would refuse. A refused OK is
      // still cleared, and the dialog stays open.
      if (c == kCmCancel || Valid(c)) EndModal(c);
      event.Clear();
    }
  }
}

}  // namespace nubis::tui
