// The labelled list and the list selection box on a headless screen.

#include "ui/LabelledList.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tui/HeadlessBackend.h"
#include "tui/Snapshot.h"
#include "ui/AppPalettes.h"
#include "ui/MessageBoxes.h"

namespace nubis {
namespace {

using namespace tui;

const std::filesystem::path kSnapshots = NUBIS_UI_SNAPSHOT_DIR;

// Members are built in the order declared and destroyed in reverse, so the backend exists before
// the program that takes it, and the program before the boxes. Reordering them would hand over
// references to unbuilt objects.
struct Screen {
  HeadlessBackend backend;
  Program program{backend};
  MessageBoxes boxes{program};
  Screen() {
    program.SetPalette(kColourPalette);
    program.Init();
  }
};

// Numbers count from 1: with three items, 1 reads items[0] and 3 reads items[2], while 0 or 4
// yields an empty string. The lambda holds its own copy of the vector, so it stays usable after
// the argument is gone.
std::function<std::string(int)> Items(std::vector<std::string> items) {
  return [items](int n) {
    return n >= 1 && n <= static_cast<int>(items.size()) ? items[static_cast<std::size_t>(n - 1)]
                                                          : std::string();
  };
}

TEST(SelectFromListTest, ReturnsTheNumberOfTheChosenItem) {
  const std::vector<std::string> areas = {"ALPS", "CHANNEL", "WORLD"};
  const struct {
    const char* name;
    std::vector<Event> script;
    // Counts from 1 like Items; 0 means the box was cancelled, even if the focus had moved first,
    // as in the Esc case.
    int expected;
  } cases[] = {
      {"Enter on the first", {Event::Key(kKeyEnter)}, 1},
      {"Down, Enter", {Event::Key(kKeyDown), Event::Key(kKeyEnter)}, 2},
      {"End, then the Ok button's letter", {Event::Key(kKeyEnd), Event::Key(AltKeyOf('O'))}, 3},
      {"Esc", {Event::Key(kKeyDown), Event::Key(kKeyEsc)}, 0},
      {"the Cancel button", {Event::Key(AltKeyOf('C'))}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    // The whole script is queued beforehand because SelectFromList returns only once the box has
    // been answered.
    for (const Event& e : c.script) s.backend.PushEvent(e);
    EXPECT_EQ(c.expected,
              s.boxes.SelectFromList("Flight Area Settings", "Choose Area layout", "Area Name",
                                     Items(areas)));
    // Shows that the script's own keys closed the box, not the program ending when events ran out.
    EXPECT_FALSE(s.program.quitting());
  }
}

TEST(SelectFromListTest, LooksLikeAChooserAndTakesADoubleClick) {
  Screen s;
  // The box is 7 + 21 = 28 wide and 14 high, centred: (26, 4) in the desktop. The list
  // starts at (3, 5) inside it: its second item is on screen row 1 + 4 + 5 + 1.
  const Point second{26 + 3 + 2, 1 + 4 + 5 + 1};
  s.backend.PushEvent(Event::Mouse(EventKind::kMouseDown, second, kLeftButton));
  s.backend.PushEvent(Event::Mouse(EventKind::kMouseUp, second, 0));
  // The last argument marks this press as a double click. No key is queued, so the mouse alone has
  // to answer the box.
  s.backend.PushEvent(Event::Mouse(EventKind::kMouseDown, second, kLeftButton, true));
  s.backend.PushEvent(Event::Mouse(EventKind::kMouseUp, second, 0));
  EXPECT_EQ(2, s.boxes.SelectFromList("Flight Area Settings", "Choose Area layout", "Area Name",
                                      Items({"ALPS", "CHANNEL", "WORLD"})));
  const SnapshotCheck check =
      CheckSnapshotFile(Snapshot(s.backend.presented()), kSnapshots / "select-from-list.snap");
  EXPECT_TRUE(check.matches) << check.message;
}

// Enter on an empty list still returns 1, so a nonzero answer does not prove that an item exists.
TEST(SelectFromListTest, AnEmptyListStillAnswers) {
  Screen ok;
  ok.backend.PushKey(kKeyEnter);
  EXPECT_EQ(1, ok.boxes.SelectFromList("t", "Choose", "Name", Items({})));
  Screen cancel;
  cancel.backend.PushKey(kKeyEsc);
  EXPECT_EQ(0, cancel.boxes.SelectFromList("t", "Choose", "Name", Items({})));
}

TEST(LabelledListTest, RefreshReplacesTheListAndActionsCarryTheFocusedText) {
  Screen s;
  auto dialog = std::make_unique<Dialog>(Rect{0, 0, 40, 12}, "Lists");
  // 1005 is the command the list sends when an item is chosen; 1003 is the broadcast that makes it
  // take new items.
  auto* list = dialog->Add(
      std::make_unique<LabelledList>(Rect{2, 2, 20, 10}, "~F~ile:", std::vector<std::string>{"A.OBS", "B.OBS"}, 1005, 1003));
  // Taken before the move, which leaves the unique_ptr null. The desktop then owns the dialog, and
  // with it the list.
  Dialog* d = dialog.get();
  s.program.desktop()->Insert(std::move(dialog));
  d->Select();

  Event down = Event::Key(kKeyDown);
  d->HandleEvent(down);
  EXPECT_EQ("B.OBS", list->listBox()->focusedText);
  // The index exchanged here is 16 bits wide and counts from 0, unlike SelectFromList's answer:
  // B.OBS is 1.
  std::int16_t index = 0;
  list->GetData(&index);
  EXPECT_EQ(1, index);

  std::vector<std::string> fresh = {"X.OBS", "Y.OBS", "Z.OBS"};
  // The broadcast carries only the address of the vector, so it must still exist while the event
  // is handled.
  Event refresh = Event::Broadcast(1003, &fresh);
  d->HandleEvent(refresh);
  EXPECT_EQ(EventKind::kNothing, refresh.kind);
  EXPECT_EQ(3, list->listBox()->range());
  // The focus was on index 1 before the refresh; replacing the items puts it back on the first.
  EXPECT_EQ(0, list->listBox()->focusedIndex);
  EXPECT_EQ("X.OBS", list->listBox()->focusedText);

  // Enter sends the action as a broadcast (it is not OK) with the focused text.
  const std::int16_t third = 2;
  list->SetData(&third);
  Event enter = Event::Key(kKeyEnter);
  d->HandleEvent(enter);
  Event posted;
  // The action is queued rather than delivered within HandleEvent, so it has to be fetched from
  // the program.
  s.program.GetEvent(posted);
  EXPECT_EQ(EventKind::kBroadcast, posted.kind);
  EXPECT_EQ(1005, posted.message.command);
  // The action's pointer leads to a std::string, whereas the refresh carried a vector; the cast
  // must match the command.
  EXPECT_EQ("Z.OBS", *static_cast<std::string*>(posted.message.infoPtr));
}

}  // namespace
}  // namespace nubis
