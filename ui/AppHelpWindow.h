#pragma once
// The program's help window: "Help", centred, in the grey window colours, showing the
// topic of the help context the user was in. On the classic 80x25 screen it is 52 by
// 14; a larger screen gives it more rows and some more columns, also when the screen
// grows or shrinks while it is open.

#include "tui/Geometry.h"
#include "tui/HelpFile.h"
#include "tui/HelpWindow.h"

namespace nubis {

// The window's size on a desktop of the given size.
tui::Size HelpWindowSize(tui::Size desktop);

class AppHelpWindow : public tui::HelpWindow {
 public:
  AppHelpWindow(const tui::HelpFile& file, std::uint16_t context, tui::Size desktop);
  std::string_view Palette() const override;
  void OwnerResized(tui::Size ownerSize) override;
};

}  // namespace nubis
