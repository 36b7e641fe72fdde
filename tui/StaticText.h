#pragma once
// Text that the user only reads: carriage returns (13) end lines, long lines wrap at
// blanks, and a line that begins with character 3 is centred.

#include <string>
#include <string_view>

#include "tui/View.h"

namespace nubis::tui {

class StaticText : public View {
 public:
  StaticText(const Rect& bounds, std::string_view text);
  void Draw(Canvas& canvas) override;
  std::string_view Palette() const override;

  const std::string& text() const { return text_; }
  void SetText(std::string_view text) { text_ = std::string(text); }

 private:
  std::string text_;
};

// The lines a text shows in `width` columns, each with whether it is centred.
struct TextLine {
  std::string text;
  bool centred = false;
};
std::vector<TextLine> WrapText(std::string_view text, int width);

}  // namespace nubis::tui
