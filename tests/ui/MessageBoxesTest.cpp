// The program's boxes on a headless 80x25 screen: their sizes from the message, their
// look (snapshots), and the keys and clicks that answer them.

#include "ui/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tui/HeadlessBackend.h"
#include "tui/Snapshot.h"
#include "ui/AppPalettes.h"
#include "ui/FramedButton.h"

namespace nubis {
namespace {

using namespace tui;

const std::filesystem::path kSnapshots = NUBIS_UI_SNAPSHOT_DIR;

// Keeps every screen the program showed, so a modal box can be looked at after it ended.
class FilmingBackend : public HeadlessBackend {
 public:
  void Present(const ScreenBuffer& buffer) override {
    HeadlessBackend::Present(buffer);
    frames.push_back(buffer);
  }
  std::vector<ScreenBuffer> frames;
};

struct Screen {
  FilmingBackend backend;
  Program program{backend};
  MessageBoxes boxes{program};
  Screen() {
    program.SetPalette(kColourPalette);
    program.Init();
  }
  // The rectangle of the dialog in the first frame that shows one: the cells framed by
  // the box's top-left corner.
  static Rect FindBox(const ScreenBuffer& b) {
    for (int y = 0; y < b.height(); ++y) {
      for (int x = 0; x < b.width(); ++x) {
        if (b.At(x, y).ch != 0xC9) continue;
        int right = x + 1;
        while (right < b.width() && b.At(right, y).ch != 0xBB) ++right;
        int bottom = y + 1;
        while (bottom < b.height() && b.At(x, bottom).ch != 0xC8) ++bottom;
        return {x, y, right + 1, bottom + 1};
      }
    }
    return {};
  }
};

void ExpectSnapshot(const ScreenBuffer& screen, const std::string& name) {
  const SnapshotCheck check = CheckSnapshotFile(Snapshot(screen), kSnapshots / (name + ".snap"));
  EXPECT_TRUE(check.matches) << check.message;
}

TEST(BoxLayout, SizesFollowTheMeasuredLines) {
  const std::string path20 = "C:\\NUBIS\\FLTSHOP\\ABC";  // 20 characters
  const std::string line49(49, 'x');
  const struct {
    const char* name;
    std::string text;
    BoxKind kind;
    int width, height;
  } cases[] = {
      {"one line", "Correct Error and Restart", BoxKind::kError, 30, 8},
      {"short error", "abc", BoxKind::kError, 14, 8},
      {"short question", "abc", BoxKind::kConfirm, 30, 8},
      {"directory question", path20 + "\rDirectory not found!\rCreate ?", BoxKind::kConfirm, 30, 10},
      {"invalid directory", "Invalid Directory specified!\r" + std::string(60, 'p'),
       BoxKind::kError, 32, 9},
      {"summary", line49 + "\r" + line49 + "\r" + line49 + "\r" + line49 + "\r" + line49 + "\r",
       BoxKind::kInfo, 54, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BoxLayout layout = LayoutBox(c.text, c.kind);
    EXPECT_EQ(c.width, layout.width);
    EXPECT_EQ(c.height, layout.height);
    EXPECT_EQ('\x03', layout.displayText[0]);
  }
  // Centring marks count against the 255 characters a box shows.
  std::string lines;
  for (int i = 0; i < 10; ++i) lines += std::string(30, 'a') + "\r";
  EXPECT_EQ(255u, LayoutBox(lines, BoxKind::kError).displayText.size());
  // A line too long for the screen, a deep path mostly, is shown by its end.
  const std::string deep = "C:\\" + std::string(200, 'd') + "\\FLTSHOP";
  const BoxLayout wide = LayoutBox("Invalid Directory specified!\r" + deep, BoxKind::kError);
  EXPECT_EQ("\x03Invalid Directory specified!\r\x03..." + deep.substr(deep.size() - 67),
            wide.displayText);
  const BoxLayout question = LayoutBox(deep + "\rDirectory not found!\rCreate ?", BoxKind::kConfirm);
  EXPECT_EQ(74, question.width);  // 70 characters and the frame: the box fits 80 columns
  EXPECT_EQ(0u, question.displayText.find("\x03..." + deep.substr(deep.size() - 67) + "\r"));
  EXPECT_EQ("\x03" "a\r\x03" "b", LayoutBox("a\rb", BoxKind::kError).displayText);
}

TEST(Boxes, ErrorBoxIsCentredAndEnterClosesIt) {
  Screen s;
  s.backend.PushKey(kKeyEnter);
  s.boxes.ShowError("Correct Error and Restart", "Error Opening OBS");
  ASSERT_FALSE(s.backend.frames.empty());
  const ScreenBuffer& first = s.backend.frames.front();
  // 30x8 in the 80x23 desktop: (25, 7) in the desktop, (25, 8) on the screen.
  EXPECT_EQ((Rect{25, 8, 55, 16}), Screen::FindBox(first));
  ExpectSnapshot(first, "error-box");
  EXPECT_EQ(0u, s.backend.pendingEvents());
  EXPECT_FALSE(s.program.quitting());  // closed by Enter, not by the end of the script
}

TEST(Boxes, ConfirmAnswers) {
  const struct {
    const char* name;
    std::vector<Event> script;
    bool answer;
  } cases[] = {
      {"Enter answers no", {Event::Key(kKeyEnter)}, false},
      {"Esc answers no", {Event::Key(kKeyEsc)}, false},
      {"Y answers yes", {Event::Key(KeyOfChar('y'))}, true},
      {"Alt-Y answers yes", {Event::Key(AltKeyOf('Y'))}, true},
      {"Tab then Enter presses yes", {Event::Key(kKeyTab), Event::Key(kKeyEnter)}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    for (const Event& e : c.script) s.backend.PushEvent(e);
    EXPECT_EQ(c.answer, s.boxes.Confirm("C:\\NEW\rDirectory not found!\rCreate ?", "Problem"));
    EXPECT_FALSE(s.program.quitting());
  }
  Screen s;
  s.backend.PushKey(kKeyEsc);
  s.boxes.Confirm("C:\\NUBIS\\FLTSHOP\\ABC\rDirectory not found!\rCreate ?", "Problem");
  EXPECT_EQ((Rect{25, 7, 55, 17}), Screen::FindBox(s.backend.frames.front()));
  ExpectSnapshot(s.backend.frames.front(), "confirm-box");
}

TEST(Boxes, InfoBoxStaysUpUntilClosedAndShowsOnlyOne) {
  Screen s;
  s.boxes.ShowInfo("17 ICAO-Locator have been loaded", "ICAO-Database");
  EXPECT_EQ(1, s.boxes.infoBoxOpen());
  s.boxes.ShowInfo("not shown", "second");  // one box at a time
  ASSERT_EQ(1u, s.program.desktop()->children().size());
  ExpectSnapshot(s.backend.presented(), "info-box");
  // Its close command does nothing: only the program closes it.
  Event close = Event::Command(kCmClose);
  s.boxes.infoBox()->HandleEvent(close);
  EXPECT_EQ(EventKind::kNothing, close.kind);
  EXPECT_EQ(1u, s.program.desktop()->children().size());
  s.boxes.CloseInfo();
  EXPECT_EQ(0, s.boxes.infoBoxOpen());
  EXPECT_TRUE(s.program.desktop()->children().empty());
  s.boxes.CloseInfo();  // nothing to close: nothing happens
  EXPECT_EQ(0, s.boxes.infoBoxOpen());
}

TEST(FramedButtonTest, BordersOfTheThreeStates) {
  Screen s;
  auto dialog = std::make_unique<Dialog>(Rect{0, 0, 40, 8}, "Buttons");
  auto* def = dialog->Add(
      std::make_unique<FramedButton>(Rect{2, 2, 12, 5}, "O~K~", kCmOk, kButtonDefault));
  auto* other = dialog->Add(
      std::make_unique<FramedButton>(Rect{14, 2, 26, 5}, "~C~ancel", kCmCancel, kButtonNormal));
  auto* held = dialog->Add(
      std::make_unique<FramedButton>(Rect{28, 2, 38, 5}, "~H~eld", 200, kButtonNormal));
  Dialog* d = dialog.get();
  s.program.desktop()->Insert(std::move(dialog));
  d->Select();
  d->SetCurrent(def);
  // Hold the third button down with the mouse, then look.
  Event down = Event::Mouse(EventKind::kMouseDown, held->MakeGlobal({3, 1}), kLeftButton);
  held->HandleEvent(down);
  EXPECT_TRUE(held->down());
  s.program.Redraw();
  ExpectSnapshot(s.program.screen(), "framed-buttons");
  EXPECT_FALSE(other->down());
}

// A dialog that counts the commands of one button and ends on Esc.
class CountingDialog : public Dialog {
 public:
  using Dialog::Dialog;
  void HandleEvent(Event& event) override {
    if (event.kind == EventKind::kCommand && event.message.command == 200) {
      ++presses;
      event.Clear();
      return;
    }
    Dialog::HandleEvent(event);
  }
  int presses = 0;
};

TEST(FramedButtonTest, OneClickGivesOneCommandWhereverItIsLetGo) {
  const struct {
    const char* name;
    Point release;  // relative to the button's top-left corner
    int moves;
  } cases[] = {{"let go inside", {4, 1}, 0}, {"dragged off", {60, 15}, 3}, {"let go on the shadow", {9, 2}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    auto dialog = std::make_unique<CountingDialog>(Rect{5, 3, 45, 11}, "Buttons");
    auto* button = dialog->Add(
        std::make_unique<FramedButton>(Rect{2, 2, 12, 5}, "~P~ress", 200, kButtonNormal));
    CountingDialog* d = dialog.get();
    s.program.desktop()->Insert(std::move(dialog));
    const Point origin = button->MakeGlobal({0, 0});
    const Point up{origin.x + c.release.x, origin.y + c.release.y};
    s.backend.PushEvent(
        Event::Mouse(EventKind::kMouseDown, {origin.x + 4, origin.y + 1}, kLeftButton));
    for (int i = 0; i < c.moves; ++i) {
      s.backend.PushEvent(Event::Mouse(EventKind::kMouseMove, up, kLeftButton));
    }
    s.backend.PushEvent(Event::Mouse(EventKind::kMouseUp, up, 0));
    s.backend.PushKey(kKeyEsc);
    EXPECT_EQ(kCmCancel, s.program.ExecView(d));
    const std::unique_ptr<CountingDialog> handedBack(d);  // the run gives it back
    EXPECT_EQ(1, d->presses);
    EXPECT_FALSE(button->down());
    EXPECT_FALSE(s.program.quitting());
  }
}

}  // namespace
}  // namespace nubis
