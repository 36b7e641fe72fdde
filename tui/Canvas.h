#pragma once
// A view's window onto the screen buffer: coordinates relative to the view's top-left
// corner, every write clipped to what of the view can be seen.

#include <cstdint>
#include <string_view>

#include "tui/Cell.h"
#include "tui/Geometry.h"
#include "tui/ScreenBuffer.h"

namespace nubis::tui {

class Canvas {
 public:
  // `origin` is the screen position of the view's (0, 0); `clip` is in screen cells.
  Canvas(ScreenBuffer& buffer, Point origin, const Rect& clip)
      : buffer_(buffer), origin_(origin), clip_(clip) {}

  // The canvas of a part of this one: `bounds` in this canvas's coordinates.
  Canvas Sub(const Rect& bounds) const {
    const Rect screen = bounds.Moved(origin_.x, origin_.y);
    return Canvas(buffer_, {screen.left, screen.top}, clip_.Intersect(screen));
  }
  // The same origin with a wider or narrower clip (shadows fall outside a view).
  Canvas WithClip(const Rect& screenClip) const { return Canvas(buffer_, origin_, screenClip); }

  void Put(int x, int y, std::uint8_t ch, std::uint8_t attr) {
    const Point p{origin_.x + x, origin_.y + y};
    if (clip_.Contains(p)) buffer_.PutChar(p.x, p.y, ch, attr);
  }
  // Only the colour of a cell, its character kept (shadows).
  void Shade(int x, int y, std::uint8_t attr) {
    const Point p{origin_.x + x, origin_.y + y};
    if (clip_.Contains(p)) buffer_.PutChar(p.x, p.y, buffer_.At(p.x, p.y).ch, attr);
  }
  void Text(int x, int y, std::string_view bytes, std::uint8_t attr) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      Put(x + static_cast<int>(i), y, static_cast<std::uint8_t>(bytes[i]), attr);
    }
  }
  // A text with "~" marking the hot letter (shown in `hotAttr`, the tildes not shown);
  // returns the number of cells written.
  int HotText(int x, int y, std::string_view text, std::uint8_t attr, std::uint8_t hotAttr) {
    int col = 0;
    bool hot = false;
    for (char c : text) {
      if (c == '~') {
        hot = !hot;
        continue;
      }
      Put(x + col, y, static_cast<std::uint8_t>(c), hot ? hotAttr : attr);
      ++col;
    }
    return col;
  }
  void Fill(const Rect& r, std::uint8_t ch, std::uint8_t attr) {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) Put(x, y, ch, attr);
    }
  }
  // The hardware cursor, in canvas coordinates.
  void SetCursor(int x, int y, bool visible) {
    buffer_.SetCursor(origin_.x + x, origin_.y + y);
    buffer_.ShowCursor(visible);
  }

  Point origin() const { return origin_; }
  const Rect& clip() const { return clip_; }
  ScreenBuffer& buffer() const { return buffer_; }

 private:
  ScreenBuffer& buffer_;
  Point origin_;
  Rect clip_;
};

// The length of a text as shown, without its "~" marks.
inline int HotTextLength(std::string_view text) {
  int n = 0;
  for (char c : text) n += c != '~';
  return n;
}

// The hot letter of a "~"-marked text, upper-cased; 0 when it has none.
inline char HotLetter(std::string_view text) {
  const std::size_t at = text.find('~');
  if (at == std::string_view::npos || at + 1 >= text.size()) return 0;
  const char c = text[at + 1];
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace nubis::tui
