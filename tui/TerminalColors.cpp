#include "tui/TerminalColors.h"

#include "tui/Cell.h"

namespace nubis::tui {

namespace {

constexpr std::uint8_t kGreyLevels[] = {kBlack, kDarkGray, kLightGray, kWhite};

int GreyLevel(std::uint8_t color) {
  if (color == kBlack) return 0;
  if (color == kLightGray) return 2;
  if (color == kWhite) return 3;
  if (color == kDarkGray) return 1;
  return (color & 0x08) != 0 ? 3 : 1;  // bright colours white, dark ones dark grey
}

}  // namespace

int CursesColorOf(std::uint8_t pcColor) {
  const int blue = pcColor & 0x01;
  const int red = (pcColor >> 2) & 0x01;
  return (pcColor & 0x0A) | (blue << 2) | red;
}

std::uint8_t GreyAttr(std::uint8_t attr) {
  const std::uint8_t foreground = ForegroundOf(attr);
  const std::uint8_t background = BackgroundOf(attr);
  int fg = GreyLevel(foreground);
  const int bg = GreyLevel(background);
  // Two colours that differed must not become one grey: the text would disappear.
  if (fg == bg && foreground != background) fg = bg >= 2 ? 0 : 3;
  return MakeAttr(kGreyLevels[fg], kGreyLevels[bg]);
}

TerminalStyle StyleOf(std::uint8_t attr, ColorDepth depth) {
  const std::uint8_t foreground = ForegroundOf(attr);
  const std::uint8_t background = BackgroundOf(attr);
  TerminalStyle style;
  switch (depth) {
    case ColorDepth::kSixteen:
      style.foreground = CursesColorOf(foreground);
      style.background = CursesColorOf(background);
      break;
    case ColorDepth::kEight:
      style.foreground = CursesColorOf(foreground & 0x07);
      style.background = CursesColorOf(background & 0x07);
      style.bold = (foreground & 0x08) != 0;
      break;
    case ColorDepth::kNone:
      // The monochrome adapter's rules: a light background is reverse video, the
      // intensity bit is bold, blue on black is underlined, black on black is nothing.
      style.reverse = (background & 0x07) != 0;
      style.bold = (foreground & 0x08) != 0;
      style.underline = !style.reverse && (foreground & 0x07) == kBlue;
      style.invisible = (foreground & 0x07) == 0 && (background & 0x07) == 0 && !style.bold;
      break;
  }
  return style;
}

TerminalStyle BlackWhiteStyleOf(std::uint8_t attr, ColorDepth depth) {
  TerminalStyle style = StyleOf(GreyAttr(attr), depth);
  // Bold is ours to give here: on eight colours every white grey would be bold, and
  // normal text would look like a hot letter.
  const std::uint8_t foreground = ForegroundOf(attr);
  style.bold = foreground == kWhite || foreground == kYellow;
  if ((foreground & 0x07) == kBlue || foreground == kDarkGray || foreground == kYellow) {
    style.underline = true;
  }
  return style;
}

ColorPairPool::Pair ColorPairPool::Find(int foreground, int background) {
  const auto key = std::make_pair(foreground, background);
  if (const auto it = pairs_.find(key); it != pairs_.end()) return {it->second, false};
  const int next = used() + 1;
  if (next < pairCount_) {
    pairs_.emplace(key, next);
    return {next, true};
  }
  int fallback = 0;
  for (const auto& [colors, number] : pairs_) {
    if (colors.second == background) return {number, false};
    if (fallback == 0) fallback = number;
  }
  return {fallback, false};
}

}  // namespace nubis::tui
