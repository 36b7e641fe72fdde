#pragma once
// What the tests of the dialog controls share: a program on a headless screen, dialogs
// opened on its desktop and run through a script of events, and the palettes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tui/Dialog.h"
#include "tui/HeadlessBackend.h"
#include "tui/Program.h"

namespace nubis::tui::testsupport {

// Application palette entry n holds the attribute n, so a colour tells its entry.
inline std::string NumberedPalette() {
  std::string p;
  for (int i = 1; i <= 64; ++i) p.push_back(static_cast<char>(i));
  return p;
}

// Fixed colours for snapshots, in the classic look: a gray dialog with a white frame,
// green buttons, black-on-cyan clusters and lists.
inline std::string ClassicPalette() {
  using namespace std::string_view_literals;
  std::string p;
  // The desktop, the menus and the blue, cyan and gray windows (entries 1 to 31).
  p += "\x71\x70\x76\x74\x20\x26\x24\x12\x17\x12\x31\x31\x17\x71\x00\x31"sv;
  p += "\x30\x31\x13\x13\x30\x21\x00\x75\x70\x71\x13\x13\x70\x50\x00"sv;
  // Dialogs: frame passive, active, icon; scroll bar page, controls; static text;
  // label normal, highlight, shortcut.
  p += "\x70\x7F\x7A\x13\x13\x70\x70\x7F\x7E"sv;
  // Button normal, default, selected, disabled, shortcut, shadow.
  p += "\x20\x2B\x2F\x78\x2E\x70"sv;
  // Cluster normal, selected, shortcut; input normal, selected, arrows.
  p += "\x30\x3F\x3E\x1F\x2F\x1A"sv;
  // History arrow, sides, scroll bar page, controls.
  p += "\x20\x72\x31\x31"sv;
  // List normal, focused, selected, divider; information pane; cluster disabled;
  // reserved, reserved.
  p += "\x30\x2F\x3E\x31\x13\x38\x00\x00"sv;
  return p;
}

inline Event Down(Point p, bool doubleClick = false) {
  return Event::Mouse(EventKind::kMouseDown, p, kLeftButton, doubleClick);
}
inline Event Up(Point p) {
  return Event::Mouse(EventKind::kMouseUp, p, 0);
}
inline Event Move(Point p) {
  return Event::Mouse(EventKind::kMouseMove, p, kLeftButton);
}
// A move with no button held.
inline Event Hover(Point p) {
  return Event::Mouse(EventKind::kMouseMove, p, 0);
}
inline Event Auto(Point p) {
  return Event::Mouse(EventKind::kMouseAuto, p, kLeftButton);
}

// A program with a desktop and nothing else on an 80x25 screen.
struct Screen {
  explicit Screen(const std::string& palette = NumberedPalette()) {
    program.SetPalette(palette);
    program.Init();
  }

  // Puts a dialog on the desktop and gives it the focus, so that its views know where
  // they are on the screen before the script is written.
  template <class D>
  D* Open(std::unique_ptr<D> dialog) {
    D* d = dialog.get();
    program.desktop()->Insert(std::move(dialog));
    d->Select();
    return d;
  }

  // Runs an open dialog modally on the events pushed; the script must leave no mouse
  // button held (a held button repeats for ever). Returns the command it ended with.
  std::uint16_t Run(Dialog* dialog) {
    const std::uint16_t result = program.ExecView(dialog);
    // The run hands the dialog back to its maker.
    finished.emplace_back(dialog);
    return result;
  }

  void Push(const Event& e) { backend.PushEvent(e); }
  void Push(const std::vector<Event>& events) {
    for (const Event& e : events) backend.PushEvent(e);
  }

  HeadlessBackend backend{{80, 25}};
  Program program{backend};
  std::vector<std::unique_ptr<View>> finished;
};

}  // namespace nubis::tui::testsupport
