/*
 * Draws a caption and passes the focus to the linked control on a click or the hot letter. The
 * link may be null: then the label is never lit and a click is just used up.
 */
#include "tui/Label.h"

#include "tui/Group.h"
#include "tui/Palettes.h"

namespace nubis::tui {

Label::Label(const Rect& bounds, std::string_view text, View* link)
    : View(bounds), text_(text), link_(link) {
  options |= kOptPreProcess | kOptPostProcess;
}

std::string_view Label::Palette() const {
  return kLabelPalette;
}

void Label::Draw(Canvas& canvas) {
  const bool lit = link_ != nullptr && link_->Focused();
  const std::uint8_t attr = GetColor(lit ? 2 : 1);
  const std::uint8_t hot = GetColor(lit ? 4 : 3);
  canvas.Fill(Extent(), ' ', attr);
  canvas.HotText(1, 0, text_, attr, hot);
}

void Label::FocusLink(Event& event) {
  if (link_ != nullptr && (link_->options & kOptSelectable) != 0 &&
      !link_->GetState(kStateDisabled)) {
    link_->Select();
  }
  // The event is used up even when the control cannot take the focus.
  event.Clear();
}

void Label::HandleEvent(Event& event) {
  View::HandleEvent(event);
  if (event.kind == EventKind::kMouseDown) {
    FocusLink(event);
    return;
  }
  if (event.kind != EventKind::kKeyDown) return;
  const char hot = HotLetter(text_);
  if (hot == 0) return;
  const std::uint16_t code = event.key.code;
  std::uint8_t c = event.key.CharCode();
  if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
  // A plain letter counts only in the post-process phase, so the focused view gets it first; Alt
  // with the letter counts in any phase.
  const bool plain = owner() != nullptr && owner()->phase() == Group::Phase::kPostProcess &&
                     c == static_cast<std::uint8_t>(hot);
  if (code == AltKeyOf(hot) || plain) FocusLink(event);
}

}  // namespace nubis::tui
