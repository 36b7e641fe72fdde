#pragma once
// The program's push button: the framework's face on the middle row inside a border
// drawn with lines (double for the default button, single with a heavier left side for
// the others) that turns into half blocks while the button is held down. A click always
// gives one command, also when the mouse is let go outside the button.

#include "tui/Button.h"

namespace nubis {

class FramedButton : public tui::Button {
 public:
  // Every button of the program is three rows high.
  FramedButton(const tui::Rect& bounds, std::string_view title, std::uint16_t command,
               std::uint8_t flags);

  void Draw(tui::Canvas& canvas) override;
  void HandleEvent(tui::Event& event) override;

  bool down() const { return down_; }

 private:
  bool down_ = false;
};

}  // namespace nubis
