#include "ui/AppHelpWindow.h"

namespace nubis {

using namespace std::string_view_literals;

AppHelpWindow::AppHelpWindow(const tui::HelpFile& file, std::uint16_t context)
    : tui::HelpWindow(tui::Rect{0, 0, 52, 14}, file, context) {
  options |= tui::kOptCentered;
  SetTitle("Hilfe");
}

// Ten entries into the grey window colours of the application palette.
std::string_view AppHelpWindow::Palette() const {
  return "\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x1F\x1F"sv;
}

}  // namespace nubis
