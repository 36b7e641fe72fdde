#pragma once
// Turns raw mouse reports (a button went down, came up, the mouse moved) into the
// framework's mouse events: which buttons are held, drags, double clicks, and the
// auto-repeat that lets a held scroll arrow keep scrolling. Terminals report only raw
// presses and releases (the backend asks for no clicks), so all of this is decided
// here from positions and times, as pure functions that the tests walk as tables.

#include <cstdint>
#include <optional>

#include "tui/Event.h"
#include "tui/Geometry.h"

namespace nubis::tui {

// A second press of the same button on the same cell soon after the first completes a
// double click; a third press starts over.
class DoubleClickDetector {
 public:
  static constexpr int kDefaultIntervalMs = 300;

  explicit DoubleClickDetector(int intervalMs = kDefaultIntervalMs) : intervalMs_(intervalMs) {}

  // Records a press; true when it completes a double click.
  bool Press(std::uint8_t button, Point where, std::int64_t timeMs);

 private:
  struct LastPress {
    std::uint8_t button;
    Point where;
    std::int64_t timeMs;
  };
  int intervalMs_;
  std::optional<LastPress> last_;
};

struct RawMouse {
  enum class Action : std::uint8_t { kPress, kRelease, kMove };
  Action action = Action::kMove;
  Point where;
  // kPress and kRelease: the MouseButton; 0 on a release means "the terminal did not
  // say which", and releases every button.
  std::uint8_t button = 0;
  friend bool operator==(const RawMouse&, const RawMouse&) = default;
};

class MouseTracker {
 public:
  static constexpr int kDefaultAutoDelayMs = 400;   // first repeat of a held button
  static constexpr int kDefaultAutoRepeatMs = 100;  // the repeats after it

  explicit MouseTracker(int doubleClickMs = DoubleClickDetector::kDefaultIntervalMs,
                        int autoDelayMs = kDefaultAutoDelayMs,
                        int autoRepeatMs = kDefaultAutoRepeatMs);

  // The event a report makes, if any: a press of a button already held is a move, a
  // move to the cell the mouse is on already and a release with nothing held are none.
  std::optional<Event> Feed(const RawMouse& raw, std::int64_t timeMs);

  // The time is `nowMs`: while a button is held, an auto event falls due now and then.
  std::optional<Event> Tick(std::int64_t nowMs);

  // While a button is held: when the next auto event falls due.
  std::optional<std::int64_t> Deadline() const;

  std::uint8_t buttons() const { return buttons_; }

 private:
  DoubleClickDetector clicks_;
  int autoDelayMs_;
  int autoRepeatMs_;
  std::uint8_t buttons_ = 0;
  Point where_{-1, -1};
  std::int64_t autoDue_ = 0;
};

}  // namespace nubis::tui
