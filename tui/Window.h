#pragma once
// A framed group with a title: the frame is its first (back-most) view, the contents
// lie inside it. Blue, cyan and gray windows differ only in palette.

#include <string>
#include <string_view>

#include "tui/Frame.h"
#include "tui/Group.h"

namespace nubis::tui {

enum class WindowColor { kBlue, kCyan, kGray };

class Window : public Group {
 public:
  Window(const Rect& bounds, std::string_view title, WindowColor color = WindowColor::kBlue);

  void HandleEvent(Event& event) override;
  void SetState(std::uint16_t state, bool enable) override;
  std::string_view Palette() const override;

  const std::string& title() const { return title_; }
  void SetTitle(std::string_view title) { title_ = std::string(title); }
  // Whether the close icon is shown (and works).
  bool closable = true;

  // The window's inside: its extent less the frame.
  Rect Interior() const;

 protected:
  // What closing does: a modal window ends with cancel, another one is destroyed.
  virtual void Close();

 private:
  std::string title_;
  WindowColor color_;
};

}  // namespace nubis::tui
