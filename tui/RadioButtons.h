#pragma once
// A column of "( )" items of which exactly one is chosen (shown with a bullet): moving
// the focus with the arrows chooses too. The value is the chosen item's index.

#include "tui/Cluster.h"

namespace nubis::tui {

class RadioButtons : public Cluster {
 public:
  RadioButtons(const Rect& bounds, std::vector<std::string> items);

  // Chooses item `value` and puts the focus on it.
  void SetValue(std::uint16_t value) override;

 protected:
  bool Marked(int item) const override;
  void Press(int item) override;
  void MovedTo(int item) override;
};

}  // namespace nubis::tui
