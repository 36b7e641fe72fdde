#pragma once
// One character cell of the text screen, as the video memory of a PC held it: a code
// page 437 byte and an attribute byte with the foreground colour in the low nibble and
// the background colour in the high nibble (1Fh is bright white on blue).

#include <cstdint>

namespace nubis::tui {

// The sixteen colours of the PC text modes, in attribute order.
enum Color : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGray = 7,
  kDarkGray = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

constexpr std::uint8_t MakeAttr(std::uint8_t foreground, std::uint8_t background) {
  return static_cast<std::uint8_t>(((background & 0x0F) << 4) | (foreground & 0x0F));
}
constexpr std::uint8_t ForegroundOf(std::uint8_t attr) {
  return attr & 0x0F;
}
constexpr std::uint8_t BackgroundOf(std::uint8_t attr) {
  return attr >> 4;
}

// Light grey on black, what DOS leaves on a cleared screen.
constexpr std::uint8_t kDefaultAttr = 0x07;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = kDefaultAttr;
  friend bool operator==(const Cell&, const Cell&) = default;
};

}  // namespace nubis::tui
