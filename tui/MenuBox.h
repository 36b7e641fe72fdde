#pragma once
// The drop-down of a menu-bar entry: its items in a single-line frame with a shadow,
// separators joined to the frame, key texts at the right, disabled items greyed and the
// highlighted item lit. It only shows; the menu bar that opens it takes the keys and
// the mouse and tells it which item is highlighted.

#include "tui/Menu.h"
#include "tui/View.h"

namespace nubis::tui {

class MenuBox : public View {
 public:
  // `menu` belongs to the menu bar and outlives the box.
  MenuBox(const Rect& bounds, const Menu& menu);

  // The rectangle of a box for `menu` with its top-left corner at `at`, moved left as
  // far as needed to stay inside `limit` (both in the owner's coordinates).
  static Rect BoundsFor(const Menu& menu, Point at, const Rect& limit);

  void Draw(Canvas& canvas) override;
  std::string_view Palette() const override;

  // The item on the row under `local` (the box's own coordinates); -1 on the frame, on a
  // separator and outside.
  int ItemAt(Point local) const;

  int selected = -1;

 private:
  const Menu& menu_;
};

}  // namespace nubis::tui
