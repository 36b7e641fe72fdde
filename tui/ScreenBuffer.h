#pragma once
// The screen as the program draws it: a grid of cells of any size, a stack of clip
// rectangles that keeps each view inside its bounds, and the hardware cursor. Views draw
// here; a backend shows the result. Nothing in here knows about terminals.

#include <cstdint>
#include <string_view>
#include <vector>

#include "tui/Cell.h"
#include "tui/Geometry.h"

namespace nubis::tui {

class ScreenBuffer {
 public:
  ScreenBuffer() = default;
  ScreenBuffer(int width, int height, Cell fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  Size size() const { return {width_, height_}; }

  // Changes the size. What lay inside both the old and the new size stays, new cells
  // take `fill`. The clip stack is emptied: its rectangles belonged to the old layout.
  void Resize(int width, int height, Cell fill = {});
  void Clear(Cell fill = {});

  // Writes are clipped to the top of this stack (intersected with the ones below, so a
  // view never draws outside its owner); with the stack empty, to the whole buffer.
  void PushClip(const Rect& clip);
  void PopClip();
  Rect ClipRect() const;

  // Any cell may be read; a cell outside the buffer reads as a default blank.
  Cell At(int x, int y) const;

  void PutCell(int x, int y, Cell cell);
  void PutChar(int x, int y, std::uint8_t ch, std::uint8_t attr);
  // Code page 437 bytes from (x, y) to the right, one cell each, no wrapping.
  void WriteText(int x, int y, std::string_view bytes, std::uint8_t attr);
  void FillRect(const Rect& rect, Cell cell);

  // The hardware cursor. It is not clipped: the view that owns the focus places it.
  void SetCursor(int x, int y) { cursor_ = {x, y}; }
  void ShowCursor(bool visible) { cursorVisible_ = visible; }
  Point cursor() const { return cursor_; }
  bool cursorVisible() const { return cursorVisible_; }

  // Equal when they would look the same: cells and cursor; the clip stack is drawing
  // state, not content.
  friend bool operator==(const ScreenBuffer& a, const ScreenBuffer& b) {
    return a.width_ == b.width_ && a.height_ == b.height_ && a.cells_ == b.cells_ &&
           a.cursor_ == b.cursor_ && a.cursorVisible_ == b.cursorVisible_;
  }

 private:
  bool Writable(int x, int y) const { return clip_.Contains({x, y}); }

  int width_ = 0;
  int height_ = 0;
  std::vector<Cell> cells_;
  std::vector<Rect> clipStack_;
  Rect clip_;  // the effective clip: the stack's top, or the whole buffer
  Point cursor_;
  bool cursorVisible_ = false;
};

// Keeps a clip rectangle pushed for the lifetime of a drawing scope.
class ClipScope {
 public:
  ClipScope(ScreenBuffer& buffer, const Rect& clip) : buffer_(buffer) { buffer_.PushClip(clip); }
  ~ClipScope() { buffer_.PopClip(); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  ScreenBuffer& buffer_;
};

}  // namespace nubis::tui
