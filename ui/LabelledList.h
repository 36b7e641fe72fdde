#pragma once
// A list under its caption, with a scroll bar: the label on the top row, below it the
// list box and, in the last column, the scroll bar. Enter or a double click anywhere in
// it sends the action command with the focused item's text (a command when the action
// is OK, else a broadcast; infoPtr points at a std::string the list keeps); a broadcast
// of the refresh command whose infoPtr points at a std::vector<std::string> brings a new
// list. Its transfer data is the focused index (16 bits).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/Group.h"
#include "tui/Label.h"
#include "tui/ListBox.h"
#include "tui/ScrollBar.h"

namespace nubis {

// A list box that remembers its focused item and the item's text.
class ChoiceListBox : public tui::ListBox {
 public:
  using tui::ListBox::ListBox;
  void FocusItem(int index) override;

  std::int16_t focusedIndex = 0;
  std::string focusedText;  // at most 255 characters
};

class LabelledList : public tui::Group {
 public:
  LabelledList(const tui::Rect& bounds, std::string_view labelText,
               std::vector<std::string> list, std::uint16_t actionCommand,
               std::uint16_t refreshCommand);

  void HandleEvent(tui::Event& event) override;
  std::size_t DataSize() const override { return 2; }
  void GetData(void* record) const override;
  void SetData(const void* record) override;

  ChoiceListBox* listBox() const { return listBox_; }
  tui::ScrollBar* scrollBar() const { return scrollBar_; }
  tui::Label* label() const { return label_; }
  std::uint16_t actionCommand() const { return actionCommand_; }
  std::uint16_t refreshCommand() const { return refreshCommand_; }

 private:
  std::uint16_t refreshCommand_;
  std::uint16_t actionCommand_;
  // The text an action sends: the event carries a pointer to it.
  std::string actionText_;
  ChoiceListBox* listBox_;
  tui::ScrollBar* scrollBar_;
  tui::Label* label_;
};

}  // namespace nubis
