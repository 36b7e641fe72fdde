// The vertical scroll bar: where the thumb stands, how it is drawn, and what clicks,
// held buttons, drags and keys do to its value, as the owner hears of it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/tui/ControlsTestSupport.h"
#include "tui/ScrollBar.h"

namespace nubis::tui {
namespace {

using testsupport::Auto;
using testsupport::Down;
using testsupport::Hover;
using testsupport::Move;
using testsupport::Screen;
using testsupport::Up;

// A view beside the bar that writes down every value the bar broadcasts.
class ValueLog : public View {
 public:
  ValueLog(const Rect& bounds, std::vector<int>& values) : View(bounds), values_(values) {}
  void HandleEvent(Event& event) override {
    if (event.kind == EventKind::kBroadcast && event.message.command == kCmScrollBarChanged) {
      values_.push_back(static_cast<ScrollBar*>(event.message.infoPtr)->value());
    }
  }

 private:
  std::vector<int>& values_;
};

// A dialog with a bar ten rows high (a track of eight) and the log beside it.
struct BarBench {
  BarBench(int value, int min, int max, int pageStep, int arrowStep) {
    auto d = std::make_unique<Dialog>(Rect{10, 2, 30, 16}, "Bar");
    bar = d->Add(std::make_unique<ScrollBar>(Rect{5, 2, 6, 12}));
    d->Add(std::make_unique<ValueLog>(Rect{8, 2, 9, 3}, values));
    bar->SetParams(value, min, max, pageStep, arrowStep);
    values.clear();
    dialog = screen.Open(std::move(d));
  }
  // On the screen while the dialog is open.
  Point Row(int row) const { return bar->MakeGlobal({0, row}); }
  void Run() { screen.Run(dialog); }

  Screen screen;
  std::vector<int> values;
  Dialog* dialog = nullptr;
  ScrollBar* bar = nullptr;
};

TEST(ScrollBar, TheThumbStandsWhereTheValueIsBetweenMinimumAndMaximum) {
  const struct {
    int height, value, min, max;
    int keptValue, thumbRow;
  } cases[] = {
      {10, 0, 0, 9, 0, 1},     // the minimum at the top of the track
      {10, 9, 0, 9, 9, 8},     // the maximum at its bottom
      {10, 5, 0, 9, 5, 5},     // 5 * 7 / 9 = 3.9 rows down
      {10, 50, 0, 99, 50, 5},  // 50 * 7 / 99 = 3.5 rows down
      {10, 0, 0, 0, 0, 1},     // nothing to scroll
      {10, 25, 0, 20, 20, 8},  // kept within the range
      {10, -3, 0, 20, 0, 1},
      {10, 3, 5, 2, 5, 1},          // a maximum below the minimum counts as the minimum
      {3, 9, 0, 9, 9, 1},           // a track of one row
      {12, 107, 100, 110, 107, 7},  // 7 * 9 / 10 = 6.3 rows down
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<int>{c.height, c.value, c.min, c.max}));
    ScrollBar bar({0, 0, 1, c.height});
    bar.SetParams(c.value, c.min, c.max, 1, 1);
    EXPECT_EQ(c.keptValue, bar.value());
    EXPECT_EQ(c.thumbRow, bar.ThumbRow());
    EXPECT_EQ(ScrollBar::Part::kThumb, bar.PartAt({0, c.thumbRow}));
  }
}

TEST(ScrollBar, DrawsArrowsTrackAndThumbInTheDialogsScrollBarColours) {
  BarBench b(9, 0, 9, 1, 1);
  const Point top = b.Row(0);
  b.Run();
  const ScreenBuffer& s = b.screen.backend.presented();
  // Through the dialog: page is its entry 4 (attribute 35), the controls entry 5 (36).
  EXPECT_EQ((Cell{0x1E, 36}), s.At(top.x, top.y));
  for (int row = 1; row <= 7; ++row) EXPECT_EQ((Cell{0xB1, 35}), s.At(top.x, top.y + row));
  EXPECT_EQ((Cell{0xFE, 36}), s.At(top.x, top.y + 8));
  EXPECT_EQ((Cell{0x1F, 36}), s.At(top.x, top.y + 9));
}

TEST(ScrollBar, AClickOnAnArrowStepsAndOneOnTheTrackPages) {
  // Values 0 to 20, pages of 5: the value 10 puts the thumb on row 5.
  const struct {
    const char* name;
    int value;
    int row;
    std::vector<int> heard;
  } cases[] = {
      {"up arrow", 10, 0, {9}},
      {"down arrow", 10, 9, {11}},
      {"track above the thumb", 10, 2, {5}},
      {"track below the thumb", 10, 8, {15}},
      {"thumb", 10, 5, {}},
      {"up arrow at the minimum", 0, 0, {}},
      {"track below, near the maximum", 18, 8, {20}},
  };
  ScrollBar probe({0, 0, 1, 10});
  probe.SetParams(10, 0, 20, 5, 1);
  ASSERT_EQ(5, probe.ThumbRow());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BarBench b(c.value, 0, 20, 5, 1);
    b.screen.Push({Down(b.Row(c.row)), Up(b.Row(c.row))});
    b.Run();
    EXPECT_EQ(c.heard, b.values);
    EXPECT_EQ(c.heard.empty() ? c.value : c.heard.back(), b.bar->value());
    EXPECT_FALSE(b.bar->HasMouseCapture());
  }
}

TEST(ScrollBar, AnArrowHeldDownRepeatsWhileTheMouseStaysOnIt) {
  BarBench b(0, 0, 20, 5, 1);
  const Point arrow = b.Row(9);
  const Point off = {arrow.x + 3, arrow.y};
  b.screen.Push({Down(arrow), Auto(arrow), Auto(arrow), Auto(arrow),
                 // Moved off the arrow, the button still held: no more steps.
                 Move(off), Auto(off), Auto(off),
                 // Back on it, the steps go on.
                 Move(arrow), Auto(arrow), Up(arrow)});
  b.Run();
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), b.values);
  EXPECT_FALSE(b.bar->HasMouseCapture());
}

TEST(ScrollBar, PagingHeldDownStopsWhenTheThumbReachesTheMouse) {
  BarBench b(0, 0, 20, 2, 1);
  const Point track = b.Row(7);
  b.screen.Push(Down(track));
  for (int i = 0; i < 12; ++i) b.screen.Push(Auto(track));
  b.screen.Push(Up(track));
  b.Run();
  EXPECT_EQ((std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16}), b.values);
  EXPECT_EQ(7, b.bar->ThumbRow());
}

TEST(ScrollBar, DraggingTheThumbSetsTheValueWhereverTheMouseGoes) {
  BarBench b(0, 0, 20, 5, 1);
  const Point thumb = b.Row(1);
  b.screen.Push({Down(thumb), Move(b.Row(8)), Move(b.Row(4)),
                 // Beside and far below the bar, the drag goes on: the bar has the mouse.
                 Move({thumb.x + 10, thumb.y + 3}), Move({thumb.x - 4, thumb.y + 20}),
                 Up({thumb.x - 4, thumb.y + 20}),
                 // After the release a move is no drag.
                 Hover(b.Row(1))});
  b.Run();
  // Row 4 is three rows of seven down the track: 3 * 20 / 7 = 8.6.
  EXPECT_EQ((std::vector<int>{20, 9, 20}), b.values);
  EXPECT_EQ(20, b.bar->value());
}

TEST(ScrollBar, KeysStepTheValueOnlyWhileTheBarHasTheFocus) {
  const struct {
    std::uint16_t key;
    int before, after;
  } cases[] = {
      {kKeyUp, 10, 8},    {kKeyDown, 10, 12}, {kKeyPgUp, 10, 5},     {kKeyPgDn, 10, 15},
      {kKeyPgDn, 18, 20}, {kKeyUp, 1, 0},     {kKeyCtrlPgUp, 10, 0}, {kKeyCtrlPgDn, 10, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(Event::Key(c.key)));
    ScrollBar bar({0, 0, 1, 10});
    bar.SetParams(c.before, 0, 20, 5, 2);
    Event unfocused = Event::Key(c.key);
    bar.HandleEvent(unfocused);
    EXPECT_EQ(c.before, bar.value());
    EXPECT_EQ(EventKind::kKeyDown, unfocused.kind);

    bar.SetState(kStateSelected | kStateFocused, true);
    Event focused = Event::Key(c.key);
    bar.HandleEvent(focused);
    EXPECT_EQ(c.after, bar.value());
    EXPECT_EQ(EventKind::kNothing, focused.kind);
  }
  ScrollBar bar({0, 0, 1, 10});
  bar.SetState(kStateSelected | kStateFocused, true);
  Event enter = Event::Key(kKeyEnter);
  bar.HandleEvent(enter);
  EXPECT_EQ(EventKind::kKeyDown, enter.kind);
}

}  // namespace
}  // namespace nubis::tui
