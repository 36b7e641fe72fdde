/*
 * Keeps the held buttons, the last cell and the time the next auto event is due. Feed updates them
 * from reports, while Tick reads them and moves the due time on. Both must be given times from the
 * same millisecond clock, since these are compared directly.
 */
#include "tui/MouseTracker.h"

namespace nubis::tui {

bool DoubleClickDetector::Press(std::uint8_t button, Point where, std::int64_t timeMs) {
  // The limit is inclusive: at 300 ms, presses at 1000 and 1300 pair up, but 1301 is too late.
  const bool isDouble = last_ && last_->button == button && last_->where == where &&
                        timeMs - last_->timeMs <= intervalMs_;
  if (isDouble) {
    last_.reset();
  } else {
    // A press that completes no pair replaces the record, so it can begin the next one.
    last_ = LastPress{button, where, timeMs};
  }
  return isDouble;
}

MouseTracker::MouseTracker(int doubleClickMs, int autoDelayMs, int autoRepeatMs)
    : clicks_(doubleClickMs), autoDelayMs_(autoDelayMs), autoRepeatMs_(autoRepeatMs) {}

std::optional<Event> MouseTracker::Feed(const RawMouse& raw, std::int64_t timeMs) {
  switch (raw.action) {
    case RawMouse::Action::kPress: {
      if (raw.button == 0 || (buttons_ & raw.button) != 0) {
        // Handled as a move, it leaves the auto-repeat time and the double-click record untouched.
        return Feed({RawMouse::Action::kMove, raw.where, 0}, timeMs);
      }
      buttons_ |= raw.button;
      where_ = raw.where;
      autoDue_ = timeMs + autoDelayMs_;
      const bool isDouble = clicks_.Press(raw.button, raw.where, timeMs);
      return Event::Mouse(EventKind::kMouseDown, raw.where, buttons_, isDouble);
    }
    case RawMouse::Action::kRelease: {
      if (buttons_ == 0) return std::nullopt;
      buttons_ = raw.button == 0 ? 0 : static_cast<std::uint8_t>(buttons_ & ~raw.button);
      where_ = raw.where;
      return Event::Mouse(EventKind::kMouseUp, raw.where, buttons_);
    }
    case RawMouse::Action::kMove:
      if (raw.where == where_) return std::nullopt;
      where_ = raw.where;
      return Event::Mouse(EventKind::kMouseMove, raw.where, buttons_);
  }
  return std::nullopt;
}

std::optional<Event> MouseTracker::Tick(std::int64_t nowMs) {
  if (buttons_ == 0 || nowMs < autoDue_) return std::nullopt;
  // Counted from now, not from the missed time, so a late call yields one event instead of a
  // burst: due at 1400 but called at 1650, the next falls at 1750.
  autoDue_ = nowMs + autoRepeatMs_;
  return Event::Mouse(EventKind::kMouseAuto, where_, buttons_);
}

std::optional<std::int64_t> MouseTracker::Deadline() const {
  if (buttons_ == 0) return std::nullopt;
  return autoDue_;
}

}  // namespace nubis::tui
