#pragma once
// A list of rows in one column, one of them focused, scrolled by a vertical scroll bar:
// what the items are is left to a derived view (GetText). The arrows, PgUp, PgDn, Home,
// End, Ctrl-PgUp and Ctrl-PgDn move the focus, a click focuses the item under the
// mouse and dragging takes the focus along (beyond the top or bottom the list scrolls
// while the button is held). The bar's value is the focused item: moving either moves
// the other. An empty list shows "<empty>" on its first row.
//
// Double clicks are the owner's: the down that completes a double click focuses the
// item under the mouse like any click, but the list leaves that event uncleared, so it
// comes back out of the owner's Group::HandleEvent as a kMouseDown with
// mouse.doubleClick set, the focus already on the item clicked. Single clicks, drags and
// the keys the list knows are cleared; Enter is not one of them.

#include <string>
#include <string_view>

#include "tui/View.h"

namespace nubis::tui {

class ScrollBar;

class ListViewer : public View {
 public:
  // `vScrollBar` may be null; the owner owns it, the list only drives it.
  ListViewer(const Rect& bounds, ScrollBar* vScrollBar);

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  std::string_view Palette() const override;

  // The text of item `index`, at most `maxWidth` characters of it.
  virtual std::string GetText(int index, int maxWidth) const = 0;
  // Every change of the focus comes here: keys, the mouse, the scroll bar and a new
  // list alike. `index` is an item of the list, or 0 when the list is empty. Scrolls so
  // that the item shows and sets the scroll bar.
  virtual void FocusItem(int index);

  // The list now has `count` items; the focus goes to the first.
  void SetRange(int count);

  int range() const { return range_; }
  int focused() const { return focused_; }
  int topItem() const { return topItem_; }
  ScrollBar* vScrollBar() const { return vScrollBar_; }

 private:
  // Focuses `index` kept within the list.
  void FocusClamped(int index);
  // The item shown on row `row` of the view, kept within the list.
  int ItemAtRow(int row) const;
  int Rows() const;
  bool HandleKey(std::uint16_t code);
  void TrackMouse(const Event& event);

  ScrollBar* vScrollBar_;
  int range_ = 0;
  int focused_ = 0;
  int topItem_ = 0;
};

}  // namespace nubis::tui
