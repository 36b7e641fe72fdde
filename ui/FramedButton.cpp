#include "ui/FramedButton.h"

namespace nubis {

using namespace tui;

namespace {

// The border characters of one state, in the order of the border's places.
struct Border {
  std::uint8_t top;          // row 0, columns 1 to w - 2
  std::uint8_t bottom;       // row 2, columns 1 to w - 2
  std::uint8_t left;         // row 1, column 0
  std::uint8_t right;        // row 1, column w - 1
  std::uint8_t topLeft;      // (0, 0)
  std::uint8_t topRight;     // (w - 1, 0)
  std::uint8_t bottomRight;  // (w - 1, 2)
  std::uint8_t bottomLeft;   // (0, 2)
};

constexpr Border kDefaultUp = {0xCD, 0xCD, 0xBA, 0xBA, 0xC9, 0xBB, 0xBC, 0xC8};
constexpr Border kOtherUp = {0xCD, 0xC4, 0xBA, 0xB3, 0xC9, 0xB8, 0xD9, 0xD3};
constexpr Border kDown = {0xDC, 0xDF, ' ', ' ', ' ', ' ', ' ', ' '};
// While held down, the face is closed in by half blocks at its ends.
constexpr std::uint8_t kDownLeftEdge = 0xDD;
constexpr std::uint8_t kDownRightEdge = 0xDE;

}  // namespace

FramedButton::FramedButton(const Rect& bounds, std::string_view title, std::uint16_t command,
                           std::uint8_t flags)
    : Button(bounds, title, command, flags) {}

void FramedButton::Draw(Canvas& canvas) {
  const int w = size().width;
  // The ordinary face one row lower: the face fills row 1, its shadow falls on row 2.
  Canvas face = canvas.Sub({0, 1, w, size().height});
  DrawFace(face, 0, down_);

  const Border& b = down_ ? kDown : (amDefault() ? kDefaultUp : kOtherUp);
  const std::uint8_t attr = GetColor(8);
  for (int x = 1; x <= w - 2; ++x) {
    canvas.Put(x, 0, b.top, attr);
    canvas.Put(x, 2, b.bottom, attr);
  }
  canvas.Put(0, 1, b.left, attr);
  canvas.Put(w - 1, 1, b.right, attr);
  canvas.Put(0, 0, b.topLeft, attr);
  canvas.Put(w - 1, 0, b.topRight, attr);
  canvas.Put(w - 1, 2, b.bottomRight, attr);
  canvas.Put(0, 2, b.bottomLeft, attr);
  if (down_) {
    canvas.Put(1, 1, kDownLeftEdge, attr);
    canvas.Put(w - 2, 1, kDownRightEdge, attr);
  }
}

void FramedButton::HandleEvent(Event& event) {
  switch (event.kind) {
    case EventKind::kMouseDown:
      if (GetState(kStateDisabled)) return;
      // Down until the mouse button is let go, wherever the mouse goes meanwhile.
      down_ = true;
      CaptureMouse();
      event.Clear();
      return;
    case EventKind::kMouseMove:
    case EventKind::kMouseAuto:
      if (down_) event.Clear();
      return;
    case EventKind::kMouseUp:
      if (!down_) return;
      down_ = false;
      ReleaseMouse();
      Press();
      event.Clear();
      return;
    default:
      Button::HandleEvent(event);
      return;
  }
}

}  // namespace nubis
