#include "ui/LabelledInputLine.h"

namespace nubis {

using namespace tui;

LabelledInputLine::LabelledInputLine(const Rect& bounds, int maxLength,
                                     std::string_view labelText)
    : Group(bounds) {
  options |= kOptSelectable | kOptFirstClick;
  const int w = bounds.Width();
  const int h = bounds.Height();
  // The group sees the dialog's keys before and after the focused control, so that the
  // label's hot letter works while another control has the focus.
  options |= kOptPreProcess | kOptPostProcess;
  input_ = Add(std::make_unique<InputLine>(Rect{0, 1, w, h}, maxLength));
  label_ = Add(std::make_unique<Label>(Rect{0, 0, w, h - 1}, labelText, input_));
}

void LabelledInputLine::HandleEvent(Event& event) {
  const bool round = owner() != nullptr && owner()->phase() != Phase::kFocused &&
                     event.kind == EventKind::kKeyDown;
  if (!round) {
    Group::HandleEvent(event);
    return;
  }
  // In the other rounds only the label listens: the input line takes typing only while
  // it has the focus.
  SetPhase(owner()->phase());
  label_->HandleEvent(event);
  SetPhase(Phase::kFocused);
}

}  // namespace nubis
