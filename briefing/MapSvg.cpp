/*
 * Escapes program text byte by byte and formats pixel numbers for SVG, keeping no state between
 * calls.
 */
#include "briefing/MapSvg.h"

#include <cmath>
#include <cstdio>

#include "dos/Cp437.h"

namespace nubis {

std::string SvgText(std::string_view text) {
  std::string out;
  for (char ch : text) {
    // Where plain char is signed, a byte such as 0x81 would be negative and miss the test for 0x80
    // and above.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        if (c >= 0x80) {
          dos::AppendUtf8(out, dos::Cp437ToUnicode(c));
        } else if (c >= 0x20 && c != 0x7F) {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string SvgNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::fabs(value) < 0.05 ? 0.0 : value);
  return text;
}

}  // namespace nubis
