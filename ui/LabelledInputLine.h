#pragma once
// A one-line input field under its caption: the label on the top row, the input line on
// the bottom row; clicking the label or typing its hot letter focuses the input. Its
// transfer data is the input line's.

#include <string_view>

#include "tui/Group.h"
#include "tui/InputLine.h"
#include "tui/Label.h"

namespace nubis {

class LabelledInputLine : public tui::Group {
 public:
  // Every use is two rows high.
  LabelledInputLine(const tui::Rect& bounds, int maxLength, std::string_view labelText);

  void HandleEvent(tui::Event& event) override;

  tui::InputLine* input() const { return input_; }
  tui::Label* label() const { return label_; }

 private:
  tui::InputLine* input_;
  tui::Label* label_;
};

}  // namespace nubis
