/*
 * Control characters are either escaped into a new string, which may grow, or overwritten in
 * place, which keeps the length and every offset.
 */
#include "text/Controls.h"

namespace nubis {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& out, unsigned value, int digits) {
  // Highest digit first: 1Bh in two digits gives 1 at shift 4, then B at shift 0.
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out += kHexDigits[(value >> shift) & 0xF];
  }
}

// The second byte of a UTF-8 C1 control after its first byte C2h.
bool IsC1Continuation(unsigned char c) { return c >= 0x80 && c <= 0x9F; }

}  // namespace

std::string VisibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsControlByte(c)) {
      out += "\\x";
      AppendHex(out, c, 2);
    } else if (c == 0xC2 && i + 1 < text.size() &&
               IsC1Continuation(static_cast<unsigned char>(text[i + 1]))) {
      out += "\\u";
      AppendHex(out, static_cast<unsigned char>(text[++i]), 4);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::size_t BlankControls(std::string& text) {
  std::size_t count = 0;
  for (char& c : text) {
    // C2h 9Bh stays as it is here, unlike in VisibleText.
    if (!IsControlByte(static_cast<unsigned char>(c))) continue;
    c = ' ';
    ++count;
  }
  return count;
}

}  // namespace nubis
