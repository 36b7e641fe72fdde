#pragma once
// A vertical scroll bar: an up arrow (1Eh) at the top, a down arrow (1Fh) at the bottom,
// the track (B1h) between them and a thumb (FEh) on the track where the value stands
// between its minimum and maximum. A click on an arrow steps by the arrow step and
// repeats while the button is held, a click on the track pages, dragging the thumb sets
// the value. Each change of the value is broadcast to the owner, so that the view the
// bar belongs to (a list) follows it. Only vertical bars: nothing in the program scrolls
// sideways.

#include <cstdint>
#include <string_view>

#include "tui/View.h"

namespace nubis::tui {

// The bar's broadcasts to its owner, with the bar as infoPtr.
inline constexpr std::uint16_t kCmScrollBarChanged = 53;  // the value changed
inline constexpr std::uint16_t kCmScrollBarClicked = 54;  // a click on the bar began

class ScrollBar : public View {
 public:
  // One column wide; at least three rows to show a track.
  explicit ScrollBar(const Rect& bounds);

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  std::string_view Palette() const override;

  int value() const { return value_; }
  int minValue() const { return min_; }
  int maxValue() const { return max_; }
  int pageStep() const { return pageStep_; }
  int arrowStep() const { return arrowStep_; }

  // The value is kept within [min, max] (max below min counts as min); a value that
  // changes is broadcast.
  void SetParams(int value, int min, int max, int pageStep, int arrowStep);
  void SetValue(int value);

  // What lies on a row of the bar (in the bar's coordinates).
  enum class Part { kNone, kUpArrow, kDownArrow, kPageUp, kPageDown, kThumb };
  Part PartAt(Point local) const;
  // The row of the thumb: from 1 (the minimum) to height - 2 (the maximum).
  int ThumbRow() const;

 private:
  void Step(Part part);
  void DragTo(int row);

  int value_ = 0;
  int min_ = 0;
  int max_ = 0;
  int pageStep_ = 1;
  int arrowStep_ = 1;
  // The part the held button went down on; kNone while no button is held.
  Part pressed_ = Part::kNone;
};

}  // namespace nubis::tui
