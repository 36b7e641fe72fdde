/*
 * Builds a framed group, picks its palette from its colour and answers the close command; other
 * events are left to the group.
 */
#include "tui/Window.h"

#include "tui/Palettes.h"

namespace nubis::tui {

Window::Window(const Rect& bounds, std::string_view title, WindowColor color)
    : Group(bounds), title_(title), color_(color) {
  options |= kOptSelectable | kOptTopSelect;
  SetState(kStateShadow, true);
  Insert(std::make_unique<Frame>(Extent()));
}

std::string_view Window::Palette() const {
  switch (color_) {
    case WindowColor::kBlue:
      return kBlueWindowPalette;
    case WindowColor::kCyan:
      return kCyanWindowPalette;
    case WindowColor::kGray:
      return kGrayWindowPalette;
  }
  return kBlueWindowPalette;
}

Rect Window::Interior() const {
  Rect r = Extent();
  // The frame takes one cell on each side, so a 52 by 14 extent leaves 50 by 12.
  return {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

void Window::SetState(std::uint16_t state, bool enable) {
  Group::SetState(state, enable);
}

void Window::Close() {
  if (GetState(kStateModal)) {
    EndModal(kCmCancel);
  } else {
    Hide();
  }
}

void Window::HandleEvent(Event& event) {
  // The group goes first, so a close command it clears is no longer matched below.
  Group::HandleEvent(event);
  if (event.kind == EventKind::kCommand && event.message.command == kCmClose &&
      (event.message.infoPtr == nullptr || event.message.infoPtr == this)) {
    if (closable) Close();
    // Cleared even when closable is false, so a refused close is used up here too.
    event.Clear();
  }
}

}  // namespace nubis::tui
