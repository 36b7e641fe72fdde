/*
 * Keeps the texts of a list and supplies them to ListViewer, which does the drawing, scrolling and
 * focusing.
 */
#include "tui/ListBox.h"

#include <algorithm>
#include <cstring>

namespace nubis::tui {

ListBox::ListBox(const Rect& bounds, ScrollBar* vScrollBar) : ListViewer(bounds, vScrollBar) {}

void ListBox::NewList(std::vector<std::string> items) {
  items_ = std::move(items);
  SetRange(static_cast<int>(items_.size()));
}

std::string ListBox::GetText(int index, int maxWidth) const {
  // A negative maxWidth would turn into a huge count in substr and give the whole text.
  if (index < 0 || index >= static_cast<int>(items_.size()) || maxWidth <= 0) return {};
  return items_[static_cast<std::size_t>(index)].substr(0, static_cast<std::size_t>(maxWidth));
}

void ListBox::GetData(void* record) const {
  const auto index = static_cast<std::uint16_t>(focused());
  std::memcpy(record, &index, sizeof index);
}

void ListBox::SetData(const void* record) {
  std::uint16_t index = 0;
  std::memcpy(&index, record, sizeof index);
  // An empty list has range 0; without the max the index would become -1.
  const int last = std::max(0, range() - 1);
  FocusItem(std::min<int>(index, last));
}

}  // namespace nubis::tui
