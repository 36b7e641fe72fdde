/*
 * Breaks a text into display lines and paints them from the top of the view. Draw wraps the stored
 * text again on every call, so a new text or width needs no other update. Lines below the bottom
 * edge are dropped.
 */
#include "tui/StaticText.h"

#include "tui/Palettes.h"

namespace nubis::tui {

namespace {
constexpr char kCentre = 3;
}  // namespace

std::vector<TextLine> WrapText(std::string_view text, int width) {
  std::vector<TextLine> lines;
  if (width <= 0) return lines;
  std::size_t start = 0;
  // With <=, an empty text or one ending in a carriage return still yields a last, empty line.
  while (start <= text.size()) {
    std::size_t end = text.find('\r', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);
    const bool centred = !paragraph.empty() && paragraph[0] == kCentre;
    if (centred) paragraph.remove_prefix(1);
    // Words that fit on a line stay together; a word wider than the line is cut.
    do {
      std::size_t take = paragraph.size();
      if (take > static_cast<std::size_t>(width)) {
        // Searching from index width lets a word end exactly at the edge: "hello world" at width 5
        // gives "hello". A blank at 0 would give an empty line, so the cut is at width instead.
        const std::size_t blank = paragraph.rfind(' ', static_cast<std::size_t>(width));
        take = (blank == std::string_view::npos || blank == 0) ? static_cast<std::size_t>(width)
                                                               : blank;
      }
      lines.push_back({std::string(paragraph.substr(0, take)), centred});
      paragraph.remove_prefix(take);
      while (!paragraph.empty() && paragraph[0] == ' ') paragraph.remove_prefix(1);
    } while (!paragraph.empty());
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

StaticText::StaticText(const Rect& bounds, std::string_view text) : View(bounds), text_(text) {}

std::string_view StaticText::Palette() const {
  return kStaticTextPalette;
}

void StaticText::Draw(Canvas& canvas) {
  const std::uint8_t attr = GetColor(1);
  canvas.Fill(Extent(), ' ', attr);
  const int width = size().width;
  int y = 0;
  for (const TextLine& line : WrapText(text_, width)) {
    if (y >= size().height) break;
    // No wrapped line exceeds width, so x stays at 0 or more.
    const int x = line.centred ? (width - static_cast<int>(line.text.size())) / 2 : 0;
    canvas.Text(x, y, line.text, attr);
    ++y;
  }
}

}  // namespace nubis::tui
