// Radio buttons and check boxes: the arrows, Space, hot letters with and without Alt
// (the plain letter only where no input line takes it), clicks, transfer data, their
// colours and cursor, and a dialog of clusters as a snapshot.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/tui/ControlsTestSupport.h"
#include "tui/Button.h"
#include "tui/CheckBoxes.h"
#include "tui/InputLine.h"
#include "tui/Label.h"
#include "tui/RadioButtons.h"
#include "tui/Snapshot.h"

namespace nubis::tui {
namespace {

using testsupport::Down;
using testsupport::Screen;
using testsupport::Up;

std::vector<std::string> ThreeItems() {
  return {"~O~ne", "~T~wo", "T~h~ree"};
}

// One key and the state expected after it. The value is the chosen item's index for radio buttons,
// but a bit mask for check boxes, where item k counts 2 to the power k.
struct KeyStep {
  std::uint16_t key;
  int focusedItem;
  std::uint16_t value;
};

// Sets the focus first, since without it the arrows and Space are not taken. The steps build on
// each other, so an expected value depends on the keys before it. Each key must be used up, which
// shows as the event turning into kNothing.
void WalkKeys(Cluster& cluster, const std::vector<KeyStep>& steps) {
  cluster.SetState(kStateSelected | kStateFocused, true);
  int n = 0;
  for (const KeyStep& s : steps) {
    SCOPED_TRACE("step " + std::to_string(n++) + ": " + Describe(Event::Key(s.key)));
    Event key = Event::Key(s.key);
    cluster.HandleEvent(key);
    EXPECT_EQ(EventKind::kNothing, key.kind);
    EXPECT_EQ(s.focusedItem, cluster.focusedItem());
    EXPECT_EQ(s.value, cluster.value());
  }
}

// The value follows the focus at each arrow, so both numbers stay equal. Down from item 2 goes to
// 0, Up from 0 to 2, and Space on the item already chosen leaves it chosen.
TEST(RadioButtons, TheArrowsMoveAndChooseRoundTheEndsAndSpaceChooses) {
  RadioButtons radio({0, 0, 20, 3}, ThreeItems());
  WalkKeys(radio, {{kKeyDown, 1, 1},
                   {kKeyDown, 2, 2},
                   {kKeyDown, 0, 0},
                   {kKeyUp, 2, 2},
                   {kKeySpace, 2, 2},
                   {kKeyUp, 1, 1}});
}

// The mask becomes 2, then 6, while the arrows leave it alone. Item 0 takes it to 7 and back to 6,
// and the last Space removes the 4 of item 2, leaving 2.
TEST(CheckBoxes, TheArrowsOnlyMoveAndSpaceTurnsTheFocusedItemOnAndOff) {
  CheckBoxes check({0, 0, 20, 3}, ThreeItems());
  WalkKeys(check, {{kKeyDown, 1, 0},
                   {kKeySpace, 1, 2},
                   {kKeyDown, 2, 2},
                   {kKeySpace, 2, 6},
                   {kKeyDown, 0, 6},
                   {kKeySpace, 0, 7},
                   {kKeySpace, 0, 6},
                   {kKeyUp, 2, 6},
                   {kKeySpace, 2, 2}});
}

TEST(Cluster, KeysItDoesNotKnowPassOnAndUnfocusedItTakesNoArrows) {
  CheckBoxes check({0, 0, 20, 3}, ThreeItems());
  for (const std::uint16_t code : {kKeyDown, kKeySpace, KeyOfChar('o')}) {
    SCOPED_TRACE(Describe(Event::Key(code)));
    Event key = Event::Key(code);
    check.HandleEvent(key);
    // This is the kind of a key event nobody has used up, not the arrow key of the same name.
    EXPECT_EQ(EventKind::kKeyDown, key.kind);
    EXPECT_EQ(0, check.value());
  }
  check.SetState(kStateSelected | kStateFocused, true);
  for (const std::uint16_t code : {kKeyEnter, kKeyLeft, KeyOfChar('x')}) {
    SCOPED_TRACE(Describe(Event::Key(code)));
    Event key = Event::Key(code);
    check.HandleEvent(key);
    EXPECT_EQ(EventKind::kKeyDown, key.kind);
  }
}

// A dialog with an input line, radio buttons North/South and three check boxes, as the
// weather-area dialog has them.
struct ClusterBench {
  // The order of the Add calls fixes the record that SetData and GetData exchange: input line at
  // byte 0, radio buttons at 21, check boxes at 23. The transfer test relies on those offsets.
  ClusterBench() {
    auto d = std::make_unique<Dialog>(Rect{10, 2, 50, 16}, "Clusters");
    input = d->Add(std::make_unique<InputLine>(Rect{3, 2, 20, 3}, 20));
    radio = d->Add(std::make_unique<RadioButtons>(Rect{3, 4, 20, 6},
                                                  std::vector<std::string>{"~N~orth", "~S~outh"}));
    // One row more than items: a click there is on no item.
    check = d->Add(std::make_unique<CheckBoxes>(
        Rect{3, 7, 24, 11},
        std::vector<std::string>{"S~t~andalone run", "Sound~c~heck", "~E~xtra"}));
    dialog = screen.Open(std::move(d));
  }
  // On the screen while the dialog is open.
  Point RadioRow(int row) const { return radio->MakeGlobal({6, row}); }
  // Column 1 is the opening bracket, while RadioRow aims at column 6 inside the caption, so clicks
  // on both parts of a row are tried.
  Point CheckRow(int row) const { return check->MakeGlobal({1, row}); }

  Screen screen;
  Dialog* dialog = nullptr;
  InputLine* input = nullptr;
  RadioButtons* radio = nullptr;
  CheckBoxes* check = nullptr;
};

TEST(Cluster, HotLettersFocusTheClusterAndPressTheirItem) {
  // The values index the views array below, so both must keep the order input line, radio buttons,
  // check boxes.
  enum Focus { kInput, kRadio, kCheck };
  // In the Alt-T, Alt-E, Alt-T row the mask goes 1, 5, 4: the second Alt-T turns item 0 off again
  // and brings the focus back to it.
  const struct {
    const char* name;
    Focus start;
    std::vector<std::uint16_t> keys;
    Focus current;
    std::uint16_t radio, check;
    int checkFocus;
    const char* text;
  } cases[] = {
      {"Alt-S from the input line", kInput, {kKeyAltS}, kRadio, 1, 0, 0, ""},
      {"plain s: the input line's", kInput, {KeyOfChar('s')}, kInput, 0, 0, 0, "s"},
      {"plain s on the focused radio", kRadio, {KeyOfChar('s')}, kRadio, 1, 0, 0, ""},
      {"plain c passed on by the radio", kRadio, {KeyOfChar('c')}, kCheck, 0, 2, 1, ""},
      {"plain S passed on by the checks", kCheck, {KeyOfChar('S')}, kRadio, 1, 0, 0, ""},
      {"Alt-T, Alt-E, Alt-T", kInput, {kKeyAltT, kKeyAltE, kKeyAltT}, kCheck, 0, 4, 0, ""},
      {"upper-case E", kCheck, {KeyOfChar('E')}, kCheck, 0, 4, 2, ""},
      {"x: no item's letter", kRadio, {KeyOfChar('x')}, kRadio, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClusterBench b;
    View* views[] = {b.input, b.radio, b.check};
    views[c.start]->Select();
    for (const std::uint16_t key : c.keys) b.screen.backend.PushKey(key);
    b.screen.Run(b.dialog);
    EXPECT_EQ(views[c.current], b.dialog->current());
    EXPECT_EQ(c.radio, b.radio->value());
    // For radio buttons choosing and focusing go together, so one expected number serves for both.
    EXPECT_EQ(c.radio, b.radio->focusedItem());
    EXPECT_EQ(c.check, b.check->value());
    EXPECT_EQ(c.checkFocus, b.check->focusedItem());
    EXPECT_EQ(c.text, b.input->text());
  }
}

TEST(Cluster, AClickPressesTheItemUnderTheMouse) {
  ClusterBench b;
  b.screen.Push({// From the input line: the click that focuses the radio buttons chooses too.
                 Down(b.RadioRow(1)), Up(b.RadioRow(1)),
                 // Two clicks on one check box turn it on and off; another stays on.
                 Down(b.CheckRow(0)), Up(b.CheckRow(0)), Down(b.CheckRow(0)), Up(b.CheckRow(0)),
                 Down(b.CheckRow(2)), Up(b.CheckRow(2)),
                 // Below the last item, nothing.
                 Down(b.CheckRow(3)), Up(b.CheckRow(3))});
  b.screen.Run(b.dialog);
  EXPECT_EQ(1, b.radio->value());
  // The mask goes 1, 0, 4 and stays 4 after the click on the empty row, which leaves the focus on
  // item 2 as well.
  EXPECT_EQ(4, b.check->value());
  EXPECT_EQ(2, b.check->focusedItem());
  EXPECT_EQ(b.check, b.dialog->current());
}

TEST(Cluster, TransferDataIsOneSixteenBitValueEach) {
  ClusterBench b;
  ASSERT_EQ(2u, b.radio->DataSize());
  ASSERT_EQ(2u, b.check->DataSize());
  // The dialog's record: the input line's 21 bytes, the radio buttons' two, the check
  // boxes' two.
  ASSERT_EQ(25u, b.dialog->DataSize());
  // Offset 21 is odd, so the value is copied out bytewise; reading through a 16-bit pointer there
  // would be misaligned.
  auto field = [](const unsigned char* record, std::size_t at) {
    std::uint16_t v = 0;
    std::memcpy(&v, record + at, sizeof v);
    return v;
  };
  // The first byte is the length of the text and the unused places are zero. The whole record is
  // compared after the round trip, so those must come back as zero too.
  unsigned char in[25] = {4, 'E', 'D', 'D', 'F'};
  const std::uint16_t radio = 1;
  const std::uint16_t checks = 5;
  std::memcpy(in + 21, &radio, sizeof radio);
  std::memcpy(in + 23, &checks, sizeof checks);
  b.dialog->SetData(in);
  EXPECT_EQ(1, b.radio->focusedItem());  // the chosen radio button takes the focus
  unsigned char out[25] = {};
  b.dialog->GetData(out);
  EXPECT_EQ(0, std::memcmp(in, out, sizeof in));

  // What the user changes comes back out.
  b.radio->Select();
  // Up moves the radio buttons from 1 to 0; Alt-C adds the 2 of the middle box to the mask 5,
  // giving 7.
  b.screen.backend.PushKey(kKeyUp);
  b.screen.backend.PushKey(kKeyAltC);
  b.screen.Run(b.dialog);
  b.dialog->GetData(out);
  EXPECT_EQ(0, field(out, 21));
  EXPECT_EQ(7, field(out, 23));
}

// The characters and attributes of one row of a view on the screen.
std::string RowText(const ScreenBuffer& s, Point at, int width) {
  std::string text;
  for (int x = 0; x < width; ++x) text.push_back(static_cast<char>(s.At(at.x + x, at.y).ch));
  return text;
}

TEST(Cluster, TheFocusedItemIsLitAndTheCursorStandsInItsBox) {
  ClusterBench b;
  b.radio->SetValue(1);
  std::uint16_t checks = 2;
  b.check->SetData(&checks);
  b.radio->Select();
  const Point radio = b.radio->MakeGlobal({0, 0});
  const Point check = b.check->MakeGlobal({0, 0});
  b.screen.Run(b.dialog);
  const ScreenBuffer& s = b.screen.backend.presented();
  EXPECT_EQ(" ( ) North       ", RowText(s, radio, 17));
  EXPECT_EQ(" (\x07) South       ", RowText(s, {radio.x, radio.y + 1}, 17));
  EXPECT_EQ(" [ ] Standalone run  ", RowText(s, check, 21));
  EXPECT_EQ(" [X] Soundcheck      ", RowText(s, {check.x, check.y + 1}, 21));
  // Through the dialog: cluster normal is application entry 47, selected 48, shortcut
  // 49 (the same whether lit or not).
  EXPECT_EQ(47, s.At(radio.x, radio.y).attr);
  EXPECT_EQ(49, s.At(radio.x + 5, radio.y).attr);  // N
  EXPECT_EQ(47, s.At(radio.x + 6, radio.y).attr);
  EXPECT_EQ(48, s.At(radio.x, radio.y + 1).attr);
  // Column 16 is the last of the row: the lit colour runs to the edge, past the end of the
  // caption.
  EXPECT_EQ(48, s.At(radio.x + 16, radio.y + 1).attr);
  EXPECT_EQ(49, s.At(radio.x + 5, radio.y + 1).attr);  // S
  EXPECT_EQ(47, s.At(check.x + 1, check.y).attr);      // not focused: no item lit
  EXPECT_EQ(49, s.At(check.x + 6, check.y).attr);      // t
  // Column 2 lies between the round brackets of the chosen item. The macro needs the extra
  // parentheses because of the comma between the braces.
  EXPECT_EQ((Point{radio.x + 2, radio.y + 1}), s.cursor());
  EXPECT_TRUE(s.cursorVisible());
}

TEST(Cluster, ADisabledClusterIsDrawnInTheDisabledColour) {
  ClusterBench b;
  b.check->SetState(kStateDisabled, true);
  const Point check = b.check->MakeGlobal({0, 0});
  b.screen.Run(b.dialog);
  const ScreenBuffer& s = b.screen.backend.presented();
  // Column 6 holds the hot letter t, which also takes the disabled colour instead of 49.
  for (int x = 0; x < 21; ++x) EXPECT_EQ(62, s.At(check.x + x, check.y).attr);
}

TEST(Cluster, SnapshotOfADialogWithRadioButtonsAndCheckBoxes) {
  Screen screen(testsupport::ClassicPalette());
  auto d = std::make_unique<Dialog>(Rect{15, 3, 59, 18}, "Area");
  auto* lat = d->Add(std::make_unique<RadioButtons>(
      Rect{3, 3, 26, 5}, std::vector<std::string>{"~N~orth", "~S~outh"}));
  // A label takes a pointer to its cluster, so the cluster has to be added first.
  d->Add(std::make_unique<Label>(Rect{2, 2, 26, 3}, "ADV-~L~atitude", lat));
  auto* lon = d->Add(std::make_unique<RadioButtons>(Rect{3, 7, 26, 9},
                                                    std::vector<std::string>{"~E~ast", "~W~est"}));
  d->Add(std::make_unique<Label>(Rect{2, 6, 26, 7}, "ADV-Lo~n~gitude", lon));
  auto* misc = d->Add(std::make_unique<CheckBoxes>(
      Rect{3, 11, 26, 13}, std::vector<std::string>{"Standalone ~r~un", "Sound~c~heck"}));
  d->Add(std::make_unique<Label>(Rect{2, 10, 26, 11}, "~M~isc. Settings", misc));
  d->Add(std::make_unique<Button>(Rect{30, 3, 41, 5}, "~O~k", kCmOk, kButtonDefault));
  d->Add(std::make_unique<Button>(Rect{30, 6, 41, 8}, "Cancel", kCmCancel));
  Dialog* dialog = screen.Open(std::move(d));
  // One 16-bit value for each cluster in the order added: North, West, and mask 2 for Soundcheck.
  // The labels and buttons take no part in the record.
  std::uint16_t record[3] = {0, 1, 2};
  dialog->SetData(record);
  lon->Select();
  screen.Run(dialog);
  // The rectangle is separate from the one given to the dialog, so moving or resizing the dialog
  // means changing both. A wanted change of look also needs a new ClusterDialog.snap.
  const SnapshotCheck check =
      CheckSnapshotFile(Snapshot(screen.backend.presented(), Rect{15, 4, 61, 20}),
                        std::string(NUBIS_TUI_SNAPSHOT_DIR) + "/ClusterDialog.snap");
  EXPECT_TRUE(check.matches) << check.message;
}

}  // namespace
}  // namespace nubis::tui
