// The view tree: colours through the palettes, routing of events, modal runs, drawing of
// the desktop, windows, frames and shadows, and the program's layout on a headless
// screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tui/Dialog.h"
#include "tui/HeadlessBackend.h"
#include "tui/Program.h"
#include "tui/StaticText.h"

namespace nubis::tui {
namespace {

// Application palette entry n holds the attribute n, so a colour tells its entry.
std::string NumberedPalette() {
  std::string p;
  for (int i = 1; i <= 64; ++i) p.push_back(static_cast<char>(i));
  return p;
}

// A view that records what reaches it.
class Recorder : public View {
 public:
  Recorder(const Rect& bounds, std::vector<std::string>& log, std::string name,
           std::uint16_t opts = kOptSelectable)
      : View(bounds), log_(log), name_(std::move(name)) {
    options = opts;
  }
  void HandleEvent(Event& event) override {
    if (event.kind == EventKind::kNothing) return;
    if (event.kind == EventKind::kBroadcast && event.message.command < 100) return;
    log_.push_back(name_ + ":" + Describe(event));
    if (consume) event.Clear();
  }
  bool consume = false;

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

struct Screen {
  HeadlessBackend backend{{80, 25}};
  Program program{backend};
  Screen() {
    program.SetPalette(NumberedPalette());
    program.Init();
  }
  const ScreenBuffer& shown() { return backend.presented(); }
};

TEST(Palette, ColoursResolveThroughTheOwnerChain) {
  Screen s;
  auto dialog = std::make_unique<Dialog>(Rect{10, 5, 40, 15}, "Test");
  auto* text = dialog->Add(std::make_unique<StaticText>(Rect{1, 1, 20, 2}, "Hello"));
  Dialog* d = dialog.get();
  s.program.desktop()->Insert(std::move(dialog));
  EXPECT_EQ(37, text->GetColor(1));  // static text -> dialog entry 6 -> application 37
  EXPECT_EQ(32, d->GetColor(1));     // frame passive
  EXPECT_EQ(34, d->GetColor(3));     // frame icon
  EXPECT_EQ(1, s.program.desktop()->GetColor(1));
  EXPECT_EQ(0xCF, text->GetColor(2));  // no such entry: the error colour
  EXPECT_EQ(0xCF, d->GetColor(0));
}

TEST(Routing, FocusedEventsPassPreProcessorsCurrentAndPostProcessors) {
  std::vector<std::string> log;
  Group g({0, 0, 40, 10});
  g.Add(std::make_unique<Recorder>(Rect{0, 0, 5, 1}, log, "post", kOptPostProcess));
  auto* a = g.Add(std::make_unique<Recorder>(Rect{0, 1, 5, 2}, log, "a"));
  g.Add(std::make_unique<Recorder>(Rect{0, 2, 5, 3}, log, "b"));
  g.Add(std::make_unique<Recorder>(Rect{0, 3, 5, 4}, log, "pre", kOptPreProcess));
  EXPECT_EQ(a, g.current());  // the first selectable view inserted

  Event key = Event::Key(kKeyF3);
  g.HandleEvent(key);
  EXPECT_EQ((std::vector<std::string>{"pre:key 3D00", "a:key 3D00", "post:key 3D00"}), log);

  log.clear();
  a->consume = true;
  Event again = Event::Key(kKeyF3);
  g.HandleEvent(again);
  EXPECT_EQ((std::vector<std::string>{"pre:key 3D00", "a:key 3D00"}), log);
  EXPECT_EQ(EventKind::kNothing, again.kind);

  // Tab order follows insertion; views that cannot take the focus are passed over.
  g.SelectNext(true);
  g.SelectNext(true);
  EXPECT_EQ(a, g.current());
}

TEST(Routing, ClicksGoToTheFrontMostViewAndSelectIt) {
  std::vector<std::string> log;
  Group g({0, 0, 40, 10});
  auto* back = g.Add(std::make_unique<Recorder>(Rect{0, 0, 20, 5}, log, "back"));
  auto* front = g.Add(std::make_unique<Recorder>(Rect{10, 0, 30, 5}, log, "front"));
  auto* firstClick = g.Add(
      std::make_unique<Recorder>(Rect{0, 6, 5, 7}, log, "fc", kOptSelectable | kOptFirstClick));
  EXPECT_EQ(back, g.current());

  Event down = Event::Mouse(EventKind::kMouseDown, {12, 2}, kLeftButton);
  g.HandleEvent(down);
  EXPECT_EQ(front, g.current());
  EXPECT_TRUE(log.empty());  // the click that selects does not act
  Event second = Event::Mouse(EventKind::kMouseDown, {12, 2}, kLeftButton);
  g.HandleEvent(second);
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(0u, log[0].find("front:mouse down"));

  log.clear();
  Event fc = Event::Mouse(EventKind::kMouseDown, {1, 6}, kLeftButton);
  g.HandleEvent(fc);
  EXPECT_EQ(firstClick, g.current());
  EXPECT_EQ(1u, log.size());  // selected and acted on at once
}

TEST(ModalRun, EscCancelsADialogAndTheScriptsEndCancelsToo) {
  Screen s;
  auto dialog = std::make_unique<Dialog>(Rect{0, 0, 30, 8}, "Ask");
  dialog->options |= kOptCentered;
  s.backend.PushKey(kKeyEsc);
  EXPECT_EQ(kCmCancel, s.program.ExecView(dialog.get()));
  EXPECT_EQ(nullptr, dialog->owner());  // handed back to its maker
  EXPECT_EQ(s.program.modalView(), nullptr);

  // A posted OK command ends it with OK; the program ends when input runs out.
  auto second = std::make_unique<Dialog>(Rect{0, 0, 30, 8}, "Ask");
  s.program.PutEvent(Event::Command(kCmOk));
  EXPECT_EQ(kCmOk, s.program.ExecView(second.get()));
  auto third = std::make_unique<Dialog>(Rect{0, 0, 30, 8}, "Ask");
  EXPECT_EQ(kCmCancel, s.program.ExecView(third.get()));
  EXPECT_TRUE(s.program.quitting());
}

TEST(Drawing, DesktopWindowFrameAndShadow) {
  Screen s;
  auto dialog = std::make_unique<Dialog>(Rect{10, 3, 30, 9}, "Box");
  Dialog* d = dialog.get();
  s.program.desktop()->Insert(std::move(dialog));
  d->Select();
  s.program.Redraw();
  const ScreenBuffer& b = s.shown();
  // The desktop: light shade in entry 1, from row 1 to row 23.
  EXPECT_EQ((Cell{0xB0, 1}), b.At(0, 1));
  EXPECT_EQ((Cell{0xB0, 1}), b.At(79, 23));
  // The dialog is at (10, 4) on screen: double frame while selected, title centred.
  EXPECT_EQ((Cell{0xC9, 33}), b.At(10, 4));
  EXPECT_EQ((Cell{0xBB, 33}), b.At(29, 4));
  EXPECT_EQ((Cell{0xBC, 33}), b.At(29, 9));
  EXPECT_EQ('[', b.At(12, 4).ch);
  EXPECT_EQ((Cell{0xFE, 34}), b.At(13, 4));
  EXPECT_EQ(']', b.At(14, 4).ch);
  std::string title;
  for (int x = 10; x < 30; ++x) title.push_back(static_cast<char>(b.At(x, 4).ch));
  EXPECT_EQ("\xC9\xCD[\xFE]\xCD\xCD Box \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB", title);
  // The shadow: two columns right from the second row, one row below from the third
  // column; the characters beneath stay, in dark grey.
  EXPECT_EQ((Cell{0xB0, 0x08}), b.At(30, 5));
  EXPECT_EQ((Cell{0xB0, 0x08}), b.At(31, 10));
  EXPECT_EQ((Cell{0xB0, 0x08}), b.At(12, 10));
  EXPECT_EQ((Cell{0xB0, 1}), b.At(11, 10));
  EXPECT_EQ((Cell{0xB0, 1}), b.At(30, 4));

  // Not selected: single lines and no close icon.
  d->SetState(kStateSelected, false);
  s.program.Redraw();
  EXPECT_EQ((Cell{0xDA, 32}), s.shown().At(10, 4));
  EXPECT_EQ(0xC4, s.shown().At(13, 4).ch);
}

TEST(Drawing, StaticTextWrapsAndCentres) {
  const struct {
    const char* text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"one two three", 7, {"one two", "three"}},
      {"\x03"
       "abc\r\x03"
       "de",
       9,
       {"abc", "de"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"a\r\rb", 5, {"a", "", "b"}},
      {"", 5, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> got;
    for (const TextLine& l : WrapText(c.text, c.width)) got.push_back(l.text);
    EXPECT_EQ(c.lines, got);
  }
  ScreenBuffer buffer(12, 2);
  StaticText text({0, 0, 12, 2},
                  "\x03"
                  "mid\rleft");
  Canvas canvas(buffer, {0, 0}, {0, 0, 12, 2});
  text.Draw(canvas);
  EXPECT_EQ('m', buffer.At(4, 0).ch);  // (12 - 3) / 2
  EXPECT_EQ('l', buffer.At(0, 1).ch);
}

TEST(Layout, ResizeRelaysAndATooSmallScreenOnlyTakesAltX) {
  Screen s;
  s.backend.PushResize({100, 30});
  s.backend.PushResize({60, 20});
  s.backend.PushKey(kKeyF3);
  s.backend.PushKey(kKeyAltX);
  s.backend.PushKey(kKeyF3);
  s.program.Run();
  EXPECT_EQ(1u, s.backend.pendingEvents());  // ended by Alt-X, not by the end of the input
  EXPECT_EQ(60, s.shown().width());
  std::string notice;
  for (int x = 0; x < 13; ++x) notice.push_back(static_cast<char>(s.shown().At(x, 0).ch));
  EXPECT_EQ("NUBIS needs a", notice);
  EXPECT_EQ((Rect{0, 1, 60, 19}), s.program.desktop()->bounds());
}

TEST(Layout, ATooSmallScreenEndsOnAltXAlsoWithADialogOpen) {
  Screen s;
  s.backend.PushResize({60, 20});
  s.backend.PushKey(kKeyAltX);
  s.backend.PushKey(kKeyF3);
  Dialog dialog({10, 2, 50, 12}, "Open");
  EXPECT_EQ(kCmCancel, s.program.ExecView(&dialog));
  EXPECT_EQ(1u, s.backend.pendingEvents());  // Alt-X, not the end of the input, ended it
  EXPECT_TRUE(s.program.quitting());  // and the program's own loop ends at once
  s.program.desktop()->Remove(&dialog).release();
}

TEST(Layout, DialogsGoBackToTheirPlacesWhenTheScreenGrowsAgain) {
  Screen s;
  auto* placed = s.program.desktop()->Insert(std::make_unique<Dialog>(Rect{15, 0, 65, 22}, "Area"));
  auto* moved = s.program.desktop()->Insert(std::make_unique<Dialog>(Rect{40, 3, 70, 10}, "Moved"));
  s.backend.PushResize({70, 20});
  s.backend.PushResize({60, 20});
  s.backend.PushKey(kKeyF3);  // handled between the sizes: the user moves a dialog
  s.backend.PushResize({80, 25});
  s.backend.PushResize({100, 30});
  std::vector<std::pair<Point, Point>> seen;
  for (int i = 0; i < 5; ++i) {
    Event e;
    s.program.GetEvent(e);
    s.program.HandleEvent(e);
    if (e.kind == EventKind::kNothing && i == 2) moved->MoveTo(5, 5);
    seen.push_back({Point{placed->bounds().left, placed->bounds().top},
                    Point{moved->bounds().left, moved->bounds().top}});
  }
  EXPECT_EQ((Point{15, 0}), seen[0].first) << "70 wide still holds it";
  EXPECT_EQ((Point{10, 0}), seen[1].first) << "pushed left on a 60-column screen";
  EXPECT_EQ((Point{15, 0}), seen[3].first) << "back at column 15 on 80x25";
  EXPECT_EQ((Point{15, 0}), seen[4].first);
  EXPECT_EQ((Point{30, 3}), seen[1].second);
  EXPECT_EQ((Point{5, 5}), seen[4].second) << "a dialog the user moved stays where it went";
}

// A paced redraw shows at most one frame every kFrameMs on the backend's clock; one asked
// for sooner waits, and is neither lost nor shown twice.
TEST(Pacing, RedrawSoonShowsAFrameAtMostEveryFrameTime) {
  Screen s;
  s.program.Redraw();
  const int first = s.backend.presentCount();
  EXPECT_FALSE(s.program.framePending());

  s.program.RedrawSoon();  // too soon after the last frame: it waits
  s.program.RedrawSoon();
  EXPECT_EQ(first, s.backend.presentCount());
  EXPECT_TRUE(s.program.framePending());

  s.backend.AdvanceTime(Program::kFrameMs - 1);
  s.program.RedrawSoon();
  EXPECT_EQ(first, s.backend.presentCount());
  s.backend.AdvanceTime(1);
  s.program.RedrawSoon();  // a frame time on: shown, and nothing waits any more
  EXPECT_EQ(first + 1, s.backend.presentCount());
  EXPECT_FALSE(s.program.framePending());

  // A waiting frame comes with ShowPendingFrame, once.
  s.program.RedrawSoon();
  s.program.ShowPendingFrame();
  s.program.ShowPendingFrame();
  EXPECT_EQ(first + 2, s.backend.presentCount());

  // Or with the next full redraw, which leaves nothing waiting.
  s.program.RedrawSoon();
  EXPECT_TRUE(s.program.framePending());
  s.program.Redraw();
  EXPECT_FALSE(s.program.framePending());
  s.program.ShowPendingFrame();
  EXPECT_EQ(first + 3, s.backend.presentCount());

  // A thousand redraws in 100 ms of the clock make four frames: at 0, 33, 66 and 99 ms
  // after the last one.
  s.backend.AdvanceTime(Program::kFrameMs);
  const int before = s.backend.presentCount();
  for (int k = 0; k < 1000; ++k) {
    if (k % 10 == 0) s.backend.AdvanceTime(1);
    s.program.RedrawSoon();
  }
  EXPECT_EQ(before + 4, s.backend.presentCount());
}

TEST(Mouse, ACapturedViewGetsTheMouseWhereverItGoes) {
  Screen s;
  std::vector<std::string> log;
  auto* r = s.program.desktop()->Add(
      std::make_unique<Recorder>(Rect{0, 0, 5, 1}, log, "r", kOptSelectable | kOptFirstClick));
  s.backend.PushEvent(Event::Mouse(EventKind::kMouseDown, {1, 1}, kLeftButton));
  s.backend.PushEvent(Event::Mouse(EventKind::kMouseMove, {50, 20}, kLeftButton));
  s.backend.PushEvent(Event::Mouse(EventKind::kMouseUp, {50, 20}, 0));
  r->consume = true;
  r->CaptureMouse();
  s.program.Run();
  ASSERT_EQ(3u, log.size());
  EXPECT_EQ(0u, log[1].find("r:mouse move 50,20"));
  EXPECT_EQ(0u, log[2].find("r:mouse up 50,20"));
}

}  // namespace
}  // namespace nubis::tui
