#pragma once
// A list view of texts. Its transfer data is the focused item's index, 16 bits; the
// texts themselves come in through NewList.

#include <string>
#include <vector>

#include "tui/ListViewer.h"

namespace nubis::tui {

class ListBox : public ListViewer {
 public:
  ListBox(const Rect& bounds, ScrollBar* vScrollBar);

  // Replaces the texts shown (the old ones are dropped) and focuses the first.
  void NewList(std::vector<std::string> items);
  const std::vector<std::string>& list() const { return items_; }

  // An index past the end gives an empty text.
  std::string GetText(int index, int maxWidth) const override;

  std::size_t DataSize() const override { return sizeof(std::uint16_t); }
  void GetData(void* record) const override;
  // Focuses the item of the record's index (the last one when it is past the end).
  void SetData(const void* record) override;

 private:
  std::vector<std::string> items_;
};

}  // namespace nubis::tui
