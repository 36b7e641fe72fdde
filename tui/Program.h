#pragma once
// The application: the whole screen as one group (menu bar on the top row, desktop in
// between, status line on the bottom row), the event loop with its queue of posted
// events, modal runs of dialogs, the set of enabled commands, the mouse capture and the
// application palette at the end of every colour lookup.

#include <bitset>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tui/Backend.h"
#include "tui/Group.h"
#include "tui/ScreenBuffer.h"

namespace nubis::tui {

// The smallest screen the program works in; below it only a notice is shown.
inline constexpr Size kMinimumScreen = {80, 24};

class Program : public Group {
 public:
  explicit Program(Backend& backend);
  ~Program() override;

  // Builds the menu bar, desktop and status line through the three factories (called
  // here, not in the constructor, so that a derived program's overrides are used).
  void Init();

  // Runs the main event loop until the quit command.
  void Run();
  // Runs a view modally: inserts it into the desktop when it has no owner, delivers
  // every event to it until it ends with a command, and returns that command. The view
  // stays inserted; the caller destroys it.
  std::uint16_t ExecView(Group* view);

  // The next event: a posted one first, then one from the backend. Key and mouse events
  // pass the status line first, which turns its keys into commands, also while a
  // dialog runs.
  virtual void GetEvent(Event& event);
  void PutEvent(const Event& event) { pending_.push_back(event); }
  void HandleEvent(Event& event) override;
  std::string_view Palette() const override { return palette_; }
  bool IsProgram() const override { return true; }

  // The application palette: 64 attribute bytes.
  void SetPalette(std::string_view palette) { palette_ = std::string(palette); }

  bool CommandEnabled(std::uint16_t command) const { return !disabled_.test(command); }
  void EnableCommand(std::uint16_t command);
  void DisableCommand(std::uint16_t command);

  void SetMouseCapture(View* view) { capture_ = view; }
  View* mouseCapture() const { return capture_; }
  // A view that leaves the tree must not be captured or modal any more.
  void Forget(View* view);

  // Draws everything and shows it.
  void Redraw();
  // Redraw for a screen that changes faster than anyone can read it (a progress box
  // renewed for every few reports): at most one frame every kFrameMs. A redraw asked
  // for sooner waits, until a later RedrawSoon past that time, ShowPendingFrame or
  // Redraw; so the last state is never lost, it may only come a little later.
  void RedrawSoon();
  // Shows a frame that RedrawSoon held back; does nothing when none waits. For anyone
  // about to leave the screen as it is for a while (a pause, a long computation).
  void ShowPendingFrame();
  bool framePending() const { return framePending_; }
  // About 30 frames a second.
  static constexpr std::int64_t kFrameMs = 33;
  void Beep() const { backend_.Beep(); }

  Group* desktop() const { return desktop_; }
  View* menuBar() const { return menuBar_; }
  View* statusLine() const { return statusLine_; }
  Backend& backend() const { return backend_; }
  const ScreenBuffer& screen() const { return screen_; }
  // The modal view that events go to now (the program itself outside any dialog).
  Group* modalView() const { return modal_.empty() ? nullptr : modal_.back(); }
  bool quitting() const { return quitting_; }

 protected:
  // The factories of the three parts; each gets the screen's rectangle.
  virtual std::unique_ptr<View> InitMenuBar(const Rect& screen);
  virtual std::unique_ptr<View> InitStatusLine(const Rect& screen);
  virtual std::unique_ptr<Group> InitDesktop(const Rect& screen);
  // Called when no event is waiting.
  virtual void Idle() {}

 private:
  void Layout(Size size);
  bool ScreenTooSmall() const;
  void DrawTooSmall();
  void Dispatch(Event& event);
  void PlaceCursor();

  Backend& backend_;
  ScreenBuffer screen_;
  std::string palette_;
  std::deque<Event> pending_;
  std::bitset<65536> disabled_;
  std::vector<Group*> modal_;
  View* capture_ = nullptr;
  Group* desktop_ = nullptr;
  View* menuBar_ = nullptr;
  View* statusLine_ = nullptr;
  // A button held still repeats as kMouseAuto events, for the scroll arrows.
  std::uint8_t mouseButtons_ = 0;
  Point mouseWhere_;
  bool quitting_ = false;
  // Dialogs that a small screen pushed away from their own places: where they belong,
  // and where they were put.
  struct Pushed {
    Point home;
    Point placed;
  };
  std::unordered_map<const View*, Pushed> pushed_;
  // When the last frame was shown, on the backend's clock, and whether a frame waits.
  bool framesShown_ = false;
  std::int64_t lastFrameMs_ = 0;
  bool framePending_ = false;
};

}  // namespace nubis::tui
