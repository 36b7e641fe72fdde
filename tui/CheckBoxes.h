#pragma once
// A column of "[ ]" items, each on or off (shown with an X); the arrows only move the
// focus. The value is a bit mask, bit n for item n, so a cluster has at most 16 items
// that count.

#include "tui/Cluster.h"

namespace nubis::tui {

class CheckBoxes : public Cluster {
 public:
  CheckBoxes(const Rect& bounds, std::vector<std::string> items);

 protected:
  bool Marked(int item) const override;
  void Press(int item) override;
};

}  // namespace nubis::tui
