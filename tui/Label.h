#pragma once
// The caption of a control: shows its text with the hot letter marked by "~", lit while
// its control has the focus; a click on it or its hot letter (with Alt, or alone where
// no input line takes letters) puts the focus on the control.

#include <string>
#include <string_view>

#include "tui/View.h"

namespace nubis::tui {

class Label : public View {
 public:
  Label(const Rect& bounds, std::string_view text, View* link);
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  std::string_view Palette() const override;

  View* link() const { return link_; }
  const std::string& text() const { return text_; }

 private:
  void FocusLink(Event& event);
  std::string text_;
  View* link_;
};

}  // namespace nubis::tui
