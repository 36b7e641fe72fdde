#pragma once
// The border of a window: double lines while the window is active, single lines when
// not, the title centred in the top line between blanks, and the close icon "[■]" near
// the top-left corner; a click on the icon closes the window.

#include <string>
#include <string_view>

#include "tui/View.h"

namespace nubis::tui {

class Frame : public View {
 public:
  explicit Frame(const Rect& bounds);
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;

  // Where the close icon stands in the top line.
  static constexpr int kIconLeft = 2;
  static constexpr int kIconWidth = 3;

  // The narrowest frame that shows `title` whole, between its blanks, beside the icon.
  static constexpr int WidthForTitle(std::string_view title) {
    return static_cast<int>(title.size()) + 2 + 2 * (kIconLeft + kIconWidth);
  }
};

}  // namespace nubis::tui
