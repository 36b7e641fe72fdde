// The menu bar, its drop-downs and the status line on a headless screen, with the menus
// and status keys of NUBIS: what commands come out of keys and clicks on the main
// screen, with a menu open and with a dialog open; disabled entries; help contexts;
// and how it all looks.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tui/ControlsTestSupport.h"
#include "tui/Dialog.h"
#include "tui/HeadlessBackend.h"
#include "tui/MenuBar.h"
#include "tui/MenuBox.h"
#include "tui/Program.h"
#include "tui/Snapshot.h"
#include "tui/StatusLine.h"

namespace nubis::tui {
namespace {

using testsupport::ClassicPalette;
using testsupport::Down;
using testsupport::Move;
using testsupport::NumberedPalette;
using testsupport::Up;

constexpr std::uint16_t kCmSelectObsItem = 102;
constexpr std::uint16_t kCmWeatherArea = 106;
constexpr std::uint16_t kCmEnvironment = 108;
constexpr std::uint16_t kCmSelectObsKey = 112;
constexpr std::uint16_t kCmInsertModule = 113;
constexpr std::uint16_t kCmRun = 114;

MenuItem Item(std::string text, std::string keyText, std::uint16_t keyCode, std::uint16_t command,
              std::uint16_t helpContext) {
  MenuItem item;
  item.text = std::move(text);
  item.keyText = std::move(keyText);
  item.keyCode = keyCode;
  item.command = command;
  item.helpContext = helpContext;
  return item;
}

MenuItem Entry(std::string text, std::uint16_t helpContext, std::vector<MenuItem> items) {
  MenuItem entry = Item(std::move(text), "", kKeyNone, 0, helpContext);
  entry.subMenu.items = std::move(items);
  if (!entry.subMenu.items.empty()) entry.subMenu.defaultItem = 0;
  return entry;
}

// The program's menus, with the help contexts it gives them.
Menu NubisMenu() {
  Menu bar;
  bar.items.push_back(Entry("~F~iles", 1,
                            {Item("Select Obs File", "F3", kKeyF3, kCmSelectObsItem, 2), MenuItem{},
                             Item("E~x~it", "Alt-X", kKeyAltX, kCmQuit, 4)}));
  bar.items.push_back(
      Entry("~A~rea Settings", 5, {Item("Weather-Area", "", kKeyNone, kCmWeatherArea, 6)}));
  bar.items.push_back(
      Entry("~O~ptions", 7, {Item("E~n~vironment", "Alt-N", kKeyAltN, kCmEnvironment, 8)}));
  bar.items.push_back(Entry("  NUBIS 0.6 Weather", 9, {}));
  return bar;
}

StatusDef Status(std::uint16_t minContext, std::uint16_t maxContext, std::vector<StatusKey> keys) {
  StatusDef def;
  def.minContext = minContext;
  def.maxContext = maxContext;
  def.keys = std::move(keys);
  return def;
}

std::vector<StatusDef> NubisStatus() {
  return {Status(0, 65000,
                 {{"~ALT-X~ Exit", kKeyAltX, kCmQuit},
                  {"~F1~ Help", kKeyF1, kCmHelp},
                  {"~F3~ Select Obs", kKeyF3, kCmSelectObsKey},
                  {"~F4~ Insert Module", kKeyF4, kCmInsertModule},
                  {"~F9~ Run", kKeyF9, kCmRun}})};
}

// A program built as NUBIS builds its screen, that notes what reaches it: the commands
// its own handler gets, the help context at each help command (which its fetch takes,
// as the program's does), and the state in which the script left it.
class MenuProgram : public Program {
 public:
  MenuProgram(HeadlessBackend& backend, std::vector<StatusDef> status)
      : Program(backend), headless_(backend), status_(std::move(status)) {}

  MenuBar* bar() const { return static_cast<MenuBar*>(menuBar()); }

  std::vector<std::uint16_t> commands;
  std::vector<std::uint16_t> helpContexts;
  bool helpOpensAWindow = false;
  // The screen the user saw at each fetch of an event.
  std::vector<ScreenBuffer> screens;
  // When the script ran out: the screen, whether the menu was open, the help context.
  bool idle = false;
  ScreenBuffer screenAtRest;
  bool openAtRest = false;
  std::uint16_t contextAtRest = 0;

  void GetEvent(Event& event) override {
    screens.push_back(headless_.presented());
    Program::GetEvent(event);
    if (event.kind == EventKind::kCommand && event.message.command == kCmHelp) {
      helpContexts.push_back(CurrentHelpContext(*this));
      event.Clear();
      if (helpOpensAWindow) {
        // As the help window does: a modal run inside the fetch.
        Dialog help({10, 5, 50, 15}, "Help");
        ExecView(&help);
      }
    }
  }
  void HandleEvent(Event& event) override {
    if (event.kind == EventKind::kCommand) commands.push_back(event.message.command);
    Program::HandleEvent(event);
  }

 protected:
  std::unique_ptr<View> InitMenuBar(const Rect& screen) override {
    return std::make_unique<MenuBar>(Rect{screen.left, screen.top, screen.right, screen.top + 1},
                                     NubisMenu());
  }
  std::unique_ptr<View> InitStatusLine(const Rect& screen) override {
    if (status_.empty()) return nullptr;
    return std::make_unique<StatusLine>(
        Rect{screen.left, screen.bottom - 1, screen.right, screen.bottom}, status_);
  }
  void Idle() override {
    if (idle) return;
    idle = true;
    screenAtRest = headless_.presented();
    openAtRest = bar()->IsOpen();
    contextAtRest = CurrentHelpContext(*this);
  }

 private:
  HeadlessBackend& headless_;
  std::vector<StatusDef> status_;
};

struct MenuScreen {
  explicit MenuScreen(const std::string& palette = NumberedPalette(),
                      std::vector<StatusDef> status = NubisStatus())
      : program(backend, std::move(status)) {
    program.SetPalette(palette);
    program.Init();
    program.DisableCommand(kCmInsertModule);
    program.Redraw();
  }
  void Keys(const std::vector<std::uint16_t>& keys) {
    for (std::uint16_t k : keys) backend.PushKey(k);
  }
  void Push(const std::vector<Event>& events) {
    for (const Event& e : events) backend.PushEvent(e);
  }
  // Runs the program's loop until the script is used up.
  void Run() { program.Run(); }

  HeadlessBackend backend{{80, 25}};
  MenuProgram program;
};

// Where a text stands on a screen; (-1, -1) when it is not there.
Point Find(const ScreenBuffer& screen, std::string_view text) {
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x + static_cast<int>(text.size()) <= screen.width(); ++x) {
      bool match = true;
      for (std::size_t i = 0; i < text.size() && match; ++i) {
        match = screen.At(x + static_cast<int>(i), y).ch == static_cast<std::uint8_t>(text[i]);
      }
      if (match) return {x, y};
    }
  }
  return {-1, -1};
}

std::string Row(const ScreenBuffer& screen, int y, int from, int to) {
  std::string s;
  for (int x = from; x < to; ++x) s.push_back(static_cast<char>(screen.At(x, y).ch));
  return s;
}

// Where a text of a drop-down stands once the script has opened it.
Point FindAfter(const std::vector<Event>& script, std::string_view text) {
  MenuScreen s;
  s.Push(script);
  s.Run();
  return Find(s.program.screenAtRest, text);
}

// The highlight's moves over a drop-down: separators are passed over, the ends go round.
TEST(MenuData, HighlightMovesPassSeparators) {
  const MenuItem line;
  const MenuItem a = Item("~A~lpha", "", kKeyNone, 100, 0);
  const MenuItem b = Item("b~r~avo", "F5", kKeyF5, 101, 0);
  const struct {
    const char* name;
    Menu menu;
    int initial;
    int nextFromInitial;
    int previousFromInitial;
  } cases[] = {
      {"default first", {{a, line, b}, 0}, 0, 2, 2},
      {"default a separator", {{line, a, b}, 0}, 1, 2, 2},
      {"default the last", {{a, line, b}, 2}, 2, 0, 0},
      {"no default", {{line, b, a}, -1}, 1, 2, 2},
      {"one item", {{a}, 0}, 0, 0, 0},
      {"only separators", {{line, line}, 0}, -1, -1, -1},
      {"empty", {{}, -1}, -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int initial = InitialItem(c.menu);
    EXPECT_EQ(c.initial, initial);
    if (initial < 0) continue;
    EXPECT_EQ(c.nextFromInitial, NextItem(c.menu, initial, 1));
    EXPECT_EQ(c.previousFromInitial, NextItem(c.menu, initial, -1));
  }
  const Menu menu{{a, line, b}, 0};
  EXPECT_EQ(2, FindHotLetter(menu, 'r'));
  EXPECT_EQ(0, FindHotLetter(menu, 'A'));
  EXPECT_EQ(-1, FindHotLetter(menu, 'b'));  // "bravo" has R marked, not B
  Menu bar;
  bar.items.push_back(Entry("~X~", 0, {a, line, b}));
  EXPECT_EQ(101, FindHotKey(bar, kKeyF5)->command);
  EXPECT_EQ(nullptr, FindHotKey(bar, kKeyNone));  // items without a hot key
}

// A drop-down is as wide as its widest line needs, and moves left to stay on the screen.
TEST(MenuData, DropDownBoundsStayOnTheScreen) {
  const Menu menu = NubisMenu().items[0].subMenu;
  const Rect screen{0, 0, 80, 25};
  const int width = 15 + 3 + 2 + 4;  // text, gap, key text; blanks and frame
  EXPECT_EQ((Rect{1, 1, 1 + width, 6}), MenuBox::BoundsFor(menu, {1, 1}, screen));
  EXPECT_EQ((Rect{80 - width, 1, 80, 6}), MenuBox::BoundsFor(menu, {70, 1}, screen));
  EXPECT_EQ((Rect{0, 1, width, 6}), MenuBox::BoundsFor(menu, {5, 1}, Rect{0, 0, 20, 25}));
}

// Key scripts on the main screen: the commands the program gets, whether the menu is
// still open when the script ends and the help context then.
TEST(MenuKeys, ScriptsPostTheCommandsOfTheItemsChosen) {
  const struct {
    const char* name;
    std::vector<std::uint16_t> keys;
    std::vector<std::uint16_t> commands;
    bool open;
    std::uint16_t context;
  } cases[] = {
      {"F10 lights the first entry", {kKeyF10}, {}, true, 1},
      {"F10 Down Enter", {kKeyF10, kKeyDown, kKeyEnter}, {kCmSelectObsItem}, false, 0},
      {"F10 Right Down Enter",
       {kKeyF10, kKeyRight, kKeyDown, kKeyEnter},
       {kCmWeatherArea},
       false,
       0},
      {"Enter opens from the bar", {kKeyF10, kKeyRight, kKeyRight, kKeyEnter}, {}, true, 8},
      {"F10 Down Down skips the line",
       {kKeyF10, kKeyDown, kKeyDown, kKeyEnter},
       {kCmQuit},
       false,
       0},
      {"Left goes round to the title", {kKeyF10, kKeyLeft}, {}, true, 9},
      {"the title opens nothing", {kKeyF10, kKeyLeft, kKeyDown, kKeyEnter}, {}, true, 9},
      {"Left Left", {kKeyF10, kKeyLeft, kKeyLeft, kKeyDown}, {}, true, 8},
      {"Alt-A opens Area Settings", {kKeyAltA}, {}, true, 6},
      {"Alt-A Enter", {kKeyAltA, kKeyEnter}, {kCmWeatherArea}, false, 0},
      {"Alt-O and the hot letter", {kKeyAltO, KeyOfChar('n')}, {kCmEnvironment}, false, 0},
      {"hot letter in upper case", {kKeyAltF, KeyOfChar('X')}, {kCmQuit}, false, 0},
      {"a letter no item has", {kKeyAltF, KeyOfChar('q')}, {}, true, 2},
      {"a plain letter of the bar", {kKeyAltF, KeyOfChar('a')}, {}, true, 2},
      {"a plain letter from the bar", {kKeyF10, KeyOfChar('o')}, {}, true, 8},
      {"Up goes round", {kKeyAltF, kKeyUp}, {}, true, 4},
      {"Right opens the neighbour", {kKeyAltF, kKeyRight}, {}, true, 6},
      {"Alt letters switch menus", {kKeyAltF, kKeyAltO}, {}, true, 8},
      {"a hot key in an open menu", {kKeyAltA, kKeyAltN}, {kCmEnvironment}, false, 0},
      {"Esc leaves the bar lit", {kKeyAltF, kKeyEsc}, {}, true, 1},
      {"after Esc Down opens again",
       {kKeyAltF, kKeyEsc, kKeyDown, kKeyEnter},
       {kCmSelectObsItem},
       false,
       0},
      {"Esc Esc closes", {kKeyAltF, kKeyEsc, kKeyEsc}, {}, false, 0},
      {"closed, Down Enter do nothing",
       {kKeyAltF, kKeyEsc, kKeyEsc, kKeyDown, kKeyEnter},
       {},
       false,
       0},
      {"Esc on the bar after F10", {kKeyF10, kKeyEsc}, {}, false, 0},
      {"Alt-N from the main screen", {kKeyAltN}, {kCmEnvironment}, false, 0},
      {"plain letters do not open it", {KeyOfChar('f'), KeyOfChar('a')}, {}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuScreen s;
    s.Keys(c.keys);
    s.Run();
    EXPECT_EQ(c.commands, s.program.commands);
    EXPECT_EQ(c.open, s.program.openAtRest);
    EXPECT_EQ(c.context, s.program.contextAtRest);
    // The box goes with the menu: nothing of it is left in the program.
    EXPECT_FALSE(s.program.bar()->IsOpen());
    for (const auto& child : s.program.children()) {
      EXPECT_EQ(nullptr, dynamic_cast<MenuBox*>(child.get()));
    }
  }
}

TEST(MenuKeys, HelpAsksForTheContextOfWhatIsLit) {
  const struct {
    const char* name;
    std::vector<std::uint16_t> keys;
    std::vector<std::uint16_t> contexts;
  } cases[] = {
      {"main screen", {kKeyF1}, {0}},
      {"bar entry", {kKeyF10, kKeyRight, kKeyF1}, {5}},
      {"item", {kKeyAltF, kKeyDown, kKeyF1}, {4}},
      {"title entry", {kKeyF10, kKeyLeft, kKeyF1}, {9}},
      {"the menu stays open for more help", {kKeyAltO, kKeyF1, kKeyLeft, kKeyF1}, {8, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuScreen s;
    s.Keys(c.keys);
    s.Run();
    EXPECT_EQ(c.contexts, s.program.helpContexts);
    EXPECT_TRUE(s.program.commands.empty());
  }
}

// Help over an open menu runs its window inside the fetch; the menu waits beneath it,
// and when the program is told to end there, the menu goes too.
TEST(MenuKeys, HelpWindowOverAnOpenMenu) {
  const struct {
    const char* name;
    std::vector<std::uint16_t> keys;
    std::vector<std::uint16_t> commands;
    bool open;  // when the script ran out, maybe in the help window over the menu
    std::uint16_t context;
  } cases[] = {
      {"Esc closes help, the menu goes on", {kKeyAltF, kKeyDown, kKeyF1, kKeyEsc}, {}, true, 4},
      {"then Enter chooses", {kKeyAltF, kKeyF1, kKeyEsc, kKeyEnter}, {kCmSelectObsItem}, false, 0},
      {"the end comes in the help window", {kKeyAltF, kKeyF1}, {}, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuScreen s;
    s.program.helpOpensAWindow = true;
    s.Keys(c.keys);
    s.Run();
    EXPECT_EQ(c.commands, s.program.commands);
    EXPECT_EQ(c.open, s.program.openAtRest);
    EXPECT_EQ(c.context, s.program.contextAtRest);
    // Whatever happened, the menu is put away at the end.
    EXPECT_FALSE(s.program.bar()->IsOpen());
    for (const auto& child : s.program.children()) {
      EXPECT_EQ(nullptr, dynamic_cast<MenuBox*>(child.get()));
    }
  }
}

// Without a status line the items' own hot keys are what the keys do; with it, the
// status line takes its keys first.
TEST(MenuKeys, HotKeysOfItemsWorkFromTheMainScreen) {
  const struct {
    const char* name;
    bool statusLine;
    std::uint16_t key;
    std::vector<std::uint16_t> commands;
  } cases[] = {
      {"F3 item", false, kKeyF3, {kCmSelectObsItem}},
      {"Alt-X item", false, kKeyAltX, {kCmQuit}},
      {"Alt-N item", false, kKeyAltN, {kCmEnvironment}},
      {"F3 status key first", true, kKeyF3, {kCmSelectObsKey}},
      {"F9 has no item", false, kKeyF9, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuScreen s(NumberedPalette(), c.statusLine ? NubisStatus() : std::vector<StatusDef>{});
    s.Keys({c.key});
    s.Run();
    EXPECT_EQ(c.commands, s.program.commands);
  }
}

// An item is disabled by its command (the program's command set) or by its own flag:
// either way it is greyed, its hot key and hot letter do nothing, and Enter on it does
// nothing but leaves the menu open.
TEST(MenuDisabled, ADisabledItemIsGreyedAndDoesNothing) {
  for (const bool byFlag : {false, true}) {
    SCOPED_TRACE(byFlag ? "own flag" : "command set");
    const auto disable = [byFlag](MenuScreen& s) {
      if (byFlag) {
        s.program.bar()->menu().items[0].subMenu.items[2].disabled = true;
      } else {
        s.program.DisableCommand(kCmQuit);
      }
    };
    MenuScreen hot(NumberedPalette(), {});
    disable(hot);
    hot.Keys({kKeyAltX, kKeyAltF, KeyOfChar('x'), kKeyUp, kKeyEnter});
    hot.Run();
    EXPECT_TRUE(hot.program.commands.empty());
    EXPECT_TRUE(hot.program.openAtRest);
    EXPECT_EQ(4, hot.program.contextAtRest);  // Up went round to Exit and stays there

    // Lit and greyed: selected disabled (entry 6); the other item normal.
    const ScreenBuffer& lit = hot.program.screenAtRest;
    const Point exit = Find(lit, "Exit");
    ASSERT_GE(exit.x, 0);
    EXPECT_EQ(6, lit.At(exit.x, exit.y).attr);
    EXPECT_EQ(6, lit.At(exit.x + 1, exit.y).attr);  // the hot letter greyed too
    EXPECT_EQ(2, lit.At(Find(lit, "Select").x, Find(lit, "Select").y).attr);

    // Not lit: disabled (entry 3).
    MenuScreen other(NumberedPalette(), {});
    disable(other);
    other.Keys({kKeyAltF});
    other.Run();
    const ScreenBuffer& greyed = other.program.screenAtRest;
    EXPECT_EQ(3, greyed.At(Find(greyed, "Exit").x + 1, Find(greyed, "Exit").y).attr);
    EXPECT_EQ(5, greyed.At(Find(greyed, "Select").x, Find(greyed, "Select").y).attr);
  }
}

// A bar entry disabled by its flag is greyed, hot letter and all, and opens nothing.
TEST(MenuDisabled, ADisabledEntryIsGreyedAndOpensNothing) {
  const std::vector<std::vector<std::uint16_t>> scripts = {
      {kKeyAltA}, {kKeyF10, kKeyRight, kKeyDown}, {kKeyF10, kKeyRight, kKeyEnter, kKeyEnter}};
  for (const auto& keys : scripts) {
    SCOPED_TRACE(keys.size());
    MenuScreen s;
    s.program.bar()->menu().items[1].disabled = true;
    s.program.Redraw();
    const Point area = Find(s.backend.presented(), "Area");
    EXPECT_EQ(3, s.backend.presented().At(area.x, 0).attr);  // greyed, hot letter and all
    EXPECT_EQ(3, s.backend.presented().At(area.x + 1, 0).attr);
    s.Keys(keys);
    s.Run();
    const ScreenBuffer& b = s.program.screenAtRest;
    EXPECT_EQ(-1, Find(b, "Weather-Area").x);
    EXPECT_TRUE(s.program.commands.empty());
    EXPECT_TRUE(s.program.openAtRest);
    EXPECT_EQ(5, s.program.contextAtRest);
    EXPECT_EQ(6, b.At(area.x, 0).attr);  // lit and greyed
    EXPECT_EQ(6, b.At(area.x + 1, 0).attr);
  }
}

TEST(MenuDrawing, TheBarShowsHotLettersAndTheLitEntry) {
  MenuScreen s;
  s.Keys({kKeyF10, kKeyRight});
  s.Run();
  const ScreenBuffer& b = s.program.screenAtRest;
  EXPECT_EQ("  Files  Area Settings  Options    NUBIS 0.6 Weather   ", Row(b, 0, 0, 55));
  const Point files = Find(b, "Files");
  const Point area = Find(b, "Area");
  EXPECT_EQ(4, b.At(files.x, 0).attr);      // hot letter
  EXPECT_EQ(2, b.At(files.x + 1, 0).attr);  // normal
  EXPECT_EQ(5, b.At(area.x - 1, 0).attr);   // the lit entry with its blanks
  EXPECT_EQ(7, b.At(area.x, 0).attr);       // its hot letter
  EXPECT_EQ(5, b.At(area.x + 13, 0).attr);
  EXPECT_EQ(2, b.At(area.x + 14, 0).attr);  // the bar beyond it
  // F10 opens no drop-down; Right on the bar keeps it so.
  EXPECT_EQ(Find(b, "Weather-Area").x, -1);
}

TEST(MenuDrawing, TheDropDownSitsBelowItsEntryWithKeyTextsAtTheRight) {
  MenuScreen s;
  s.Keys({kKeyAltF});
  s.Run();
  const ScreenBuffer& b = s.program.screenAtRest;
  const Point files = Find(b, "Files");
  const int left = files.x - 1;  // the box starts under the entry's first blank
  const Point select = Find(b, "Select Obs File");
  const Point f3 = Find(b, "F3");
  const Point altX = Find(b, "Alt-X");
  EXPECT_EQ(0xDA, b.At(left, 1).ch);
  EXPECT_EQ((Point{left + 2, 2}), select);
  EXPECT_EQ(altX.x + 5, f3.x + 2);  // right-aligned
  EXPECT_EQ(0xB3, b.At(altX.x + 6, altX.y).ch);
  EXPECT_EQ(0xC3, b.At(left, 3).ch);  // the separator joins the frame
  EXPECT_EQ(0xB4, b.At(altX.x + 6, 3).ch);
  // The widest line sets the width: the text, three blanks, the key text.
  EXPECT_EQ(f3.x, select.x + 15 + 3);
}

// The mouse: a click on an entry opens it, a click on an item chooses it, a drag from
// the bar to an item and letting go chooses it, a click beside the menu closes it.
TEST(MenuMouse, ClicksAndDragsWorkTheMenu) {
  MenuScreen probe;
  const Point files = Find(probe.backend.presented(), "Files");
  const Point area = Find(probe.backend.presented(), "Area Settings");
  const Point title = Find(probe.backend.presented(), "NUBIS 0.6");
  const Point weather = FindAfter({Down(area), Up(area)}, "Weather-Area");
  const Point exit = FindAfter({Down(files), Up(files)}, "Exit");
  const Point separator = {exit.x, exit.y - 1};
  const Point desktop = {60, 12};
  ASSERT_GE(weather.x, 0);
  ASSERT_GE(exit.x, 0);

  const struct {
    const char* name;
    std::vector<Event> script;
    std::vector<std::uint16_t> commands;
    bool open;
    std::uint16_t context;
  } cases[] = {
      {"click opens", {Down(area), Up(area)}, {}, true, 6},
      {"click on an item",
       {Down(area), Up(area), Down(weather), Up(weather)},
       {kCmWeatherArea},
       false,
       0},
      {"drag to an item",
       {Down(files), Move(area), Move(files), Move(exit), Up(exit)},
       {kCmQuit},
       false,
       0},
      {"drag over the bar", {Down(files), Move(area), Up(area)}, {}, true, 6},
      {"let go on a separator",
       {Down(files), Up(files), Down(separator), Up(separator)},
       {},
       true,
       2},
      {"click beside closes", {Down(files), Up(files), Down(desktop), Up(desktop)}, {}, false, 0},
      {"click on the title", {Down(title), Up(title)}, {}, true, 9},
      {"a click on the open entry keeps the lit item",
       {Event::Key(kKeyAltF), Event::Key(kKeyDown), Down(files), Up(files)},
       {},
       true,
       4},
      {"then the keys work",
       {Down(files), Up(files), Event::Key(kKeyDown), Event::Key(kKeyEnter)},
       {kCmQuit},
       false,
       0},
      {"right button on the bar",
       {Event::Mouse(EventKind::kMouseDown, files, kRightButton), Up(files)},
       {},
       false,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuScreen s;
    s.Push(c.script);
    s.Run();
    EXPECT_EQ(c.commands, s.program.commands);
    EXPECT_EQ(c.open, s.program.openAtRest);
    EXPECT_EQ(c.context, s.program.contextAtRest);
  }
}

// The status keys on the main screen and with a menu open: the key itself or a click.
// F4 starts greyed and does nothing until its command is enabled; a greyed key is the
// status line's still, so the menu item with the same hot key does not get it either.
TEST(StatusKeys, KeysAndClicksBecomeCommandsWhenEnabled) {
  MenuScreen probe;
  const Point run = Find(probe.backend.presented(), "F9 Run");
  const Point insert = Find(probe.backend.presented(), "F4 Insert");
  const Point files = Find(probe.backend.presented(), "Files");
  ASSERT_EQ(24, run.y);
  const Point desktop = {60, 12};

  const struct {
    const char* name;
    std::uint16_t enable;
    std::uint16_t disable;
    std::vector<Event> script;
    std::vector<std::uint16_t> commands;
  } cases[] = {
      {"F9", 0, 0, {Event::Key(kKeyF9)}, {kCmRun}},
      {"click on F9", 0, 0, {Down(run), Up(run)}, {kCmRun}},
      {"F4 greyed", 0, 0, {Event::Key(kKeyF4)}, {}},
      {"click on F4 greyed", 0, 0, {Down(insert), Up(insert)}, {}},
      {"F4 enabled", kCmInsertModule, 0, {Event::Key(kKeyF4)}, {kCmInsertModule}},
      {"click on F4 enabled", kCmInsertModule, 0, {Down(insert), Up(insert)}, {kCmInsertModule}},
      {"F3 greyed", 0, kCmSelectObsKey, {Event::Key(kKeyF3)}, {}},
      {"let go beside the key", 0, 0, {Down(run), Move(desktop), Up(desktop)}, {}},
      {"slide onto the key", 0, 0, {Down(insert), Move(run), Up(run)}, {kCmRun}},
      {"F9 in a drop-down", 0, 0, {Event::Key(kKeyAltF), Event::Key(kKeyF9)}, {kCmRun}},
      {"F9 on the bar", 0, 0, {Event::Key(kKeyF10), Event::Key(kKeyF9)}, {kCmRun}},
      {"click on F9 in a drop-down", 0, 0, {Down(files), Up(files), Down(run), Up(run)}, {kCmRun}},
      {"Alt-X in a drop-down", 0, 0, {Event::Key(kKeyAltO), Event::Key(kKeyAltX)}, {kCmQuit}},
      {"right button", 0, 0, {Event::Mouse(EventKind::kMouseDown, run, kRightButton), Up(run)}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuScreen s;
    if (c.enable != 0) s.program.EnableCommand(c.enable);
    if (c.disable != 0) s.program.DisableCommand(c.disable);
    s.Push(c.script);
    s.Run();
    EXPECT_EQ(c.commands, s.program.commands);
    EXPECT_FALSE(s.program.openAtRest);  // a status key's command puts the menu away
  }
}

// While the button is held on the status line, the key under the mouse is lit (greyed
// keys too, in the selected disabled colour); letting go puts the light out.
TEST(StatusKeys, TheKeyUnderTheHeldButtonIsLit) {
  MenuScreen s;
  const ScreenBuffer& start = s.backend.presented();
  const std::vector<std::string> names = {"ALT-X", "F1 Help", "F3 Select", "F4 Insert", "F9 Run"};
  std::vector<Point> at;
  for (const std::string& name : names) at.push_back(Find(start, name));
  s.Push({Down(at[3]), Move(at[4]), Move({60, 12}), Move(at[4]), Up(at[4])});
  s.Run();
  // Which key shows lit on each screen, and in what colour; "" when none does.
  std::vector<std::string> seen;
  for (const ScreenBuffer& screen : s.program.screens) {
    std::string lit;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::uint8_t attr = screen.At(at[i].x - 1, 24).attr;  // the key's first blank
      if (attr == 5 || attr == 6) lit = names[i] + (attr == 6 ? " greyed" : "");
    }
    if (seen.empty() || seen.back() != lit) seen.push_back(lit);
  }
  EXPECT_EQ((std::vector<std::string>{"", "F4 Insert greyed", "F9 Run", "", "F9 Run", ""}), seen);
  EXPECT_EQ((std::vector<std::uint16_t>{kCmRun}), s.program.commands);
}

// A view that notes the broadcasts it hears.
class Listener : public View {
 public:
  explicit Listener(std::vector<std::uint16_t>& log) : View({0, 0, 1, 1}), log_(log) {}
  void HandleEvent(Event& event) override {
    if (event.kind == EventKind::kBroadcast && event.message.command >= 100) {
      log_.push_back(event.message.command);
    }
  }

 private:
  std::vector<std::uint16_t>& log_;
};

// A new screen size, like a command, is the program's to handle: the menu goes away
// first, so that no drop-down stays where the old layout put it.
TEST(MenuKeys, ANewScreenSizePutsTheMenuAway) {
  MenuScreen s;
  s.Push({Event::Key(kKeyAltF), Event::Resize({100, 30})});
  s.Run();
  EXPECT_FALSE(s.program.openAtRest);
  EXPECT_EQ((Rect{0, 0, 100, 1}), s.program.bar()->bounds());
  EXPECT_EQ(-1, Find(s.program.screenAtRest, "Select Obs File").x);
}

// The menu's loop passes broadcasts on to the views while it runs: a button whose
// command is enabled meanwhile shows so at once.
TEST(MenuKeys, BroadcastsReachTheViewsWhileTheMenuRuns) {
  MenuScreen s;
  std::vector<std::uint16_t> log;
  s.program.desktop()->Add(std::make_unique<Listener>(log));
  s.Push({Event::Key(kKeyAltF), Event::Broadcast(200), Event::Key(kKeyDown)});
  s.Run();
  EXPECT_EQ((std::vector<std::uint16_t>{200}), log);
  EXPECT_TRUE(s.program.openAtRest);  // a broadcast does not put the menu away
  EXPECT_EQ(4, s.program.contextAtRest);
}

// A dialog that notes the commands that reach it.
class RecordingDialog : public Dialog {
 public:
  explicit RecordingDialog(std::vector<std::uint16_t>& log)
      : Dialog({20, 5, 60, 15}, "Ask"), log_(log) {}
  void HandleEvent(Event& event) override {
    if (event.kind == EventKind::kCommand) log_.push_back(event.message.command);
    Dialog::HandleEvent(event);
  }

 private:
  std::vector<std::uint16_t>& log_;
};

TEST(StatusKeys, InADialogTheDialogGetsTheCommandAndTheMenuSleeps) {
  MenuScreen s;
  const Point run = Find(s.backend.presented(), "F9 Run");
  std::vector<std::uint16_t> log;
  auto dialog = std::make_unique<RecordingDialog>(log);
  // F9 and a click on it reach the dialog; greyed F4 does not; the menu's keys do
  // nothing while the dialog runs; Esc ends it.
  s.Push({Event::Key(kKeyF9), Down(run), Up(run), Event::Key(kKeyF4), Event::Key(kKeyAltN),
          Event::Key(kKeyAltF), Event::Key(kKeyF10), Event::Key(kKeyEsc)});
  EXPECT_EQ(kCmCancel, s.program.ExecView(dialog.get()));
  EXPECT_EQ((std::vector<std::uint16_t>{kCmRun, kCmRun, kCmCancel}), log);
  EXPECT_TRUE(s.program.commands.empty());  // lost in the dialog, as they should be
  EXPECT_FALSE(s.program.bar()->IsOpen());
}

// Only the keys of the definition that covers the help context hold; the help context
// of a dialog stands for its controls.
// Only the keys of the definition that covers the help context hold. The context is the
// deepest one set along the focused views: a dialog's stands for its fields that have
// none of their own.
TEST(StatusKeys, TheDefinitionFollowsTheHelpContext) {
  // The second definition's key has no text: it works without being shown.
  const std::vector<StatusDef> defs = {Status(0, 99, {{"~F9~ Run", kKeyF9, kCmRun}}),
                                       Status(100, 200, {{"", kKeyF3, kCmSelectObsKey}})};
  const struct {
    std::uint16_t dialogContext;
    std::uint16_t fieldContext;
    std::vector<std::uint16_t> commands;
    bool runShown;
  } cases[] = {
      {0, 0, {kCmRun, kCmCancel}, true},
      {99, 0, {kCmRun, kCmCancel}, true},
      {100, 0, {kCmSelectObsKey, kCmCancel}, false},
      {200, 0, {kCmSelectObsKey, kCmCancel}, false},
      {201, 0, {kCmCancel}, false},
      {0, 150, {kCmSelectObsKey, kCmCancel}, false},
      {150, 50, {kCmRun, kCmCancel}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dialogContext << "/" << c.fieldContext);
    MenuScreen s(NumberedPalette(), defs);
    std::vector<std::uint16_t> log;
    auto dialog = std::make_unique<RecordingDialog>(log);
    dialog->helpContext = c.dialogContext;
    auto field = std::make_unique<View>(Rect{2, 2, 10, 3});
    field->options |= kOptSelectable;
    field->helpContext = c.fieldContext;
    dialog->Insert(std::move(field));
    s.Keys({kKeyF9, kKeyF3, kKeyEsc});
    s.program.ExecView(dialog.get());
    EXPECT_EQ(c.commands, log);
    EXPECT_EQ(c.runShown, Find(s.backend.presented(), "F9 Run").y == 24);
  }
}

TEST(StatusDrawing, KeysShowTheirNamesLitAndDisabledOnesGreyed) {
  MenuScreen s;
  const ScreenBuffer& b = s.backend.presented();
  EXPECT_EQ(" ALT-X Exit  F1 Help  F3 Select Obs  F4 Insert Module  F9 Run ", Row(b, 24, 0, 62));
  const Point run = Find(b, "F9 Run");
  const Point insert = Find(b, "F4 Insert");
  EXPECT_EQ(4, b.At(run.x, 24).attr);  // the key's name in the shortcut colour
  EXPECT_EQ(2, b.At(run.x + 3, 24).attr);
  EXPECT_EQ(3, b.At(insert.x, 24).attr);  // greyed, name and all
  EXPECT_EQ(3, b.At(insert.x + 3, 24).attr);
  s.program.EnableCommand(kCmInsertModule);
  s.program.Redraw();
  EXPECT_EQ(4, s.backend.presented().At(insert.x, 24).attr);
}

// The screens as the user sees them, in the program's colours.
TEST(MenuSnapshot, OpenDropDownAndStatusLine) {
  const struct {
    const char* file;
    std::vector<std::uint16_t> keys;
    Rect crop;
  } cases[] = {
      {"MenuFilesOpen.snap", {kKeyAltF, kKeyDown}, {0, 0, 80, 7}},
      {"MenuBarLit.snap", {kKeyF10, kKeyRight, kKeyRight}, {0, 0, 80, 2}},
      {"StatusLine.snap", {}, {0, 23, 80, 25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    MenuScreen s(ClassicPalette());
    s.Keys(c.keys);
    s.Run();
    const SnapshotCheck check =
        CheckSnapshotFile(Snapshot(s.program.screenAtRest, c.crop),
                          std::string(NUBIS_TUI_SNAPSHOT_DIR) + "/" + c.file);
    EXPECT_TRUE(check.matches) << check.message;
  }
}

}  // namespace
}  // namespace nubis::tui
