/*
 * Edits and draws one line of text. curPos_ runs from 0 to the text's length, firstPos_ is the
 * first character shown, and selStart_ to selEnd_ is the selection, end excluded. Once the text or
 * the cursor has changed, MakeCursorVisible works out the scroll and the cursor's column from
 * them. Keys and clicks count only while the line has the focus, and records come in through
 * SetText, so the length limit holds for them too.
 */
#include "tui/InputLine.h"

#include <algorithm>
#include <cstring>

#include "tui/Palettes.h"

namespace nubis::tui {

namespace {
constexpr std::uint8_t kMoreLeft = 0x11;
constexpr std::uint8_t kMoreRight = 0x10;
}  // namespace

InputLine::InputLine(const Rect& bounds, int maxLength)
    : View(bounds), maxLength_(std::clamp(maxLength, 0, kMaxInputLength)) {
  options |= kOptSelectable | kOptFirstClick;
  ShowCursor();
}

std::string_view InputLine::Palette() const {
  return kInputLinePalette;
}

void InputLine::SetText(std::string_view text) {
  // The cut keeps text_ within maxLength_, which GetData relies on when it copies the whole text
  // into a record of DataSize() bytes.
  text_ = std::string(text.substr(0, static_cast<std::size_t>(maxLength_)));
  curPos_ = static_cast<int>(text_.size());
  firstPos_ = 0;
  selStart_ = selEnd_ = 0;
  MakeCursorVisible();
}

void InputLine::SelectAll(bool enable) {
  selStart_ = 0;
  selEnd_ = enable ? static_cast<int>(text_.size()) : 0;
  curPos_ = enable ? static_cast<int>(text_.size()) : curPos_;
  firstPos_ = 0;
  MakeCursorVisible();
}

void InputLine::MakeCursorVisible() {
  // The text shows in the columns between the two mark columns.
  const int room = std::max(1, size().width - 2);
  if (curPos_ < firstPos_) firstPos_ = curPos_;
  // After the last character the cursor may stand in the right mark column, which shows
  // no mark then: a text as long as the room is shown whole, not scrolled by one.
  const int lastColumn = curPos_ == static_cast<int>(text_.size()) ? room : room - 1;
  // In a field 12 wide the room is 10. With the cursor at 12 of 15 characters, lastColumn is 9, so
  // firstPos_ goes from 0 to 3 and the cursor stands in column 10.
  if (curPos_ - firstPos_ > lastColumn) firstPos_ = curPos_ - lastColumn;
  if (firstPos_ < 0) firstPos_ = 0;
  SetCursor(curPos_ - firstPos_ + 1, 0);
}

void InputLine::Draw(Canvas& canvas) {
  const std::uint8_t attr = GetColor(Focused() ? 2 : 1);
  const std::uint8_t selected = GetColor(3);
  const std::uint8_t arrows = GetColor(4);
  const int w = size().width;
  canvas.Fill(Extent(), ' ', attr);
  const int room = std::max(0, w - 2);
  for (int i = 0; i < room; ++i) {
    const int at = firstPos_ + i;
    if (at >= static_cast<int>(text_.size())) break;
    const bool inSelection = Focused() && at >= selStart_ && at < selEnd_;
    canvas.Put(1 + i, 0, static_cast<std::uint8_t>(text_[static_cast<std::size_t>(at)]),
               inSelection ? selected : attr);
  }
  if (firstPos_ > 0) canvas.Put(0, 0, kMoreLeft, arrows);
  if (static_cast<int>(text_.size()) - firstPos_ > room) canvas.Put(w - 1, 0, kMoreRight, arrows);
  if (Focused()) canvas.SetCursor(cursor().x, 0, true);
}

void InputLine::SetState(std::uint16_t state, bool enable) {
  View::SetState(state, enable);
  // Only calls that carry the focus bit matter here: gaining the focus selects the text, losing it
  // drops the selection but keeps curPos_.
  if ((state & kStateFocused) != 0) SelectAll(enable);
}

void InputLine::DeleteSelection() {
  if (!HasSelection()) return;
  text_.erase(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selEnd_ - selStart_));
  curPos_ = selStart_;
  selStart_ = selEnd_ = 0;
}

void InputLine::HandleEvent(Event& event) {
  View::HandleEvent(event);
  if (!Focused()) return;
  if (event.kind == EventKind::kMouseDown) {
    const int x = MakeLocal(event.mouse.where).x;
    // Column 0 holds the left mark, hence the 1: with firstPos_ at 5 a click in column 3 puts the
    // cursor at 7. A click past the text goes to its end.
    curPos_ = std::clamp(firstPos_ + x - 1, 0, static_cast<int>(text_.size()));
    selStart_ = selEnd_ = 0;
    MakeCursorVisible();
    event.Clear();
    return;
  }
  if (event.kind != EventKind::kKeyDown) return;
  const int length = static_cast<int>(text_.size());
  const std::uint16_t code = event.key.code;
  const bool hadSelection = HasSelection();
  switch (code) {
    case kKeyLeft:
      if (curPos_ > 0) --curPos_;
      break;
    case kKeyRight:
      if (curPos_ < length) ++curPos_;
      break;
    case kKeyHome:
      curPos_ = 0;
      break;
    case kKeyEnd:
      curPos_ = length;
      break;
    case kKeyBackspace:
      if (hadSelection) {
        DeleteSelection();
      } else if (curPos_ > 0) {
        text_.erase(static_cast<std::size_t>(curPos_ - 1), 1);
        --curPos_;
      }
      break;
    case kKeyDel:
      if (hadSelection) {
        DeleteSelection();
      } else if (curPos_ < length) {
        text_.erase(static_cast<std::size_t>(curPos_), 1);
      }
      break;
    case kKeyIns:
      insert_ = !insert_;
      break;
    default: {
      // The byte is unsigned, so characters from 80h up pass as printable. Special keys carry 0,
      // and Tab and Enter lie below 20h; these return uncleared, left for other views.
      const std::uint8_t c = event.key.CharCode();
      // Printable characters only; Alt and Ctrl keys are for others.
      if (c < ' ' || (event.key.modifiers & (kModAlt | kModCtrl)) != 0) return;
      // The selection goes before the length is checked, so a full line that is selected can be
      // typed over. The size is read afresh below, as `length` dates from before the deletion.
      DeleteSelection();
      // Overwriting at the end of the text has nothing to replace, so it inserts and meets the
      // same limit.
      if (insert_ || curPos_ >= static_cast<int>(text_.size())) {
        if (static_cast<int>(text_.size()) >= maxLength_) {
          Beep();
          event.Clear();
          return;
        }
        text_.insert(text_.begin() + curPos_, static_cast<char>(c));
      } else {
        text_[static_cast<std::size_t>(curPos_)] = static_cast<char>(c);
      }
      ++curPos_;
      break;
    }
  }
  if (code != kKeyBackspace && code != kKeyDel) selStart_ = selEnd_ = 0;
  MakeCursorVisible();
  event.Clear();
}

std::size_t InputLine::LengthBytes() const { return maxLength_ > 255 ? 2 : 1; }

void InputLine::GetData(void* record) const {
  auto* p = static_cast<unsigned char*>(record);
  // Clearing the whole record first leaves zeros after the text instead of old bytes. With two
  // length bytes, 300 characters are stored as 2Ch 01h.
  std::memset(p, 0, DataSize());
  p[0] = static_cast<unsigned char>(text_.size() & 0xFF);
  if (LengthBytes() == 2) p[1] = static_cast<unsigned char>(text_.size() >> 8);
  std::memcpy(p + LengthBytes(), text_.data(), text_.size());
}

void InputLine::SetData(const void* record) {
  const auto* p = static_cast<const unsigned char*>(record);
  const int stored = LengthBytes() == 2 ? p[0] | (p[1] << 8) : p[0];
  // A stored length above maxLength_ is cut, which keeps the read inside the record's DataSize()
  // bytes.
  const int n = std::min<int>(stored, maxLength_);
  SetText(std::string_view(reinterpret_cast<const char*>(p + LengthBytes()),
                           static_cast<std::size_t>(n)));
  SelectAll(Focused());
}

}  // namespace nubis::tui
