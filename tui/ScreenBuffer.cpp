/*
 * Holds the cells row by row in one vector and lets drawing through only where the effective clip
 * allows it. PutChar, WriteText and FillRect all end in PutCell, which checks each cell, while
 * Clear ignores the clip. clip_ holds the current intersection, so PushClip and PopClip must be
 * paired, as ClipScope does.
 */
#include "tui/ScreenBuffer.h"

#include <algorithm>
#include <cstddef>

namespace nubis::tui {

ScreenBuffer::ScreenBuffer(int width, int height, Cell fill) {
  Resize(width, height, fill);
}

void ScreenBuffer::Resize(int width, int height, Cell fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::vector<Cell> cells(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
  const int keepWidth = std::min(width, width_);
  const int keepHeight = std::min(height, height_);
  for (int y = 0; y < keepHeight; ++y) {
    // Rows are copied one at a time because the old and new row lengths may differ: row 2 starts
    // at cell 160 when 80 wide, at 200 when 100 wide.
    const auto from = cells_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
    std::copy(from, from + keepWidth, cells.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  cells_ = std::move(cells);
  width_ = width;
  height_ = height;
  clipStack_.clear();
  clip_ = Rect::FromSize(size());
}

void ScreenBuffer::Clear(Cell fill) {
  std::fill(cells_.begin(), cells_.end(), fill);
}

void ScreenBuffer::PushClip(const Rect& clip) {
  // The stack stores the already intersected rectangle, so PopClip only has to look at the new
  // top.
  clip_ = clip_.Intersect(clip);
  clipStack_.push_back(clip_);
}

void ScreenBuffer::PopClip() {
  // A pop with nothing pushed leaves the whole buffer as the clip.
  if (!clipStack_.empty()) clipStack_.pop_back();
  clip_ = clipStack_.empty() ? Rect::FromSize(size()) : clipStack_.back();
}

Rect ScreenBuffer::ClipRect() const {
  return clip_;
}

Cell ScreenBuffer::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                static_cast<std::size_t>(x)];
}

void ScreenBuffer::PutCell(int x, int y, Cell cell) {
  if (!Writable(x, y)) return;
  cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(x)] = cell;
}

void ScreenBuffer::PutChar(int x, int y, std::uint8_t ch, std::uint8_t attr) {
  PutCell(x, y, {ch, attr});
}

void ScreenBuffer::WriteText(int x, int y, std::string_view bytes, std::uint8_t attr) {
  for (const char c : bytes) PutChar(x++, y, static_cast<std::uint8_t>(c), attr);
}

void ScreenBuffer::FillRect(const Rect& rect, Cell cell) {
  const Rect r = rect.Intersect(clip_);
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) PutCell(x, y, cell);
  }
}

}  // namespace nubis::tui
