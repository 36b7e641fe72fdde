// The list viewer and the list box: moving the focus by keys, mouse and scroll bar, the
// one hook every focus change passes, double clicks left for the owner, new lists,
// transfer data, colours, and a dialog with a list as a snapshot.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/tui/ControlsTestSupport.h"
#include "tui/Button.h"
#include "tui/InputLine.h"
#include "tui/Label.h"
#include "tui/ListBox.h"
#include "tui/ScrollBar.h"
#include "tui/Snapshot.h"
#include "tui/StaticText.h"

namespace nubis::tui {
namespace {

using testsupport::Auto;
using testsupport::Down;
using testsupport::Move;
using testsupport::Screen;
using testsupport::Up;

std::vector<std::string> Items(int count) {
  std::vector<std::string> items;
  for (int i = 0; i < count; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "Item %02d", i);
    items.emplace_back(text);
  }
  return items;
}

// A list box that writes down every focus change, as the program's lists that keep the
// focused text do.
class RecordingList : public ListBox {
 public:
  RecordingList(const Rect& bounds, ScrollBar* bar, std::vector<std::string>& log)
      : ListBox(bounds, bar), log_(log) {}
  void FocusItem(int index) override {
    ListBox::FocusItem(index);
    log_.push_back(GetText(focused(), 255));
  }

 private:
  std::vector<std::string>& log_;
};

// A group around a list and its bar, as the program's labelled lists are: it acts on
// the double clicks that come back from its views.
class DoubleClickOwner : public Group {
 public:
  DoubleClickOwner(const Rect& bounds, std::vector<std::string>& log) : Group(bounds), log_(log) {
    options |= kOptSelectable | kOptFirstClick;
  }
  void HandleEvent(Event& event) override {
    Group::HandleEvent(event);
    if (event.kind == EventKind::kMouseDown) {
      log_.push_back(std::string(event.mouse.doubleClick ? "double click on " : "click on ") +
                     list->GetText(list->focused(), 255));
      event.Clear();
    }
  }
  ListBox* list = nullptr;

 private:
  std::vector<std::string>& log_;
};

// A dialog with an input line and, below it, a list of 20 items five rows high with its
// bar.
struct ListBench {
  explicit ListBench(int count = 20) {
    auto d = std::make_unique<Dialog>(Rect{10, 2, 40, 14}, "List");
    input = d->Add(std::make_unique<InputLine>(Rect{2, 2, 20, 3}, 20));
    auto bar = std::make_unique<ScrollBar>(Rect{16, 4, 17, 9});
    list = d->Add(std::make_unique<RecordingList>(Rect{2, 4, 16, 9}, bar.get(), focusLog));
    this->bar = d->Add(std::move(bar));
    list->NewList(Items(count));
    focusLog.clear();
    dialog = screen.Open(std::move(d));
  }
  // On the screen while the dialog is open.
  Point ListRow(int row) const { return list->MakeGlobal({3, row}); }
  Point BarRow(int row) const { return bar->MakeGlobal({0, row}); }

  Screen screen;
  std::vector<std::string> focusLog;
  Dialog* dialog = nullptr;
  InputLine* input = nullptr;
  ListBox* list = nullptr;
  ScrollBar* bar = nullptr;
};

TEST(ListViewer, KeysMoveTheFocusAndScrollAndTheBarFollows) {
  ListBench b;
  b.list->Select();
  // Twenty items, five rows: Home and End stay on the page, PgUp and PgDn move five,
  // the Ctrl- keys go to the ends, and the list scrolls only as far as the focus needs.
  const struct {
    std::uint16_t key;
    int focused, top;
  } steps[] = {
      {kKeyEnd, 4, 0},        {kKeyDown, 5, 1},     {kKeyHome, 1, 1},   {kKeyPgDn, 6, 2},
      {kKeyPgDn, 11, 7},      {kKeyUp, 10, 7},      {kKeyPgUp, 5, 5},   {kKeyEnd, 9, 5},
      {kKeyCtrlPgDn, 19, 15}, {kKeyPgDn, 19, 15},   {kKeyDown, 19, 15}, {kKeyHome, 15, 15},
      {kKeyPgUp, 10, 10},     {kKeyCtrlPgUp, 0, 0}, {kKeyUp, 0, 0},     {kKeyPgDn, 5, 1},
  };
  int step = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE("step " + std::to_string(step++) + ": " + Describe(Event::Key(s.key)));
    Event key = Event::Key(s.key);
    b.dialog->HandleEvent(key);
    EXPECT_EQ(EventKind::kNothing, key.kind);
    EXPECT_EQ(s.focused, b.list->focused());
    EXPECT_EQ(s.top, b.list->topItem());
    EXPECT_EQ(s.focused, b.bar->value());
    EXPECT_EQ(19, b.bar->maxValue());
  }
  // What the list does not know goes on to its owner.
  Event enter = Event::Key(kKeyEnter);
  b.list->HandleEvent(enter);
  EXPECT_EQ(EventKind::kKeyDown, enter.kind);
}

TEST(ListViewer, TheListFollowsItsScrollBarAndAClickOnTheBarFocusesTheList) {
  ListBench b;
  ASSERT_EQ(b.input, b.dialog->current());
  // Three steps down by the arrow, a page down on the track, then the thumb to the end.
  const Point arrow = b.BarRow(4);
  b.screen.Push({Down(arrow), Up(arrow), Down(arrow), Up(arrow), Down(arrow), Up(arrow)});
  b.screen.Push({Down(b.BarRow(3)), Up(b.BarRow(3))});
  b.screen.Push({Down(b.BarRow(2)), Move(b.BarRow(3)), Up(b.BarRow(3))});
  b.screen.Run(b.dialog);
  EXPECT_EQ((std::vector<std::string>{"Item 01", "Item 02", "Item 03", "Item 08", "Item 19"}),
            b.focusLog);
  EXPECT_EQ(19, b.list->focused());
  EXPECT_EQ(15, b.list->topItem());
  EXPECT_EQ(b.list, b.dialog->current());
}

TEST(ListViewer, AClickFocusesTheItemAndDraggingTakesTheFocusAlong) {
  ListBench b;
  const Point below = {b.ListRow(4).x, b.ListRow(4).y + 2};
  b.screen.Push({Down(b.ListRow(2)),
                 // Dragged down inside the list, then held below it: each event scrolls
                 // one item further.
                 Move(b.ListRow(3)), Move(below), Auto(below), Auto(below),
                 // Back inside, the item under the mouse.
                 Move(b.ListRow(1)), Up(b.ListRow(1)),
                 // A new click, dragged below the list and let go there.
                 Down(b.ListRow(2)), Move(below), Up(below)});
  b.screen.Run(b.dialog);
  EXPECT_EQ((std::vector<std::string>{"Item 02", "Item 03", "Item 04", "Item 05", "Item 06",
                                      "Item 03", "Item 04", "Item 05"}),
            b.focusLog);
  EXPECT_EQ(b.list, b.dialog->current());  // the first click also selected the list
  EXPECT_EQ(5, b.list->focused());
  EXPECT_EQ(2, b.list->topItem());
  EXPECT_FALSE(b.list->HasMouseCapture());
}

TEST(ListViewer, ADoubleClickIsLeftForTheOwnerWithItsItemFocused) {
  Screen screen;
  std::vector<std::string> log;
  auto d = std::make_unique<Dialog>(Rect{10, 2, 40, 14}, "Double");
  d->Add(std::make_unique<InputLine>(Rect{2, 2, 20, 3}, 20));
  auto owner = std::make_unique<DoubleClickOwner>(Rect{2, 4, 20, 10}, log);
  auto bar = std::make_unique<ScrollBar>(Rect{17, 0, 18, 6});
  owner->list = owner->Add(std::make_unique<ListBox>(Rect{0, 0, 17, 6}, bar.get()));
  owner->Add(std::move(bar));
  owner->list->NewList(Items(10));
  DoubleClickOwner* group = d->Add(std::move(owner));
  Dialog* dialog = screen.Open(std::move(d));
  auto row = [&](int r) { return group->list->MakeGlobal({2, r}); };
  screen.Push({// A double click on an item that is not focused: the first click focuses it
               // (and the owner sees nothing of it), the second comes to the owner.
               Down(row(3)), Up(row(3)), Down(row(3), true), Up(row(3)),
               // A second down that lands on another item focuses that one first.
               Down(row(1)), Up(row(1)), Down(row(2), true), Up(row(2)),
               // On the scroll bar a double click is the bar's.
               Down(group->list->vScrollBar()->MakeGlobal({0, 5}), true),
               Up(group->list->vScrollBar()->MakeGlobal({0, 5}))});
  screen.Run(dialog);
  EXPECT_EQ((std::vector<std::string>{"double click on Item 03", "double click on Item 02"}), log);
  EXPECT_EQ(3, group->list->focused());
}

TEST(ListViewer, EveryChangeOfTheFocusPassesTheHook) {
  ListBench b;
  b.list->Select();
  Event key = Event::Key(kKeyDown);
  b.dialog->HandleEvent(key);
  const std::uint16_t index = 7;
  b.list->SetData(&index);
  b.bar->SetValue(12);
  b.list->NewList({"alpha", "beta"});
  b.screen.Push({Down(b.ListRow(1)), Up(b.ListRow(1))});
  b.screen.Run(b.dialog);
  EXPECT_EQ((std::vector<std::string>{"Item 01", "Item 07", "Item 12", "alpha", "beta"}),
            b.focusLog);
}

TEST(ListBox, NewListReplacesTheItemsAndFocusesTheFirst) {
  ListBench b;
  b.list->Select();
  Event end = Event::Key(kKeyCtrlPgDn);
  b.dialog->HandleEvent(end);
  ASSERT_EQ(15, b.list->topItem());
  b.list->NewList(Items(3));
  EXPECT_EQ(3, b.list->range());
  EXPECT_EQ(0, b.list->focused());
  EXPECT_EQ(0, b.list->topItem());
  EXPECT_EQ(0, b.bar->value());
  EXPECT_EQ(2, b.bar->maxValue());
  b.list->NewList({});
  EXPECT_EQ(0, b.list->range());
  EXPECT_EQ(0, b.bar->maxValue());
  EXPECT_EQ((std::vector<std::string>{"Item 19", "Item 00", ""}), b.focusLog);
  // Keys on an empty list change nothing.
  Event down = Event::Key(kKeyDown);
  b.dialog->HandleEvent(down);
  EXPECT_EQ(0, b.list->focused());
}

TEST(ListBox, TransferDataIsTheFocusedIndex) {
  ListBench b;
  ASSERT_EQ(sizeof(std::uint16_t), b.list->DataSize());
  const struct {
    std::uint16_t in, out;
    int top;
  } cases[] = {{7, 7, 3}, {0, 0, 0}, {19, 19, 15}, {300, 19, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    b.list->SetData(&c.in);
    std::uint16_t out = 0xFFFF;
    b.list->GetData(&out);
    EXPECT_EQ(c.out, out);
    EXPECT_EQ(c.top, b.list->topItem());
  }
  // Within a dialog's record, after the input line's.
  std::vector<unsigned char> record(b.dialog->DataSize());
  ASSERT_EQ(21u + 2u, record.size());
  b.dialog->GetData(record.data());
  std::uint16_t index = 0;
  std::memcpy(&index, record.data() + 21, sizeof index);
  EXPECT_EQ(19, index);
}

// The text and attributes of one row of a view on the screen, from its column 0.
std::string RowText(const ScreenBuffer& s, Point at, int width) {
  std::string text;
  for (int x = 0; x < width; ++x) text.push_back(static_cast<char>(s.At(at.x + x, at.y).ch));
  return text;
}

TEST(ListViewer, TheFocusedItemIsLitWhileTheListHasTheFocus) {
  // Through the dialog: list normal is application entry 57, focused 58, selected 59.
  const struct {
    bool listFocused;
    std::uint8_t focusedAttr;
  } cases[] = {{true, 58}, {false, 59}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listFocused);
    ListBench b;
    std::vector<std::string> items = Items(20);
    items[3] = "A text much wider than the list";
    b.list->NewList(items);
    if (c.listFocused) b.list->Select();
    b.list->FocusItem(3);
    const Point origin = b.list->MakeGlobal({0, 0});
    b.screen.Run(b.dialog);
    const ScreenBuffer& s = b.screen.backend.presented();
    EXPECT_EQ(" Item 00      ", RowText(s, origin, 14));
    EXPECT_EQ(" A text much ~", RowText(s, {origin.x, origin.y + 3}, 14));  // cut, marked
    for (int x = 0; x < 14; ++x) {
      EXPECT_EQ(57, s.At(origin.x + x, origin.y).attr);
      EXPECT_EQ(c.focusedAttr, s.At(origin.x + x, origin.y + 3).attr);
    }
  }
}

TEST(ListViewer, AnEmptyListSaysSo) {
  ListBench b(0);
  const Point origin = b.list->MakeGlobal({0, 0});
  b.screen.Run(b.dialog);
  EXPECT_EQ(" <empty>      ", RowText(b.screen.backend.presented(), origin, 14));
  EXPECT_EQ("              ", RowText(b.screen.backend.presented(), {origin.x, origin.y + 1}, 14));
}

TEST(ListViewer, ATextCutToItsColumnEndsWithAMark) {
  // Fourteen columns, one of them the indent: thirteen for the text.
  const std::vector<std::string> texts = {"short.obs", "exactly13.obs", "metar.json.OBS",
                                          "a-very-long-name-indeed.txt"};
  const std::vector<std::string> shown = {" short.obs    ", " exactly13.obs", " metar.json.O~",
                                          " a-very-long-~"};
  ListBench b(0);
  b.list->NewList(texts);
  const Point origin = b.list->MakeGlobal({0, 0});
  b.screen.Run(b.dialog);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(shown[i], RowText(b.screen.backend.presented(),
                                {origin.x, origin.y + static_cast<int>(i)}, 14));
    // Only the drawing is cut: the item is whole.
    EXPECT_EQ(texts[i], b.list->GetText(static_cast<int>(i), 255));
  }
}

TEST(ListBox, SnapshotOfADialogWithAListAndItsScrollBar) {
  Screen screen(testsupport::ClassicPalette());
  auto d = std::make_unique<Dialog>(Rect{20, 4, 56, 18}, "Choose Area layout");
  d->Add(std::make_unique<StaticText>(Rect{1, 2, 35, 3},
                                      "\x03"
                                      "Flight Area Settings"));
  auto bar = std::make_unique<ScrollBar>(Rect{20, 4, 21, 12});
  auto* list = d->Add(std::make_unique<ListBox>(Rect{3, 4, 20, 12}, bar.get()));
  d->Add(std::move(bar));
  d->Add(std::make_unique<Label>(Rect{2, 3, 20, 4}, "~A~rea Name", list));
  d->Add(std::make_unique<Button>(Rect{23, 5, 33, 7}, "~O~k", kCmOk, kButtonDefault));
  d->Add(std::make_unique<Button>(Rect{23, 8, 33, 10}, "~C~ancel", kCmCancel));
  list->NewList({"ALPS", "ANDES", "ATLANTIC", "BALTIC", "CARIBBEAN", "EUROPE", "GREENLAND",
                 "HIMALAYA", "ICELAND", "MEDITERRANEAN", "NORTH SEA", "PACIFIC"});
  Dialog* dialog = screen.Open(std::move(d));
  list->Select();
  screen.backend.PushKey(kKeyPgDn);
  screen.backend.PushKey(kKeyDown);
  screen.Run(dialog);
  ASSERT_EQ(9, list->focused());
  const SnapshotCheck check =
      CheckSnapshotFile(Snapshot(screen.backend.presented(), Rect{20, 5, 58, 20}),
                        std::string(NUBIS_TUI_SNAPSHOT_DIR) + "/ListBoxDialog.snap");
  EXPECT_TRUE(check.matches) << check.message;
}

}  // namespace
}  // namespace nubis::tui
