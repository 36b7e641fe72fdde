#pragma once
// Control characters in text that came from outside: a file, a directory entry, the
// command line. On a terminal such a character is a command (ESC [2J clears the
// screen, ESC ] 0 sets the window's title, ESC ] 52 writes the clipboard), so text from
// data is shown with its controls escaped; in the files the program writes, where every
// byte is a character of code page 437, they are replaced by blanks.
//
// Controls are C0 (00h-1Fh), DEL (7Fh) and, in UTF-8, the C1 controls U+0080-U+009F
// (C2h 80h-9Fh), which a UTF-8 terminal obeys as well. A single byte 80h-9Fh is a
// letter of code page 437 (C7h, FCh ...) and is no control.

#include <cstddef>
#include <string>
#include <string_view>

namespace nubis {

// True for a C0 control or DEL.
inline bool IsControlByte(unsigned char c) { return c < 0x20 || c == 0x7F; }

// True when the text holds a C0 control or DEL.
inline bool HasControlBytes(std::string_view text) {
  for (const char c : text) {
    if (IsControlByte(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

// The text for a terminal or a message: a C0 control or DEL as \xHH ("\x1B"), a UTF-8
// C1 control as \uHHHH ("\u009B"); every other byte as it is.
std::string VisibleText(std::string_view text);

// Replaces each C0 control and DEL by a blank, in place; returns how many there were.
std::size_t BlankControls(std::string& text);

}  // namespace nubis
