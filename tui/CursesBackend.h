#pragma once
// The backend for real terminals, on ncursesw: every cell goes out through the code
// page 437 table as a wide character (or its ASCII stand-in when the locale is not
// UTF-8), in lazily allocated colour pairs; keys come back as BIOS codes, with ESC plus
// a letter joined into the Alt key; the mouse gives presses, releases, drags, double
// clicks and auto-repeat; a resize arrives as an event. The terminal is restored on
// every way out (see TerminalRestore).
//
// There is one terminal, so there is at most one CursesBackend at a time.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "tui/Backend.h"
#include "tui/EscapeJoiner.h"
#include "tui/MouseTracker.h"
#include "tui/TerminalColors.h"
#include "tui/TerminalRestore.h"

namespace nubis::tui {

class CursesBackend : public Backend {
 public:
  // Takes over the terminal of standard input and output. Without a usable terminal
  // (no tty, unknown TERM) the answer is null and `error` says why.
  static std::unique_ptr<CursesBackend> Open(std::string* error);

  ~CursesBackend() override;
  CursesBackend(const CursesBackend&) = delete;
  CursesBackend& operator=(const CursesBackend&) = delete;

  Size GetSize() const override;
  void Present(const ScreenBuffer& buffer) override;
  Event Poll(int timeoutMs) override;
  std::uint16_t ScreenMode() const override { return screenMode_; }
  void Beep() override;
  void Shutdown() override;

  bool unicode() const { return unicode_; }
  ColorDepth colorDepth() const { return depth_; }

 private:
  CursesBackend();
  bool Start(std::string* error);
  void RestoreTerminal();
  void DrawCell(int x, int y, Cell cell);
  enum class ReadResult { kInput, kNothing, kEnd };
  // Reads at most one input from the terminal, waiting up to `waitMs` (-1: no limit).
  ReadResult ReadInput(int waitMs);
  // The rest of an SGR mouse report, after ncurses has read its "ESC [ <".
  void ReadSgrReport(std::int64_t now);
  void ExpirePending(std::int64_t nowMs);
  void QueueKeys(const std::vector<KeyEvent>& keys);
  std::optional<std::int64_t> NextDeadline() const;

  TerminalRestore restore_;
  void* screen_ = nullptr;  // the ncurses SCREEN, kept opaque to keep curses.h out
  bool active_ = false;
  bool unicode_ = true;
  ColorDepth depth_ = ColorDepth::kNone;
  bool grey_ = false;
  std::uint16_t screenMode_ = kScreenModeColor;
  bool mouse_ = false;
  bool sgrMouse_ = false;  // SGR mouse reports asked for and read here
  // A terminal without a screen of its own for programs (vt100: no rmcup) keeps our
  // last frame under the shell's prompt; it is cleared at the end instead.
  std::string clearAtEnd_;
  std::optional<ColorPairPool> pairs_;
  std::map<int, KeyEvent> extendedKeys_;  // ncurses codes of kLFT5 and friends
  ScreenBuffer shown_;                    // what the terminal shows, for the diff
  bool shownValid_ = false;
  bool cursorShown_ = true;
  EscapeJoiner joiner_;
  MouseTracker mouseTracker_;
  std::deque<Event> pending_;
};

}  // namespace nubis::tui
