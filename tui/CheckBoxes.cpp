/*
 * Holds the marks of up to 16 items as bits of value_.
 */
#include "tui/CheckBoxes.h"

namespace nubis::tui {

namespace {
constexpr int kBits = 16;
}  // namespace

CheckBoxes::CheckBoxes(const Rect& bounds, std::vector<std::string> items)
    : Cluster(bounds, std::move(items), "[ ]", 'X') {}

bool CheckBoxes::Marked(int item) const {
  return item < kBits && (value_ >> item & 1) != 0;
}

void CheckBoxes::Press(int item) {
  // Flips one bit: item 1 turns value 5 into 7.
  if (item < kBits) value_ = static_cast<std::uint16_t>(value_ ^ (1u << item));
}

}  // namespace nubis::tui
