/*
 * Shows one help topic as scrolling text in a window with a scroll bar. The viewer keeps the topic
 * laid out as lines for its present width, and drawing copies a slice of them starting at the top
 * line. Keys and mouse drags change the top line through ScrollTo, which passes it to the bar; a
 * change made on the bar comes back as a broadcast and ends in ScrollTo too. A resize runs from
 * the window to its frame, bar and viewer, and the viewer wraps its text again when its width has
 * changed.
 */
#include "tui/HelpWindow.h"

#include <algorithm>
#include <utility>

#include "tui/Palettes.h"
#include "tui/ScrollBar.h"

namespace nubis::tui {

HelpViewer::HelpViewer(const Rect& bounds, HelpTopic topic, ScrollBar* vScrollBar)
    : View(bounds), topic_(std::move(topic)), vScrollBar_(vScrollBar) {
  options |= kOptSelectable | kOptFirstClick;
  // The lines must exist before the bar is set up, since its range is computed from their number.
  lines_ = LayoutTopic(topic_, size().width);
  UpdateScrollBar();
}

std::string_view HelpViewer::Palette() const {
  return kScrollerPalette;
}

void HelpViewer::Locate(const Rect& bounds) {
  // Compared before View::Locate takes over the new bounds. A change of height alone keeps the
  // lines but still moves the furthest top line.
  const bool rewrap = bounds.Width() != size().width;
  View::Locate(bounds);
  if (rewrap) lines_ = LayoutTopic(topic_, size().width);
  // The bar gets its new range before its value, or it would clamp the value to the
  // old range and hand that back to us.
  topLine_ = std::clamp(topLine_, 0, maxTopLine());
  UpdateScrollBar();
}

int HelpViewer::PageStep() const {
  // A view 10 rows high pages by 9; the floor of 1 keeps the page keys moving in a view of one
  // row.
  return std::max(1, size().height - 1);
}

void HelpViewer::UpdateScrollBar() {
  if (vScrollBar_ != nullptr) vScrollBar_->SetParams(topLine_, 0, maxTopLine(), PageStep(), 1);
}

int HelpViewer::maxTopLine() const {
  return std::max(0, static_cast<int>(lines_.size()) - size().height);
}

void HelpViewer::ScrollTo(int topLine) {
  // Callers may pass a line out of range, such as -1 for Up at the top; the clamp here is their
  // only bounds check.
  topLine_ = std::clamp(topLine, 0, maxTopLine());
  // The bar tells its owner of the change, and the owner tells us: the value is equal
  // by then, so the round ends there.
  if (vScrollBar_ != nullptr) vScrollBar_->SetValue(topLine_);
}

void HelpViewer::Draw(Canvas& canvas) {
  const std::uint8_t attr = GetColor(1);
  canvas.Fill(Extent(), ' ', attr);
  for (int y = 0; y < size().height; ++y) {
    const std::size_t at = static_cast<std::size_t>(topLine_ + y);
    if (at >= lines_.size()) break;
    canvas.Text(0, y, lines_[at], attr);
  }
}

void HelpViewer::HandleEvent(Event& event) {
  View::HandleEvent(event);
  const int page = PageStep();
  switch (event.kind) {
    case EventKind::kKeyDown:
      switch (event.key.code) {
        case kKeyUp:
          ScrollTo(topLine_ - 1);
          break;
        case kKeyDown:
          ScrollTo(topLine_ + 1);
          break;
        case kKeyPgUp:
          ScrollTo(topLine_ - page);
          break;
        case kKeyPgDn:
          ScrollTo(topLine_ + page);
          break;
        case kKeyHome:
        case kKeyCtrlPgUp:
        case kKeyCtrlHome:
          ScrollTo(0);
          break;
        case kKeyEnd:
        case kKeyCtrlPgDn:
        case kKeyCtrlEnd:
          ScrollTo(maxTopLine());
          break;
        default:
          // Other keys stay uncleared, so Esc can still reach the test in HelpWindow::HandleEvent.
          return;
      }
      event.Clear();
      return;
    case EventKind::kMouseDown:
      if ((event.mouse.buttons & kLeftButton) == 0) return;
      dragStartY_ = event.mouse.where.y;
      dragStartTop_ = topLine_;
      CaptureMouse();
      event.Clear();
      return;
    case EventKind::kMouseMove:
    case EventKind::kMouseAuto:
      if (!HasMouseCapture()) return;
      // The text follows the mouse, as a sheet of paper pulled up or down.
      ScrollTo(dragStartTop_ + dragStartY_ - event.mouse.where.y);
      event.Clear();
      return;
    case EventKind::kMouseUp:
      if (!HasMouseCapture()) return;
      ReleaseMouse();
      event.Clear();
      return;
    case EventKind::kBroadcast:
      if (vScrollBar_ == nullptr || event.message.infoPtr != vScrollBar_) return;
      if (event.message.command == kCmScrollBarChanged) {
        if (vScrollBar_->value() != topLine_) ScrollTo(vScrollBar_->value());
        event.Clear();
      } else if (event.message.command == kCmScrollBarClicked) {
        // A click on the bar is a click on the text: it takes the focus.
        Select();
        event.Clear();
      }
      return;
    default:
      return;
  }
}

std::string HelpTitle(const HelpTopic& topic) {
  if (!topic.title.empty()) return topic.title;
  std::string help;
  help.append("Help");
  return help;
}

namespace {
Rect ScrollBarBounds(const Rect& all) {
  // In a window of 60 by 20 this is column 59, rows 1 to 18, which leaves the corners to the
  // frame.
  return {all.right - 1, all.top + 1, all.right, all.bottom - 1};
}
Rect ViewerBounds(const Rect& all) {
  return {all.left + 2, all.top + 1, all.right - 2, all.bottom - 1};
}
}  // namespace

HelpWindow::HelpWindow(const Rect& bounds, const HelpFile& file, std::uint16_t context)
    : Window(bounds, HelpTitle(file.TopicFor(context)), WindowColor::kCyan) {
  options |= kOptCentered;
  const Rect all = Extent();
  scrollBar_ = Add(std::make_unique<ScrollBar>(ScrollBarBounds(all)));
  // The viewer gets its own copy of the topic, so it does not depend on the file afterwards. The
  // bar is made first because the viewer sets its range while being built.
  viewer_ = Add(std::make_unique<HelpViewer>(ViewerBounds(all), file.TopicFor(context), scrollBar_));
}

void HelpWindow::Locate(const Rect& bounds) {
  Window::Locate(bounds);
  if (viewer_ == nullptr) return;
  const Rect all = Extent();
  // The frame is the window's first view.
  if (!children().empty()) children().front()->Locate(all);
  scrollBar_->Locate(ScrollBarBounds(all));
  viewer_->Locate(ViewerBounds(all));
}

void HelpWindow::HandleEvent(Event& event) {
  Window::HandleEvent(event);
  if (event.kind == EventKind::kKeyDown && event.key.code == kKeyEsc) {
    Close();
    event.Clear();
  }
}

}  // namespace nubis::tui
