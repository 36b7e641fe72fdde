/*
 * Turns mouse and key events into calls of SetValue, which clamps the value and broadcasts a
 * change to the owner. Clicks go through PartAt and Step, drags through DragTo. ThumbRow maps the
 * value to a row and DragTo maps a row back, both with ScaleRounded, so a change to one scale
 * needs the same change in the other. pressed_ remembers the part from button down to button up,
 * while the bar holds the mouse capture.
 */
#include "tui/ScrollBar.h"

#include <algorithm>

#include "tui/Group.h"
#include "tui/Palettes.h"

namespace nubis::tui {

namespace {
constexpr std::uint8_t kUpArrow = 0x1E;
constexpr std::uint8_t kDownArrow = 0x1F;
constexpr std::uint8_t kTrack = 0xB1;
constexpr std::uint8_t kThumb = 0xFE;

// Palette entries.
constexpr int kColorTrack = 1;
constexpr int kColorArrows = 2;
constexpr int kColorThumb = 3;

// a * b / c rounded to the nearest, for non-negative a and b and positive c.
int ScaleRounded(int a, int b, int c) {
  // Adding c / 2 before the division rounds a half up: 50 * 9 / 100 is 4.5 and gives 500 / 100 =
  // 5. The product is taken in long long so that it does not overflow int.
  return static_cast<int>((static_cast<long long>(a) * b + c / 2) / c);
}
}  // namespace

ScrollBar::ScrollBar(const Rect& bounds) : View(bounds) {}

std::string_view ScrollBar::Palette() const {
  return kScrollBarPalette;
}

void ScrollBar::SetParams(int value, int min, int max, int pageStep, int arrowStep) {
  min_ = min;
  // std::clamp in SetValue needs min_ to be no greater than max_.
  max_ = std::max(min, max);
  pageStep_ = pageStep;
  arrowStep_ = arrowStep;
  // Comes last, so that the value is clamped to the new range. If the value stays the same, a
  // changed range alone is not broadcast.
  SetValue(value);
}

void ScrollBar::SetValue(int value) {
  const int v = std::clamp(value, min_, max_);
  if (v == value_) return;
  value_ = v;
  if (owner() != nullptr) Message(owner(), EventKind::kBroadcast, kCmScrollBarChanged, this);
}

int ScrollBar::ThumbRow() const {
  const int track = size().height - 2;
  const int range = max_ - min_;
  // With a single track row or an empty range there is no scale, and the return also keeps the
  // division below from dividing by zero.
  if (track <= 1 || range <= 0) return 1;
  // With height 12 and a range of 0 to 100 the track has 10 rows, and value 50 gives 1 + 5 = row
  // 6.
  return 1 + ScaleRounded(value_ - min_, track - 1, range);
}

ScrollBar::Part ScrollBar::PartAt(Point local) const {
  if (!Extent().Contains(local)) return Part::kNone;
  const int h = size().height;
  if (local.y == 0) return Part::kUpArrow;
  if (local.y == h - 1) return Part::kDownArrow;
  const int thumb = ThumbRow();
  if (local.y < thumb) return Part::kPageUp;
  if (local.y > thumb) return Part::kPageDown;
  return Part::kThumb;
}

void ScrollBar::Draw(Canvas& canvas) {
  const int h = size().height;
  const std::uint8_t track = GetColor(kColorTrack);
  const std::uint8_t arrows = GetColor(kColorArrows);
  for (int y = 1; y < h - 1; ++y) canvas.Put(0, y, kTrack, track);
  if (h >= 3) canvas.Put(0, ThumbRow(), kThumb, GetColor(kColorThumb));
  canvas.Put(0, 0, kUpArrow, arrows);
  if (h >= 2) canvas.Put(0, h - 1, kDownArrow, arrows);
}

void ScrollBar::Step(Part part) {
  switch (part) {
    case Part::kUpArrow:
      SetValue(value_ - arrowStep_);
      return;
    case Part::kDownArrow:
      SetValue(value_ + arrowStep_);
      return;
    case Part::kPageUp:
      SetValue(value_ - pageStep_);
      return;
    case Part::kPageDown:
      SetValue(value_ + pageStep_);
      return;
    case Part::kThumb:
    case Part::kNone:
      return;
  }
}

void ScrollBar::DragTo(int row) {
  const int track = size().height - 2;
  if (track <= 1) return;
  // A row beyond the track counts as its nearest end. In the example of ThumbRow, row 6 becomes at
  // = 5 and value 56, which ThumbRow puts on row 6 again.
  const int at = std::clamp(row, 1, track) - 1;
  SetValue(min_ + ScaleRounded(at, max_ - min_, track - 1));
}

void ScrollBar::HandleEvent(Event& event) {
  View::HandleEvent(event);
  switch (event.kind) {
    case EventKind::kMouseDown: {
      // The list the bar belongs to takes the focus, as if it had been clicked.
      if (owner() != nullptr) Message(owner(), EventKind::kBroadcast, kCmScrollBarClicked, this);
      // Stored before Step moves the thumb, so that repeats are compared with the part first hit.
      pressed_ = PartAt(MakeLocal(event.mouse.where));
      CaptureMouse();
      Step(pressed_);
      event.Clear();
      return;
    }
    case EventKind::kMouseMove:
      if (!HasMouseCapture()) return;
      if (pressed_ == Part::kThumb) DragTo(MakeLocal(event.mouse.where).y);
      event.Clear();
      return;
    case EventKind::kMouseAuto:
      if (!HasMouseCapture()) return;
      // Held on an arrow or the track, the bar goes on stepping for as long as the
      // mouse stays on what it went down on: paging stops when the thumb reaches it.
      if (pressed_ != Part::kThumb && PartAt(MakeLocal(event.mouse.where)) == pressed_) {
        Step(pressed_);
      }
      event.Clear();
      return;
    case EventKind::kMouseUp:
      if (!HasMouseCapture()) return;
      ReleaseMouse();
      pressed_ = Part::kNone;
      event.Clear();
      return;
    case EventKind::kKeyDown: {
      if (!Focused()) return;
      switch (event.key.code) {
        case kKeyUp:
          SetValue(value_ - arrowStep_);
          break;
        case kKeyDown:
          SetValue(value_ + arrowStep_);
          break;
        case kKeyPgUp:
          SetValue(value_ - pageStep_);
          break;
        case kKeyPgDn:
          SetValue(value_ + pageStep_);
          break;
        case kKeyCtrlPgUp:
          SetValue(min_);
          break;
        case kKeyCtrlPgDn:
          SetValue(max_);
          break;
        default:
          return;
      }
      event.Clear();
      return;
    }
    default:
      return;
  }
}

}  // namespace nubis::tui
