#pragma once
// A push button: a face with its title centred and a shadow of DCh and DFh. A click, its
// hot letter, Space while it has the focus, or Enter when it is the dialog's default
// button presses it, which posts its command.

#include <string>
#include <string_view>

#include "tui/View.h"

namespace nubis::tui {

enum ButtonFlag : std::uint8_t {
  kButtonNormal = 0x00,
  kButtonDefault = 0x01,    // Enter in the dialog presses it
  kButtonBroadcast = 0x04,  // posts its command as a broadcast, not a command
};

class Button : public View {
 public:
  Button(const Rect& bounds, std::string_view title, std::uint16_t command,
         std::uint8_t flags = kButtonNormal);

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  void SetState(std::uint16_t state, bool enable) override;
  std::string_view Palette() const override;

  // Posts the command, as a press does.
  virtual void Press();

  const std::string& title() const { return title_; }
  std::uint16_t command() const { return command_; }
  std::uint8_t flags() const { return flags_; }
  // Whether Enter presses it now: the default button, unless another button has the
  // focus and took the part for as long as it has.
  bool amDefault() const { return amDefault_; }

 protected:
  // The face, one row high, on row `y`, pressed in or not.
  void DrawFace(Canvas& canvas, int y, bool down);
  bool pressedDown_ = false;

 private:
  void MakeDefault(bool enable);

  std::string title_;
  std::uint16_t command_;
  std::uint8_t flags_;
  bool amDefault_;
};

}  // namespace nubis::tui
