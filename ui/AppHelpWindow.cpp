#include "ui/AppHelpWindow.h"

#include <algorithm>

namespace nubis {

using namespace std::string_view_literals;

namespace {
// The classic window, on the 80x23 desktop of an 80x25 screen.
constexpr tui::Size kClassic{52, 14};
constexpr tui::Size kClassicDesktop{80, 23};
// Lines much wider than this are hard to follow.
constexpr int kMaxWidth = 76;
}  // namespace

tui::Size HelpWindowSize(tui::Size desktop) {
  // Every row the screen gains goes to the text; the columns grow at half the pace.
  int width = kClassic.width + std::max(0, desktop.width - kClassicDesktop.width) / 2;
  int height = kClassic.height + std::max(0, desktop.height - kClassicDesktop.height);
  width = std::min({width, kMaxWidth, std::max(kClassic.width, desktop.width)});
  height = std::min(height, std::max(kClassic.height, desktop.height));
  return {width, height};
}

AppHelpWindow::AppHelpWindow(const tui::HelpFile& file, std::uint16_t context, tui::Size desktop)
    : tui::HelpWindow(tui::Rect::FromSize(HelpWindowSize(desktop)), file, context) {
  options |= tui::kOptCentered;
  SetTitle("Help");
}

// Ten entries into the grey window colours of the application palette.
std::string_view AppHelpWindow::Palette() const {
  return "\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x1F\x1F"sv;
}

void AppHelpWindow::OwnerResized(tui::Size ownerSize) {
  const tui::Size s = HelpWindowSize(ownerSize);
  const int x = std::max(0, (ownerSize.width - s.width) / 2);
  const int y = std::max(0, (ownerSize.height - s.height) / 2);
  Locate({x, y, x + s.width, y + s.height});
}

}  // namespace nubis
