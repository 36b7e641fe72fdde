/*
 * Draws a button and turns clicks, keys and broadcasts into a call of Press, which posts the
 * command with the button as its source. HandleEvent tracks a held mouse in pressedDown_, which
 * Draw passes on to DrawFace. Focus changes come in through SetState and reach MakeDefault, which
 * tells the owner by broadcast; a button built with kButtonDefault answers by giving up or taking
 * back amDefault_, the flag that decides whether it reacts to kCmDefault.
 */
#include "tui/Button.h"

#include "tui/Group.h"
#include "tui/Palettes.h"

namespace nubis::tui {

namespace {
constexpr std::uint8_t kShadowLower = 0xDC;  // the half block below the face's right end
constexpr std::uint8_t kShadowUpper = 0xDF;  // the half block under the face

char Upper(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
}
}  // namespace

Button::Button(const Rect& bounds, std::string_view title, std::uint16_t command,
               std::uint8_t flags)
    : View(bounds),
      title_(title),
      command_(command),
      flags_(flags),
      amDefault_((flags & kButtonDefault) != 0) {
  options |= kOptSelectable | kOptFirstClick | kOptPreProcess | kOptPostProcess;
}

std::string_view Button::Palette() const {
  return kButtonPalette;
}

void Button::DrawFace(Canvas& canvas, int y, bool down) {
  const int w = size().width;
  std::uint8_t face = GetColor(1);
  std::uint8_t hot = GetColor(5);
  // The first match wins: disabled hides focus, and focus hides the default look. A disabled face
  // shows its hot letter in the plain colour.
  if (GetState(kStateDisabled)) {
    face = GetColor(4);
    hot = GetColor(4);
  } else if (Focused()) {
    face = GetColor(3);
    hot = GetColor(7);
  } else if (amDefault_) {
    face = GetColor(2);
    hot = GetColor(6);
  }
  const std::uint8_t shadow = GetColor(8);
  // Pressed in, the face moves one column right onto its shadow.
  const int left = down ? 1 : 0;
  const int faceWidth = w - 1;
  if (down) canvas.Put(0, y, ' ', shadow);
  canvas.Fill({left, y, left + faceWidth, y + 1}, ' ', face);
  // Centred in the whole width: the face and its shadow column look balanced.
  const int textWidth = HotTextLength(title_);
  // A 10-column button titled "~O~K" has its text at (10 - 2) / 2 = 4, or at 5 when pressed; the
  // tildes do not count.
  const int x = left + (w - textWidth) / 2;
  canvas.HotText(x, y, title_, face, hot);
  if (!down) {
    canvas.Put(w - 1, y, kShadowLower, shadow);
    canvas.Fill({1, y + 1, w, y + 2}, kShadowUpper, shadow);
  } else {
    canvas.Fill({0, y + 1, w, y + 2}, ' ', shadow);
  }
  if (Focused()) {
    canvas.SetCursor(x, y, false);
  }
}

void Button::Draw(Canvas& canvas) {
  DrawFace(canvas, 0, pressedDown_);
}

void Button::MakeDefault(bool enable) {
  // A kButtonDefault button does not announce its own focus; after construction its amDefault_
  // changes only in HandleEvent.
  if ((flags_ & kButtonDefault) != 0) return;
  // A button with the focus stands in for the default one: Enter presses what is lit.
  if (owner() != nullptr) {
    Event e = Event::Broadcast(enable ? kCmGrabDefault : kCmReleaseDefault, this);
    owner()->HandleEvent(e);
  }
  amDefault_ = enable;
}

void Button::SetState(std::uint16_t state, bool enable) {
  View::SetState(state, enable);
  // `state` is tested as a mask, so a change of other bits leaves the default role as it is.
  if ((state & kStateFocused) != 0) MakeDefault(enable);
}

void Button::Press() {
  Event e = (flags_ & kButtonBroadcast) != 0 ? Event::Broadcast(command_, this)
                                             : Event::Command(command_, this);
  PutEvent(e);
}

void Button::HandleEvent(Event& event) {
  View::HandleEvent(event);
  switch (event.kind) {
    case EventKind::kMouseDown: {
      if (GetState(kStateDisabled)) return;
      // Held inside, the button shows pressed in; let go inside, it acts.
      CaptureMouse();
      pressedDown_ = true;
      event.Clear();
      return;
    }
    case EventKind::kMouseMove:
    case EventKind::kMouseAuto:
      if (pressedDown_ || GetState(kStateDisabled)) {
        pressedDown_ = ContainsMouse(event);
        event.Clear();
      }
      return;
    case EventKind::kMouseUp:
      // The capture is taken on a mouse press here, so the release of a press made elsewhere does
      // nothing.
      if (HasMouseCapture()) {
        ReleaseMouse();
        const bool inside = ContainsMouse(event);
        pressedDown_ = false;
        if (inside) Press();
        event.Clear();
      }
      return;
    case EventKind::kKeyDown: {
      if (GetState(kStateDisabled)) return;
      const char hot = HotLetter(title_);
      const std::uint16_t code = event.key.code;
      const bool altHot = hot != 0 && AltKeyOf(hot) == code;
      // A bare letter counts only in the post-process phase, once the focused view has had its
      // chance at it. A typed 'o' is raised to match the 'O' of "~O~K".
      const bool plainHot = hot != 0 && owner() != nullptr &&
                            owner()->phase() == Group::Phase::kPostProcess &&
                            Upper(event.key.CharCode()) == hot;
      const bool space = Focused() && code == kKeySpace;
      if (altHot || plainHot || space) {
        Press();
        event.Clear();
      }
      return;
    }
    case EventKind::kBroadcast:
      switch (event.message.command) {
        case kCmDefault:
          if (amDefault_ && !GetState(kStateDisabled)) {
            Press();
            event.Clear();
          }
          return;
        case kCmGrabDefault:
        case kCmReleaseDefault:
          // Grab gives false and release gives true. Buttons without the flag ignore both, so the
          // sender's own broadcast cannot disturb its amDefault_.
          if ((flags_ & kButtonDefault) != 0)
            amDefault_ = event.message.command == kCmReleaseDefault;
          return;
        case kCmCommandSetChanged:
          // The event is left uncleared so that other views can check their own commands too.
          SetState(kStateDisabled, !CommandEnabled(command_));
          return;
        default:
          return;
      }
    default:
      return;
  }
}

}  // namespace nubis::tui
