/*
 * Table-driven tests replay timed mouse input and check what comes out. The first table feeds
 * presses straight to a double-click detector, and the second feeds raw presses, releases, moves
 * and clock ticks to a tracker and compares the text of the resulting events. The last test
 * follows the tracker's deadline from press to release. Time is always passed in as milliseconds,
 * so nothing waits on a real clock, and steps must be listed in time order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/MouseTracker.h"

namespace nubis::tui {
namespace {

TEST(DoubleClickDetectorTest, Presses) {
  struct Press {
    std::uint8_t button;
    Point where;
    std::int64_t timeMs;
  };
  // The two vectors run in parallel: `doubles[i]` is the expected answer for `presses[i]`, so a
  // new row needs equal lengths or the comparison fails.
  struct Case {
    const char* what;
    std::vector<Press> presses;
    std::vector<bool> doubles;
  };
  const Point a{10, 5};
  const Point b{11, 5};
  // The interval is 300 and inclusive: presses at 0 and 300 pair up, 0 and 301 do not. A completed
  // pair is forgotten, so presses at 0, 100 and 200 give false, true, false. A press that fails to
  // pair becomes the new first one, which is why 0, 1000, 1100 ends in true.
  const Case cases[] = {
      {"two quick presses on one cell",
       {{kLeftButton, a, 0}, {kLeftButton, a, 200}},
       {false, true}},
      {"exactly at the interval", {{kLeftButton, a, 0}, {kLeftButton, a, 300}}, {false, true}},
      {"too slow", {{kLeftButton, a, 0}, {kLeftButton, a, 301}}, {false, false}},
      {"another cell", {{kLeftButton, a, 0}, {kLeftButton, b, 100}}, {false, false}},
      {"another button", {{kLeftButton, a, 0}, {kRightButton, a, 100}}, {false, false}},
      {"right button doubles too", {{kRightButton, a, 0}, {kRightButton, a, 100}}, {false, true}},
      {"a third press starts over",
       {{kLeftButton, a, 0}, {kLeftButton, a, 100}, {kLeftButton, a, 200}},
       {false, true, false}},
      {"and a fourth completes the next",
       {{kLeftButton, a, 0}, {kLeftButton, a, 100}, {kLeftButton, a, 200}, {kLeftButton, a, 300}},
       {false, true, false, true}},
      {"a slow press still counts as the first of the next",
       {{kLeftButton, a, 0}, {kLeftButton, a, 1000}, {kLeftButton, a, 1100}},
       {false, false, true}},
      {"a press elsewhere between",
       {{kLeftButton, a, 0}, {kLeftButton, b, 50}, {kLeftButton, a, 100}},
       {false, false, false}},
  };
  for (const Case& c : cases) {
    // A new detector per row keeps the last press of one case from pairing with the first of the
    // next.
    DoubleClickDetector detector(300);
    std::vector<bool> doubles;
    for (const Press& p : c.presses) doubles.push_back(detector.Press(p.button, p.where, p.timeMs));
    EXPECT_EQ(c.doubles, doubles) << c.what;
  }
}

// `kind` selects the call that replays the step; for `kTick` only `timeMs` is used and `raw` stays
// empty.
struct Step {
  enum Kind { kRaw, kTick } kind;
  std::int64_t timeMs;
  RawMouse raw;
};

Step Press(std::int64_t t, Point p, std::uint8_t button = kLeftButton) {
  return {Step::kRaw, t, {RawMouse::Action::kPress, p, button}};
}
Step Release(std::int64_t t, Point p, std::uint8_t button = kLeftButton) {
  return {Step::kRaw, t, {RawMouse::Action::kRelease, p, button}};
}
// Passes button 0, because the buttons shown in a move event come from what the tracker already
// holds, not from the raw report.
Step Move(std::int64_t t, Point p) {
  return {Step::kRaw, t, {RawMouse::Action::kMove, p, 0}};
}
Step Tick(std::int64_t t) {
  return {Step::kTick, t, {}};
}

TEST(MouseTrackerTest, Sequences) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> events;
  };
  const Point a{3, 4};
  const Point b{4, 4};
  const Point c{9, 1};
  // The number after "buttons" is a mask of what is held after the event: left 1, right 2, middle
  // 4, so left plus right reads 3 and left plus middle 5. In the repeat case the first auto event
  // comes at 400 and the next at 500 and 600; the move at 460 changes the reported cell but does
  // not put off the repeat due at 500.
  const Case cases[] = {
      {"press, drag, release",
       {Press(0, a), Move(10, b), Move(20, c), Release(30, c)},
       {"mouse down 3,4 buttons 1", "mouse move 4,4 buttons 1", "mouse move 9,1 buttons 1",
        "mouse up 9,1 buttons 0"}},
      {"a move within the cell is no event",
       {Press(0, a), Move(5, a), Release(9, a)},
       {"mouse down 3,4 buttons 1", "mouse up 3,4 buttons 0"}},
      {"two buttons held, released one at a time",
       {Press(0, a), Press(10, a, kRightButton), Release(20, a, kRightButton), Release(30, a)},
       {"mouse down 3,4 buttons 1", "mouse down 3,4 buttons 3", "mouse up 3,4 buttons 1",
        "mouse up 3,4 buttons 0"}},
      {"a release that names no button releases all",
       {Press(0, a), Press(1, a, kMiddleButton), Release(2, b, 0)},
       {"mouse down 3,4 buttons 1", "mouse down 3,4 buttons 5", "mouse up 4,4 buttons 0"}},
      {"a release with nothing held is dropped", {Release(0, a)}, {}},
      {"a press of a held button is a move",
       {Press(0, a), Press(10, b)},
       {"mouse down 3,4 buttons 1", "mouse move 4,4 buttons 1"}},
      {"a quick second click is a double click",
       {Press(0, a), Release(40, a), Press(120, a), Release(160, a)},
       {"mouse down 3,4 buttons 1", "mouse up 3,4 buttons 0", "mouse down 3,4 buttons 1 double",
        "mouse up 3,4 buttons 0"}},
      {"a moved second click is not",
       {Press(0, a), Release(40, a), Press(120, b)},
       {"mouse down 3,4 buttons 1", "mouse up 3,4 buttons 0", "mouse down 4,4 buttons 1"}},
      {"a held button repeats after a delay, then faster, where the mouse is",
       {Press(0, a), Tick(399), Tick(400), Tick(450), Move(460, b), Tick(500), Tick(599),
        Tick(600)},
       {"mouse down 3,4 buttons 1", "mouse auto 3,4 buttons 1", "mouse move 4,4 buttons 1",
        "mouse auto 4,4 buttons 1", "mouse auto 4,4 buttons 1"}},
      {"no repeats once released",
       {Press(0, a), Release(100, a), Tick(400), Tick(1000)},
       {"mouse down 3,4 buttons 1", "mouse up 3,4 buttons 0"}},
      {"no repeats without a button", {Move(0, a), Tick(1000)}, {"mouse move 3,4 buttons 0"}},
  };
  for (const Case& cs : cases) {
    // Double-click interval 300, delay before the first repeat 400, then 100 between repeats.
    MouseTracker tracker(300, 400, 100);
    std::vector<std::string> events;
    for (const Step& step : cs.steps) {
      const std::optional<Event> event = step.kind == Step::kTick
                                             ? tracker.Tick(step.timeMs)
                                             : tracker.Feed(step.raw, step.timeMs);
      // Steps that yield no event add nothing, so the expected list holds only real events, and a
      // stray or missing one fails the comparison.
      if (event) events.push_back(Describe(*event));
    }
    EXPECT_EQ(cs.events, events) << cs.what;
  }
}

// The deadline exists only while a button is held: press at 1000 plus 400 gives 1400, and the tick
// at 1400 plus 100 gives 1500. The release at 1450 comes before that repeat and clears it.
TEST(MouseTrackerTest, DeadlineFollowsTheHeldButton) {
  MouseTracker tracker(300, 400, 100);
  EXPECT_EQ(std::nullopt, tracker.Deadline());
  tracker.Feed({RawMouse::Action::kPress, {1, 1}, kLeftButton}, 1000);
  EXPECT_EQ(std::optional<std::int64_t>(1400), tracker.Deadline());
  tracker.Tick(1400);
  EXPECT_EQ(std::optional<std::int64_t>(1500), tracker.Deadline());
  tracker.Feed({RawMouse::Action::kRelease, {1, 1}, kLeftButton}, 1450);
  EXPECT_EQ(std::nullopt, tracker.Deadline());
  EXPECT_EQ(0, tracker.buttons());
}

}  // namespace
}  // namespace nubis::tui
