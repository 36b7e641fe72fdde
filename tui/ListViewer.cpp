#include "tui/ListViewer.h"

#include <algorithm>

#include "tui/Palettes.h"
#include "tui/ScrollBar.h"

namespace nubis::tui {

namespace {
// Palette entries.
constexpr int kColorNormal = 1;
constexpr int kColorInactive = 2;
constexpr int kColorFocused = 3;
constexpr int kColorSelected = 4;

constexpr std::string_view kEmptyText = "<empty>";
// Texts start one column in from the left edge.
constexpr int kIndent = 1;
}  // namespace

ListViewer::ListViewer(const Rect& bounds, ScrollBar* vScrollBar)
    : View(bounds), vScrollBar_(vScrollBar) {
  options |= kOptSelectable | kOptFirstClick;
  if (vScrollBar_ != nullptr) vScrollBar_->SetParams(0, 0, 0, Rows(), 1);
}

std::string_view ListViewer::Palette() const {
  return kListViewerPalette;
}

int ListViewer::Rows() const {
  return std::max(1, size().height);
}

void ListViewer::SetRange(int count) {
  range_ = std::max(0, count);
  FocusItem(0);
}

void ListViewer::FocusItem(int index) {
  focused_ = index;
  // Scroll no further than needed to bring the item into view.
  if (focused_ < topItem_) {
    topItem_ = focused_;
  } else if (focused_ >= topItem_ + Rows()) {
    topItem_ = focused_ - Rows() + 1;
  }
  topItem_ = std::clamp(topItem_, 0, std::max(0, range_ - Rows()));
  if (vScrollBar_ != nullptr) {
    vScrollBar_->SetParams(focused_, 0, std::max(0, range_ - 1), Rows(), 1);
  }
}

void ListViewer::FocusClamped(int index) {
  FocusItem(range_ == 0 ? 0 : std::clamp(index, 0, range_ - 1));
}

int ListViewer::ItemAtRow(int row) const {
  return std::clamp(topItem_ + row, 0, std::max(0, range_ - 1));
}

void ListViewer::Draw(Canvas& canvas) {
  const int w = size().width;
  const std::uint8_t normal = GetColor(Selected() ? kColorNormal : kColorInactive);
  const std::uint8_t focusedAttr = GetColor(Focused() ? kColorFocused : kColorSelected);
  canvas.Fill(Extent(), ' ', normal);
  if (range_ == 0) {
    canvas.Text(kIndent, 0, kEmptyText, normal);
    return;
  }
  const int room = std::max(0, w - kIndent);
  for (int row = 0; row < size().height; ++row) {
    const int item = topItem_ + row;
    if (item >= range_) break;
    const std::uint8_t attr = item == focused_ ? focusedAttr : normal;
    canvas.Fill({0, row, w, row + 1}, ' ', attr);
    // A text too long for the column ends with "~" where it is cut, so that a cut name
    // does not pass for a whole one.
    std::string text = GetText(item, room + 1);
    if (room > 0 && static_cast<int>(text.size()) > room) {
      text.resize(static_cast<std::size_t>(room - 1));
      text.push_back('~');
    }
    canvas.Text(kIndent, row, text, attr);
  }
}

bool ListViewer::HandleKey(std::uint16_t code) {
  switch (code) {
    case kKeyUp:
      FocusClamped(focused_ - 1);
      return true;
    case kKeyDown:
      FocusClamped(focused_ + 1);
      return true;
    case kKeyPgUp:
      FocusClamped(focused_ - Rows());
      return true;
    case kKeyPgDn:
      FocusClamped(focused_ + Rows());
      return true;
    case kKeyHome:
      // Home and End stay on the page shown; the Ctrl- keys go to the ends.
      FocusClamped(topItem_);
      return true;
    case kKeyEnd:
      FocusClamped(topItem_ + Rows() - 1);
      return true;
    case kKeyCtrlPgUp:
      FocusClamped(0);
      return true;
    case kKeyCtrlPgDn:
      FocusClamped(range_ - 1);
      return true;
    default:
      return false;
  }
}

void ListViewer::TrackMouse(const Event& event) {
  const int row = MakeLocal(event.mouse.where).y;
  // Held above or below the list, the focus walks on one item per event, so that the
  // list scrolls while the mouse is kept there.
  if (row < 0) {
    FocusClamped(focused_ - 1);
  } else if (row >= size().height) {
    FocusClamped(focused_ + 1);
  } else {
    FocusClamped(ItemAtRow(row));
  }
}

void ListViewer::HandleEvent(Event& event) {
  View::HandleEvent(event);
  switch (event.kind) {
    case EventKind::kMouseDown:
      FocusClamped(ItemAtRow(MakeLocal(event.mouse.where).y));
      // The owner acts on a double click; the list has only focused the item.
      if (event.mouse.doubleClick) return;
      CaptureMouse();
      event.Clear();
      return;
    case EventKind::kMouseMove:
    case EventKind::kMouseAuto:
      if (!HasMouseCapture()) return;
      TrackMouse(event);
      event.Clear();
      return;
    case EventKind::kMouseUp:
      if (!HasMouseCapture()) return;
      ReleaseMouse();
      event.Clear();
      return;
    case EventKind::kKeyDown:
      if (HandleKey(event.key.code)) event.Clear();
      return;
    case EventKind::kBroadcast: {
      if (vScrollBar_ == nullptr || event.message.infoPtr != vScrollBar_) return;
      if (event.message.command == kCmScrollBarChanged) {
        if (vScrollBar_->value() != focused_) FocusClamped(vScrollBar_->value());
        event.Clear();
      } else if (event.message.command == kCmScrollBarClicked) {
        // A click on the bar is a click on the list: it takes the focus.
        if (!GetState(kStateDisabled)) Select();
        event.Clear();
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace nubis::tui
