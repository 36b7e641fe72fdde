#pragma once
// The common part of radio buttons and check boxes: a column of items, each a box and a
// text with a "~"-marked hot letter, one of them focused (the cursor stands in its box).
// Up and Down move the focus (round the ends), Space presses the focused item, a click
// presses the item clicked, and Alt with an item's hot letter, or the letter alone where
// no other view takes letters, focuses the cluster and presses that item. What pressing
// means, and what the 16-bit value holds, is the derived view's.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/View.h"

namespace nubis::tui {

class Cluster : public View {
 public:
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  std::string_view Palette() const override;

  // The transfer data: the value, 16 bits.
  std::size_t DataSize() const override { return sizeof(std::uint16_t); }
  void GetData(void* record) const override;
  void SetData(const void* record) override;

  std::uint16_t value() const { return value_; }
  virtual void SetValue(std::uint16_t value) { value_ = value; }
  // The focused item, from 0.
  int focusedItem() const { return focused_; }
  const std::vector<std::string>& items() const { return items_; }

 protected:
  // `box` is what stands before each text, `mark` what shows in its middle when the
  // item is marked: "( )" and a bullet, "[ ]" and an X.
  Cluster(const Rect& bounds, std::vector<std::string> items, std::string_view box,
          std::uint8_t mark);

  virtual bool Marked(int item) const = 0;
  virtual void Press(int item) = 0;
  // The focus moved to `item` by the arrow keys.
  virtual void MovedTo(int item) { (void)item; }
  // Moves the focus to `item`.
  void FocusItem(int item);

  std::uint16_t value_ = 0;

 private:
  int ItemCount() const { return static_cast<int>(items_.size()); }
  // The item whose hot letter `code` is (with Alt, or alone when `plain`); -1 if none.
  int ItemOfKey(std::uint16_t code, bool plain) const;

  std::vector<std::string> items_;
  std::string box_;
  std::uint8_t mark_;
  int focused_ = 0;
};

}  // namespace nubis::tui
