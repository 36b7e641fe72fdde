#pragma once
// What ncurses delivers, in the framework's terms: its function-key codes (KEY_*),
// the characters it reads, the extended key names of terminfo (kLFT5 is Ctrl-Left) and
// its mouse reports. All of them are plain tables, kept apart from the backend so that
// the tests can walk them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/Event.h"
#include "tui/MouseTracker.h"

namespace nubis::tui {

// A function-key code of get_wch (KEY_F(1), KEY_UP, ...); code kKeyNone for keys the
// program has no use for, and for KEY_RESIZE and KEY_MOUSE, which are no keys.
KeyEvent TranslateCursesKey(int keyCode);

// A character of get_wch: control characters become their keys (13 Enter, 27 Esc,
// 127 Backspace, 1 Ctrl-A), printable ones their code page 437 byte; code kKeyNone for
// characters code page 437 does not have.
KeyEvent TranslateCharacter(char32_t ch);

// The terminfo names of the modified cursor keys (kUP3 ... kDC7) that ncurses gives
// codes of their own; the backend asks terminfo for each and keeps a map.
std::vector<std::string> ExtendedKeyNames();

// One of those names: the xterm digit after the name is the modifier (2 Shift, 3 Alt,
// 5 Ctrl, and their sums plus one); no digit is Shift.
KeyEvent TranslateExtendedKeyName(std::string_view name);

// A mouse report: its ncurses button state (mmask_t bits) at a cell. Wheel reports and
// buttons beyond the third give nothing.
std::vector<RawMouse> TranslateMouseState(std::uint64_t buttonState, Point where);

// Whether to ask the terminal for SGR mouse reports (ESC [ < b ; x ; y M or m) and read
// them ourselves: where terminfo announces the old encoding (kmous ESC [ M, which cannot
// name a column beyond 223) on a terminal that knows the SGR one (xterm and its kin,
// tmux, screen under tmux). Where terminfo announces SGR, ncurses reads it already.
bool WantsSgrMouse(const char* term, const char* kmous);

// One SGR mouse report after its "ESC [ <": "0;300;5M" is a left press at column 299,
// row 4 (counted from 0). Nothing for a wheel or a report that is not whole.
std::optional<RawMouse> ParseSgrMouse(std::string_view report);

}  // namespace nubis::tui
