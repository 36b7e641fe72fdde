#pragma once
// A gray window for questions and settings: Tab and Shift-Tab move between its controls,
// Esc cancels, Enter presses the default button, and OK, cancel, yes and no end it when
// it runs modally.

#include "tui/Window.h"

namespace nubis::tui {

class Dialog : public Window {
 public:
  Dialog(const Rect& bounds, std::string_view title);
  void HandleEvent(Event& event) override;
  std::string_view Palette() const override;
};

}  // namespace nubis::tui
