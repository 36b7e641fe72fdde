#pragma once
// The area between the menu bar and the status line, filled with the light shade (B0h)
// in the desktop colour; windows and dialogs live on it.

#include "tui/Group.h"

namespace nubis::tui {

class Desktop : public Group {
 public:
  explicit Desktop(const Rect& bounds);
  void HandleEvent(Event& event) override;

 protected:
  void DrawBackground(Canvas& canvas) override;
};

}  // namespace nubis::tui
