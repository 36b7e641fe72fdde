#pragma once
// The program's help window: "Hilfe", 52 by 14, centred, in the grey window colours,
// showing the topic of the help context the user was in.

#include "tui/HelpFile.h"
#include "tui/HelpWindow.h"

namespace nubis {

class AppHelpWindow : public tui::HelpWindow {
 public:
  AppHelpWindow(const tui::HelpFile& file, std::uint16_t context);
  std::string_view Palette() const override;
};

}  // namespace nubis
