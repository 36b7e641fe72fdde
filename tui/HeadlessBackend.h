#pragma once
// A backend without a terminal, for tests: the test queues the events the "user" makes
// (keys, mouse, a resize) and reads back the last screen the program presented.

#include <cstdint>
#include <deque>
#include <string_view>

#include "tui/Backend.h"

namespace nubis::tui {

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(Size size = {80, 25}, std::uint16_t screenMode = kScreenModeColor);

  // The script. Events come out of Poll in the order they were pushed.
  void PushEvent(const Event& event) { script_.push_back(event); }
  void PushKey(std::uint16_t code, std::uint8_t modifiers = 0) {
    PushEvent(Event::Key(code, modifiers));
  }
  // One key event per byte, as typing the text would give.
  void PushText(std::string_view bytes);
  // The screen changes size when Poll hands out this event, as a terminal's does.
  void PushResize(Size size) { PushEvent(Event::Resize(size)); }
  // A press and a release at one place.
  void PushClick(Point where, std::uint8_t button = kLeftButton);
  std::size_t pendingEvents() const { return script_.size(); }

  // What the program did.
  const ScreenBuffer& presented() const { return presented_; }
  int presentCount() const { return presentCount_; }
  int beeps() const { return beeps_; }
  int idlePolls() const { return idlePolls_; }  // polls that found the script empty
  bool isShutDown() const { return shutDown_; }

  Size GetSize() const override { return size_; }
  void Present(const ScreenBuffer& buffer) override;
  // Never waits: with the script used up it answers kNothing at once.
  Event Poll(int timeoutMs) override;
  std::uint16_t ScreenMode() const override { return screenMode_; }
  void Beep() override { ++beeps_; }
  void Shutdown() override { shutDown_ = true; }
  // The script's own time: it stands still unless a test moves it on.
  std::int64_t Milliseconds() const override { return milliseconds_; }
  void AdvanceTime(std::int64_t milliseconds) { milliseconds_ += milliseconds; }

 private:
  Size size_;
  std::uint16_t screenMode_;
  std::deque<Event> script_;
  ScreenBuffer presented_;
  int presentCount_ = 0;
  int beeps_ = 0;
  int idlePolls_ = 0;
  bool shutDown_ = false;
  std::int64_t milliseconds_ = 0;
};

}  // namespace nubis::tui
