#include "ui/LabelledList.h"

#include <cstring>

namespace nubis {

using namespace tui;

void ChoiceListBox::FocusItem(int index) {
  ListBox::FocusItem(index);
  focusedIndex = static_cast<std::int16_t>(focused());
  focusedText = range() > 0 ? GetText(focused(), 255) : std::string();
}

LabelledList::LabelledList(const Rect& bounds, std::string_view labelText,
                           std::vector<std::string> list, std::uint16_t actionCommand,
                           std::uint16_t refreshCommand)
    : Group(bounds), refreshCommand_(refreshCommand), actionCommand_(actionCommand) {
  options |= kOptSelectable | kOptFirstClick;
  // As with the labelled input line: the group sees the dialog's keys before and after
  // the focused control, so that the label's hot letter works from anywhere.
  options |= kOptPreProcess | kOptPostProcess;
  const int w = bounds.Width();
  const int h = bounds.Height();
  scrollBar_ = Add(std::make_unique<ScrollBar>(Rect{w - 1, 1, w, h}));
  listBox_ = Add(std::make_unique<ChoiceListBox>(Rect{0, 1, w - 1, h}, scrollBar_));
  label_ = Add(std::make_unique<Label>(Rect{0, 0, w, 1}, labelText, listBox_));
  listBox_->NewList(std::move(list));
  SetCurrent(listBox_);
}

void LabelledList::HandleEvent(Event& event) {
  if (owner() != nullptr && owner()->phase() != Phase::kFocused &&
      event.kind == EventKind::kKeyDown) {
    // In the other rounds only the label listens: Enter and the arrows are the list's
    // only while it has the focus.
    SetPhase(owner()->phase());
    label_->HandleEvent(event);
    SetPhase(Phase::kFocused);
    return;
  }
  const bool enter = event.kind == EventKind::kKeyDown && event.key.code == kKeyEnter;
  // The first click of a double click has focused the item already.
  const bool doubleClick = event.kind == EventKind::kMouseDown && event.mouse.doubleClick;
  if (enter || doubleClick) {
    actionText_ = listBox_->focusedText;
    PutEvent(actionCommand_ == kCmOk ? Event::Command(actionCommand_, &actionText_)
                                     : Event::Broadcast(actionCommand_, &actionText_));
    event.Clear();
    return;
  }
  Group::HandleEvent(event);
  if (refreshCommand_ != 0 && event.kind == EventKind::kBroadcast &&
      event.message.command == refreshCommand_) {
    const auto* list = static_cast<const std::vector<std::string>*>(event.message.infoPtr);
    listBox_->NewList(list != nullptr ? *list : std::vector<std::string>{});
    event.Clear();
  }
}

void LabelledList::GetData(void* record) const {
  const std::int16_t index = listBox_->focusedIndex;
  std::memcpy(record, &index, sizeof index);
}

void LabelledList::SetData(const void* record) {
  std::int16_t index = 0;
  std::memcpy(&index, record, sizeof index);
  listBox_->FocusItem(index);
}

}  // namespace nubis
