#pragma once
// What the framework needs from a screen and a keyboard: show a screen buffer, deliver
// the next event, tell the size and the screen mode, beep, and give the terminal back.
// CursesBackend drives a real terminal; HeadlessBackend plays a script for tests.

#include <cstdint>

#include "tui/Event.h"
#include "tui/Geometry.h"
#include "tui/ScreenBuffer.h"

namespace nubis::tui {

// The BIOS video modes the application chooses its palette from.
constexpr std::uint16_t kScreenModeBlackWhite = 2;  // 80 columns, shades of grey
constexpr std::uint16_t kScreenModeColor = 3;       // 80 columns, 16 colours
constexpr std::uint16_t kScreenModeMono = 7;        // monochrome adapter

// A terminal without colours is a monochrome screen; a user who asked for no colours
// (NO_COLOR set and not empty, see no-color.org) gets the black-and-white mode, whose
// palette is grey.
std::uint16_t ChooseScreenMode(bool terminalHasColors, const char* noColor);

class Backend {
 public:
  virtual ~Backend() = default;

  virtual Size GetSize() const = 0;

  // Shows the buffer. Cells beyond the screen are dropped; screen cells beyond the
  // buffer show blank.
  virtual void Present(const ScreenBuffer& buffer) = 0;

  // The next event, waiting at most `timeoutMs` (negative: until there is one). An
  // event of kind kNothing means the time ran out.
  virtual Event Poll(int timeoutMs) = 0;

  virtual std::uint16_t ScreenMode() const = 0;
  virtual void Beep() = 0;
  // Milliseconds on a steady clock (from no particular moment), for pacing the frames.
  // A real terminal keeps the time of the host; a test backend its own.
  virtual std::int64_t Milliseconds() const;

  // Gives the terminal back as it was found. Safe to call more than once; after it the
  // backend shows and delivers nothing.
  virtual void Shutdown() = 0;
};

}  // namespace nubis::tui
