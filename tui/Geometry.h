#pragma once
// Points, sizes and rectangles in screen cells. A rectangle runs from its top-left
// corner up to, not including, its bottom-right corner, so (0, 0) to (80, 25) is a whole
// 80x25 screen and the width is simply right - left.

#include <algorithm>

namespace nubis::tui {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static Rect FromSize(Size size) { return {0, 0, size.width, size.height}; }

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

  // The common part of two rectangles; an empty rectangle when they do not meet.
  Rect Intersect(const Rect& other) const {
    Rect r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
           std::min(bottom, other.bottom)};
    if (r.Empty()) return {};
    return r;
  }

  Rect Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace nubis::tui
