/*
 * Keeps the chosen item's index in value_ and lets a press and a focus move write it alike, so
 * that choice and focus agree.
 */
#include "tui/RadioButtons.h"

namespace nubis::tui {

namespace {
constexpr std::uint8_t kBullet = 0x07;
}  // namespace

RadioButtons::RadioButtons(const Rect& bounds, std::vector<std::string> items)
    : Cluster(bounds, std::move(items), "( )", kBullet) {}

void RadioButtons::SetValue(std::uint16_t value) {
  Cluster::SetValue(value);
  // A value past the last item skips the focus move.
  if (static_cast<std::size_t>(value) < items().size()) FocusItem(value);
}

bool RadioButtons::Marked(int item) const {
  return value_ == item;
}

void RadioButtons::Press(int item) {
  value_ = static_cast<std::uint16_t>(item);
}

void RadioButtons::MovedTo(int item) {
  value_ = static_cast<std::uint16_t>(item);
}

}  // namespace nubis::tui
