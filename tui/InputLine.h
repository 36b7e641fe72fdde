#pragma once
// A one-line text field: typing inserts (Ins switches to overwriting), Backspace and Del
// delete, the arrows, Home and End move, and a text wider than the field scrolls, with
// 11h and 10h marks at the ends that show there is more. Taking the focus selects the
// whole text, so typing replaces it. Its transfer data is a length byte and up to
// maxLength characters; a line for more than 255 characters (a path) has two length
// bytes, low byte first.

#include <string>
#include <string_view>

#include "tui/View.h"

namespace nubis::tui {

// The longest text a line takes: a path as long as the host allows.
inline constexpr int kMaxInputLength = 4096;

class InputLine : public View {
 public:
  InputLine(const Rect& bounds, int maxLength);

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  void SetState(std::uint16_t state, bool enable) override;
  std::string_view Palette() const override;

  std::size_t DataSize() const override {
    return static_cast<std::size_t>(maxLength_) + LengthBytes();
  }
  void GetData(void* record) const override;
  void SetData(const void* record) override;

  const std::string& text() const { return text_; }
  void SetText(std::string_view text);
  int maxLength() const { return maxLength_; }
  int cursorPosition() const { return curPos_; }
  void SelectAll(bool enable);
  bool insertMode() const { return insert_; }

 private:
  std::size_t LengthBytes() const;
  void DeleteSelection();
  void MakeCursorVisible();
  bool HasSelection() const { return selStart_ < selEnd_; }

  std::string text_;
  int maxLength_;
  int curPos_ = 0;
  int firstPos_ = 0;
  int selStart_ = 0;
  int selEnd_ = 0;
  bool insert_ = true;
};

}  // namespace nubis::tui
