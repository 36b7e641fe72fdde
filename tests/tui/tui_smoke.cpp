// A small program on the real terminal backend, for trying a terminal by hand and for
// the tmux end-to-end test: a double frame with a title and a line of code page 437
// glyphs, a colour bar, and the last events received ("key 2D00"). Alt-X, or Esc
// followed by q, ends it; so do SIGINT, SIGTERM and SIGHUP. With --crash-on-f5, F5
// aborts the program, to show that even then the terminal comes back.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "tui/CursesBackend.h"
#include "tui/ScreenBuffer.h"

namespace {

using nubis::tui::Cell;
using nubis::tui::CursesBackend;
using nubis::tui::Event;
using nubis::tui::EventKind;
using nubis::tui::Rect;
using nubis::tui::ScreenBuffer;

constexpr std::uint8_t kFrameAttr = 0x1F;
constexpr std::uint8_t kTitleAttr = 0x1E;
constexpr std::uint8_t kStatusAttr = 0x70;
constexpr std::uint8_t kStatusKeyAttr = 0x74;

// A line of glyphs across the table: faces and suits, triangles, accented letters,
// shades and blocks, single lines, Greek and symbols.
constexpr char kGlyphs[] =
    "\x01\x02\x03\x04\x05\x06 \x10\x11\x1E\x1F \x94\x81\x84\x8E\x99\x9A\xE1 "
    "\xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF\xFE \xDA\xC4\xC2\xBF\xB3\xC3\xC5\xB4\xC0\xC1\xD9 "
    "\xE0\xE3\xE4\xF1\xF8\xFB\xAB\xAC";

void DrawDoubleFrame(ScreenBuffer& screen, const Rect& r, std::uint8_t attr) {
  screen.FillRect(r, {' ', attr});
  for (int x = r.left + 1; x < r.right - 1; ++x) {
    screen.PutChar(x, r.top, 0xCD, attr);
    screen.PutChar(x, r.bottom - 1, 0xCD, attr);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    screen.PutChar(r.left, y, 0xBA, attr);
    screen.PutChar(r.right - 1, y, 0xBA, attr);
  }
  screen.PutChar(r.left, r.top, 0xC9, attr);
  screen.PutChar(r.right - 1, r.top, 0xBB, attr);
  screen.PutChar(r.left, r.bottom - 1, 0xC8, attr);
  screen.PutChar(r.right - 1, r.bottom - 1, 0xBC, attr);
}

const char* DepthName(nubis::tui::ColorDepth depth) {
  switch (depth) {
    case nubis::tui::ColorDepth::kSixteen:
      return "16 colours";
    case nubis::tui::ColorDepth::kEight:
      return "8 colours";
    case nubis::tui::ColorDepth::kNone:
      return "no colours";
  }
  return "";
}

void Draw(ScreenBuffer& screen, const CursesBackend& backend, const std::deque<std::string>& log) {
  screen.Clear({0xB0, 0x17});
  const Rect frame{2, 1, 66, 14};
  DrawDoubleFrame(screen, frame, kFrameAttr);
  const std::string title = " NUBIS tui smoke ";
  screen.WriteText(frame.left + (frame.Width() - static_cast<int>(title.size())) / 2, frame.top,
                   title, kTitleAttr);

  int y = frame.top + 2;
  screen.WriteText(frame.left + 2, y++, kGlyphs, kFrameAttr);
  std::string info = "size " + std::to_string(screen.width()) + "x" +
                     std::to_string(screen.height()) + ", mode " +
                     std::to_string(backend.ScreenMode()) + ", " + DepthName(backend.colorDepth()) +
                     (backend.unicode() ? ", unicode" : ", ascii");
  screen.WriteText(frame.left + 2, y++, info, kFrameAttr);
  for (int color = 0; color < 16; ++color) {
    const char digit = "0123456789ABCDEF"[color];
    const auto attr = static_cast<std::uint8_t>((color << 4) | (color < 8 ? 0x0F : 0x00));
    screen.PutChar(frame.left + 2 + 2 * color, y, static_cast<std::uint8_t>(digit), attr);
    screen.PutChar(frame.left + 3 + 2 * color, y, ' ', attr);
  }
  y += 2;
  screen.WriteText(frame.left + 2, y++, "Alt-X, or Esc then q, ends the program.", kFrameAttr);
  ++y;
  for (const std::string& line : log) screen.WriteText(frame.left + 2, y++, line, kFrameAttr);

  const int status = screen.height() - 1;
  screen.FillRect({0, status, screen.width(), status + 1}, {' ', kStatusAttr});
  screen.WriteText(1, status, "Alt-X", kStatusKeyAttr);
  screen.WriteText(7, status, "Exit", kStatusAttr);
}

}  // namespace

int main(int argc, char** argv) {
  const bool crashOnF5 = argc > 1 && std::strcmp(argv[1], "--crash-on-f5") == 0;
  std::string error;
  std::unique_ptr<CursesBackend> backend = CursesBackend::Open(&error);
  if (!backend) {
    std::fprintf(stderr, "tui_smoke: %s\n", error.c_str());
    return 1;
  }

  ScreenBuffer screen(backend->GetSize().width, backend->GetSize().height);
  std::deque<std::string> log;
  std::string endedBy;
  bool afterEsc = false;
  int events = 0;
  Draw(screen, *backend, log);
  backend->Present(screen);

  while (endedBy.empty()) {
    const Event event = backend->Poll(1000);
    if (event.kind == EventKind::kNothing) continue;
    ++events;
    if (event.kind == EventKind::kQuitRequest) {
      endedBy = "quit request";
      break;
    }
    if (event.kind == EventKind::kResize) {
      screen.Resize(event.size.width, event.size.height);
    }
    if (event.kind == EventKind::kKeyDown) {
      if (event.key.code == nubis::tui::kKeyAltX) endedBy = "Alt-X";
      if (afterEsc && event.key.CharCode() == 'q') endedBy = "Esc q";
      if (crashOnF5 && event.key.code == nubis::tui::kKeyF5) std::abort();
      afterEsc = event.key.code == nubis::tui::kKeyEsc;
    }
    log.push_back(Describe(event));
    if (log.size() > 4) log.pop_front();
    Draw(screen, *backend, log);
    backend->Present(screen);
  }

  backend.reset();
  // Only now, with the terminal given back, may the program write to it.
  std::printf("tui_smoke: ended by %s after %d events\n", endedBy.c_str(), events);
  return 0;
}
