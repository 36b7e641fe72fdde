// The help viewer and the help window: scrolling by keys and by dragging, rewrapping,
// the title, closing a modal help window, and how it looks over the desktop.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dos/IoError.h"
#include "tui/HeadlessBackend.h"
#include "tui/HelpWindow.h"
#include "tui/Program.h"
#include "tui/ScrollBar.h"
#include "tui/Snapshot.h"

namespace nubis::tui {
namespace {

namespace fs = std::filesystem;

// A topic of `count` preformatted lines " line 1", " line 2", ...
HelpTopic NumberedTopic(int count) {
  HelpTopic topic;
  for (int i = 1; i <= count; ++i) topic.blocks.push_back({true, " line " + std::to_string(i)});
  return topic;
}

// Sends keys one by one; true when the viewer took every one of them.
bool Press(HelpViewer& viewer, const std::vector<std::uint16_t>& keys) {
  bool all = true;
  for (std::uint16_t key : keys) {
    Event e = Event::Key(key);
    viewer.HandleEvent(e);
    all = all && e.kind == EventKind::kNothing;
  }
  return all;
}

TEST(HelpViewer, KeysScrollTheText) {
  // 30 lines in 10 rows: the last page starts at line 20; a page step is 9 lines.
  const struct {
    const char* name;
    std::vector<std::uint16_t> keys;
    int top;
  } cases[] = {
      {"Down", {kKeyDown}, 1},
      {"Up at the top stays", {kKeyUp}, 0},
      {"Down Down Up", {kKeyDown, kKeyDown, kKeyUp}, 1},
      {"PgDn keeps one line of the page", {kKeyPgDn}, 9},
      {"PgDn PgDn", {kKeyPgDn, kKeyPgDn}, 18},
      {"PgDn stops at the last page", {kKeyPgDn, kKeyPgDn, kKeyPgDn}, 20},
      {"End", {kKeyEnd}, 20},
      {"Down at the end stays", {kKeyEnd, kKeyDown}, 20},
      {"PgUp from the end", {kKeyEnd, kKeyPgUp}, 11},
      {"PgUp stops at the top", {kKeyDown, kKeyDown, kKeyPgUp}, 0},
      {"Home", {kKeyEnd, kKeyHome}, 0},
      {"Ctrl-PgDn", {kKeyCtrlPgDn}, 20},
      {"Ctrl-PgUp", {kKeyEnd, kKeyCtrlPgUp}, 0},
      {"Ctrl-End and Ctrl-Home", {kKeyCtrlEnd, kKeyUp, kKeyCtrlHome, kKeyDown}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HelpViewer viewer({0, 0, 20, 10}, NumberedTopic(30));
    EXPECT_TRUE(Press(viewer, c.keys));
    EXPECT_EQ(c.top, viewer.topLine());
  }
}

TEST(HelpViewer, ShortTextDoesNotScrollAndOtherKeysPassOn) {
  HelpViewer small({0, 0, 20, 10}, NumberedTopic(5));
  EXPECT_TRUE(Press(small, {kKeyPgDn, kKeyEnd, kKeyDown}));
  EXPECT_EQ(0, small.topLine());

  // Esc and the rest belong to the window and the program.
  HelpViewer viewer({0, 0, 20, 10}, NumberedTopic(30));
  Press(viewer, {kKeyDown});
  for (std::uint16_t key : {kKeyEsc, kKeyEnter, kKeyTab, kKeyF1, KeyOfChar('a')}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(Press(viewer, {key}));
    EXPECT_EQ(1, viewer.topLine());
  }
}

TEST(HelpViewer, DrawsTheLinesFromTheTopLine) {
  HelpViewer viewer({0, 0, 8, 3}, NumberedTopic(30));
  Press(viewer, {kKeyDown, kKeyDown});
  ScreenBuffer buffer(8, 3);
  Canvas canvas(buffer, {0, 0}, {0, 0, 8, 3});
  viewer.Draw(canvas);
  for (int y = 0; y < 3; ++y) {
    std::string row;
    for (int x = 0; x < 8; ++x) row.push_back(static_cast<char>(buffer.At(x, y).ch));
    EXPECT_EQ(" line " + std::to_string(y + 3) + " ", row);
  }
}

TEST(HelpViewer, ANewWidthWrapsTheTextAgain) {
  HelpTopic topic;
  topic.blocks.push_back({false, "alpha beta gamma delta epsilon zeta eta theta iota kappa"});
  HelpViewer viewer({0, 0, 20, 2}, topic);
  EXPECT_EQ(LayoutTopic(topic, 20), viewer.lines());
  Press(viewer, {kKeyEnd});
  const int endWide = viewer.topLine();

  viewer.Locate({0, 0, 6, 2});
  EXPECT_EQ(LayoutTopic(topic, 6), viewer.lines());
  EXPECT_EQ(endWide, viewer.topLine());  // kept where it was, still a valid place
  Press(viewer, {kKeyEnd});
  EXPECT_EQ(static_cast<int>(LayoutTopic(topic, 6).size()) - 2, viewer.topLine());

  // Back to the wide layout: the top line cannot stay past the last page.
  viewer.Locate({0, 0, 20, 2});
  EXPECT_EQ(viewer.maxTopLine(), viewer.topLine());
}

// A help file in a folder of its own.
class HelpWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           (std::string("nubis_helpwin_") + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  HelpFile Load(const std::string& text) {
    std::ofstream(dir_ / "TEST.HLP", std::ios::binary) << text;
    HelpFile file;
    EXPECT_EQ(dos::kOk, file.Load((dir_ / "TEST.HLP").string()));
    EXPECT_FALSE(file.malformed()) << file.errorText();
    return file;
  }

  // Thirty numbered lines under context 6, an untitled topic 7, a general topic 0.
  HelpFile Numbered() {
    std::string text = "NUBIS HELP 1\n.topic 0 General\nAll about it.\n.topic 6 Weather-Area\n";
    for (int i = 1; i <= 30; ++i) text += " line " + std::to_string(i) + "\n";
    text += ".topic 7\nNo title.\n";
    return Load(text);
  }

  fs::path dir_;
};

// The colours of the program's colour palette that a help window over the desktop uses:
// the desktop (entry 1) and the cyan window (entries 16 to 23).
std::string HelpColours() {
  using namespace std::string_view_literals;
  std::string p(64, static_cast<char>(kDefaultAttr));
  p[0] = '\x71';
  p.replace(15, 8, "\x31\x30\x31\x13\x13\x30\x21\x00"sv);
  return p;
}

struct Screen {
  HeadlessBackend backend{{80, 25}};
  Program program{backend};
  Screen() {
    program.SetPalette(HelpColours());
    program.Init();
  }
};

TEST_F(HelpWindowTest, TitleIsTheTopicsOrHelp) {
  const HelpFile file = Numbered();
  const HelpFile noGeneral = Load("NUBIS HELP 1\n.topic 3 Three\n");
  const struct {
    const HelpFile* file;
    std::uint16_t context;
    const char* title;
  } cases[] = {
      {&file, 6, "Weather-Area"},
      {&file, 7, "Help"},
      {&file, 2, "General"},  // no topic of its own: the general one
      {&noGeneral, 2, "Help"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.context);
    HelpWindow window({0, 0, 52, 14}, *c.file, c.context);
    EXPECT_EQ(c.title, window.title());
    EXPECT_EQ(LayoutTopic(c.file->TopicFor(c.context), 48), window.viewer()->lines());
  }
}

TEST_F(HelpWindowTest, RunsModallyUntilEscOrTheCloseIcon) {
  const HelpFile file = Numbered();
  enum Script { kEsc, kKeysThenEsc, kCloseIcon };
  const struct {
    const char* name;
    Script script;
    int top;
    std::size_t left;  // events of the script not read: F3, and the release of a click
  } cases[] = {
      {"Esc", kEsc, 0, 1},
      {"keys scroll, then Esc", kKeysThenEsc, 2, 1},
      {"the close icon", kCloseIcon, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    auto window = std::make_unique<HelpWindow>(Rect{0, 0, 52, 14}, file, 6);
    HelpWindow* w = window.get();
    s.program.desktop()->Insert(std::move(window));
    // Centred on the 80x23 desktop below the menu bar's row.
    EXPECT_EQ((Point{14, 5}), w->MakeGlobal({0, 0}));
    switch (c.script) {
      case kEsc:
        s.backend.PushKey(kKeyEsc);
        break;
      case kKeysThenEsc:
        s.backend.PushKey(kKeyDown);
        s.backend.PushKey(kKeyDown);
        s.backend.PushKey(kKeyEsc);
        break;
      case kCloseIcon:
        s.backend.PushClick(w->MakeGlobal({Frame::kIconLeft + 1, 0}));
        break;
    }
    s.backend.PushKey(kKeyF3);  // for the program, after the help
    EXPECT_EQ(kCmCancel, s.program.ExecView(w));
    EXPECT_FALSE(s.program.quitting());
    EXPECT_EQ(nullptr, w->owner());  // handed back
    std::unique_ptr<HelpWindow> owned(w);
    EXPECT_EQ(c.top, w->viewer()->topLine());
    EXPECT_EQ(c.left, s.backend.pendingEvents());
  }
}

TEST_F(HelpWindowTest, DraggingTheTextScrollsIt) {
  const HelpFile file = Numbered();
  Screen s;
  auto window = std::make_unique<HelpWindow>(Rect{0, 0, 52, 14}, file, 6);
  HelpWindow* w = window.get();
  s.program.desktop()->Insert(std::move(window));
  HelpViewer* viewer = w->viewer();
  const Point grab = viewer->MakeGlobal({5, 10});
  const Point up4 = viewer->MakeGlobal({5, 6});
  const Point beyond = {70, viewer->MakeGlobal({0, -1}).y};  // right of the window
  // Pulled up by four rows, on up past the viewer and the window, and back by one.
  s.backend.PushEvent(Event::Mouse(EventKind::kMouseDown, grab, kLeftButton));
  s.backend.PushEvent(Event::Mouse(EventKind::kMouseMove, up4, kLeftButton));
  s.backend.PushEvent(Event::Mouse(EventKind::kMouseMove, beyond, kLeftButton));
  s.backend.PushEvent(Event::Mouse(EventKind::kMouseMove, {beyond.x, beyond.y + 1}, kLeftButton));
  s.backend.PushEvent(Event::Mouse(EventKind::kMouseUp, {beyond.x, beyond.y + 1}, 0));
  // A move after the release is no drag.
  s.backend.PushEvent(Event::Mouse(EventKind::kMouseMove, grab, 0));
  s.backend.PushKey(kKeyEsc);
  EXPECT_EQ(kCmCancel, s.program.ExecView(w));
  std::unique_ptr<HelpWindow> owned(w);
  EXPECT_EQ(10, viewer->topLine());
  EXPECT_EQ(nullptr, s.program.mouseCapture());
}

TEST_F(HelpWindowTest, TheScrollBarAndTheTextMoveTogether) {
  const HelpFile file = Numbered();
  Screen s;
  auto window = std::make_unique<HelpWindow>(Rect{0, 0, 52, 14}, file, 6);
  HelpWindow* w = window.get();
  s.program.desktop()->Insert(std::move(window));
  HelpViewer* viewer = w->viewer();
  ScrollBar* bar = w->scrollBar();
  // 30 lines in 12 rows; the bar stands on the right side of the frame.
  EXPECT_EQ((Rect{51, 1, 52, 13}), bar->bounds());
  EXPECT_EQ(18, bar->maxValue());
  EXPECT_EQ(11, bar->pageStep());

  Press(*viewer, {kKeyEnd});
  EXPECT_EQ(18, bar->value());
  Press(*viewer, {kKeyPgUp});
  EXPECT_EQ(7, bar->value());
  bar->SetValue(3);
  EXPECT_EQ(3, viewer->topLine());

  // The mouse on the bar: the down arrow steps a line, the track below the thumb pages.
  s.backend.PushClick(bar->MakeGlobal({0, 11}));
  s.backend.PushClick(bar->MakeGlobal({0, 10}));
  s.backend.PushKey(kKeyEsc);
  EXPECT_EQ(kCmCancel, s.program.ExecView(w));
  std::unique_ptr<HelpWindow> owned(w);
  EXPECT_EQ(15, viewer->topLine());
  EXPECT_EQ(15, bar->value());
}

TEST_F(HelpWindowTest, LooksLikeAClassicHelpWindow) {
  const HelpFile file = Load(
      "NUBIS HELP 1\n"
      ".topic 8 Environment\n"
      "The three directories NUBIS works with. Each is checked when the dialog\n"
      "closes, and one that is missing can be created.\n"
      "\n"
      "  Obs Input Directory   *.OB? files\n"
      "  ADV Compiler Dir      standalone runs\n"
      "  Flight Shop Dir       Flight Shop modules\n"
      "\n"
      "When all three directories exist, NUBIS saves them in its settings file\n"
      "NUBIS06.INI, and the next start finds them there again. More text follows\n"
      "below the bottom of the window, for the keys to scroll to.\n");
  Screen s;
  auto window = std::make_unique<HelpWindow>(Rect{0, 0, 52, 14}, file, 8);
  HelpWindow* w = window.get();
  s.program.desktop()->Insert(std::move(window));
  w->Select();
  s.program.Redraw();
  const SnapshotCheck check = CheckSnapshotFile(
      Snapshot(s.backend.presented()), std::string(NUBIS_TUI_SNAPSHOT_DIR) + "/HelpWindow.snap");
  EXPECT_TRUE(check.matches) << check.message;
}

}  // namespace
}  // namespace nubis::tui
