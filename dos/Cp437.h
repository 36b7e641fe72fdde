#pragma once
// Code page 437, the character set of DOS and of the PC's text screen, and how to show
// it today, on a terminal or in a picture's text: every byte has its own glyph (01h is
// a smiling face, C9h the top-left corner of a double frame), so bytes are never handed
// on as they are but go through a table to Unicode, or to plain ASCII where a terminal
// cannot show Unicode.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nubis::dos {

// The Unicode code point of the glyph of a code page 437 byte. 00h and 20h are blank.
char32_t Cp437ToUnicode(std::uint8_t byte);

// A printable ASCII stand-in for a byte, for terminals without UTF-8: lines become
// + - = |, shades and blocks #, accented letters their base letter, the rest ?.
char AsciiFallback(std::uint8_t byte);

// The byte whose glyph is the code point, for characters typed on the keyboard. Only
// printable ASCII and the upper half (80h-FFh) are answered: the glyphs of the control
// bytes are never typed as text.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

void AppendUtf8(std::string& out, char32_t codePoint);

// Bytes of code page 437 as UTF-8 text, one glyph per byte.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace nubis::dos
