// The help of the full-screen program on a headless screen: F1 shows the topic of what
// is in use (a menu entry, a dialog, a field, a box), the window grows with the screen,
// and the title entry opens the About box. The help file is the one the build ships.

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dos/FileSystem.h"
#include "dos/IoError.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TempDir.h"
#include "tests/ui/Frames.h"
#include "tui/HeadlessBackend.h"
#include "tui/HelpFile.h"
#include "tui/Snapshot.h"
#include "ui/AppContext.h"
#include "ui/AppHelpWindow.h"
#include "ui/HelpContexts.h"
#include "ui/Shell.h"

namespace nubis {
namespace {

using namespace tui;

using testing::AnyFrameShows;
using testing::FilmingBackend;
using testing::Row;
using testing::Shows;

// The help window on a screen: where its frame's top row is, and how big it is; width 0
// when no help window is shown. Its title is "Help" between the double lines of the top.
struct ShownWindow {
  int left = 0, top = 0, width = 0, height = 0;
};
ShownWindow FindHelpWindow(const ScreenBuffer& b) {
  ShownWindow w;
  for (int y = 0; y < b.height(); ++y) {
    const std::string row = Row(b, y);
    const std::size_t title = row.find("\xCD Help \xCD");
    if (title == std::string::npos) continue;
    // Measured along the right side and the bottom, which nothing lies over.
    const std::size_t right = row.find('\xBB', title);
    if (right == std::string::npos) continue;
    int bottom = y + 1;
    while (bottom < b.height() &&
           static_cast<unsigned char>(b.At(static_cast<int>(right), bottom).ch) != 0xBC) {
      ++bottom;
    }
    if (bottom == b.height()) continue;
    const std::size_t left = Row(b, bottom).rfind('\xC8', right);
    if (left == std::string::npos) continue;
    w.left = static_cast<int>(left);
    w.top = y;
    w.width = static_cast<int>(right - left + 1);
    w.height = bottom - y + 1;
    return w;
  }
  return w;
}

// The settings name the folders by full path; two areas, one of them standalone.
std::string Ini(const testing::TempDir& dir) {
  return dir.Dos("OBS") + "\r\n" + dir.Dos("ADV") + "\r\n" + dir.Dos("SHOP") + "\r\n" +
         "CFG ALPS      0 0 1   N46.00 E006.00  N47.50 E010.00   100  \r\n"
         "CFG DUTCH     0 0 0   N52.30 E004.77  N51.00 E005.00    50 EHAM \r\n";
}

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.MakeDir("OBS");
    dir.MakeDir("ADV");
    dir.MakeDir("SHOP");
    dir.WriteFile("OBS/EHAM.OBS", "EHAM 121150Z 24010KT 9999 FEW020 12/08 Q1013=\r\n");
    dir.WriteFile("ADV/MINE.TXT", "; a custom module\r\n");
    dir.WriteFile("NUBIS06.INI", Ini(dir));
    dir.WriteFile("ICAO.DAT", testing::StationLine("06240", "EHAM", 5230, 477, -3, "AMSTERDAM"));
    ASSERT_EQ(0, chdir(dir.path().c_str()));
    ASSERT_EQ(dos::kOk, help.Load(NUBIS_HELP_FILE)) << NUBIS_HELP_FILE;
  }

  // The program on a screen of `size`, with the keys (and events) pushed before, run to
  // the end of the script.
  void RunProgram(FilmingBackend& backend) {
    CommandBuilder builder;
    BuildMenus(builder);
    ShellApp shell(backend, builder);
    dos::FixedClock clock = testing::MakeFixedClock();
    AppContext app(shell, clock);
    app.helpFileName = NUBIS_HELP_FILE;
    app.startDirectory = dos::GetCurrentDirectory();
    shell.SetContext(&app);
    shell.Init();
    DisableEntryCommand(shell, kInsertModuleEntry);
    testing::RecordingSink sink;
    LoadSettings(app.settings, sink);
    app.stations.Load(nullptr);
    shell.Run();
  }

  // The first line of a topic as the 80x25 window shows it.
  std::string FirstLine(std::uint16_t context) const {
    const HelpTopic* topic = help.Find(context);
    if (topic == nullptr) return "(no topic " + std::to_string(context) + ")";
    const std::vector<std::string> lines = LayoutTopic(*topic, 48);
    return lines.empty() ? std::string() : lines[0];
  }

  testing::TempDir dir;
  testing::CurrentDirectoryGuard guard;
  HelpFile help;
};

// Every context of the menus, the status line and the dialogs has a topic of its own,
// whose preformatted lines fit the narrowest window.
TEST_F(HelpTest, EveryContextOfTheProgramHasItsTopic) {
  CommandBuilder builder;
  BuildMenus(builder);
  std::set<std::uint16_t> contexts(std::begin(kDialogHelpContexts), std::end(kDialogHelpContexts));
  contexts.insert(0);
  for (const MenuItem& entry : builder.menuBar.items) {
    contexts.insert(entry.helpContext);
    for (const MenuItem& item : entry.subMenu.items) contexts.insert(item.helpContext);
  }
  std::set<std::string> firstLines;
  for (std::uint16_t context : contexts) {
    SCOPED_TRACE(context);
    const HelpTopic* topic = help.Find(context);
    ASSERT_NE(nullptr, topic);
    EXPECT_FALSE(topic->title.empty());
    for (const HelpBlock& block : topic->blocks) {
      if (block.preformatted) {
        EXPECT_LE(block.text.size(), 48u) << block.text;
      }
    }
    // The tests below tell topics apart by their first lines.
    EXPECT_TRUE(firstLines.insert(FirstLine(context)).second) << FirstLine(context);
  }
}

TEST_F(HelpTest, F1ShowsTheTopicOfWhatIsInUse) {
  // Keys that lead somewhere; then F1, and what has to close afterwards.
  // The file, and DUTCH, an area that keeps its station.
  const std::vector<std::uint16_t> selectObs = {kKeyF3, kKeyEnter, kKeyDown, kKeyEnter};
  auto then = [](std::vector<std::uint16_t> first, std::vector<std::uint16_t> more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
  };
  const struct {
    const char* what;
    std::vector<std::uint16_t> keys;
    std::uint16_t context;
  } cases[] = {
      {"the main screen", {}, 0},
      {"the Files menu's first item", {kKeyAltF}, 2},
      {"the Options menu's Environment", {kKeyAltO}, kHelpEnvironment},
      {"the observation file dialog", {kKeyF3}, kHelpObsFileDialog},
      {"the module dialog", then(selectObs, {kKeyF4}), kHelpModuleDialog},
      {"the area chooser", {kKeyAltA, kKeyEnter}, kHelpAreaChooser},
      {"the chooser's Delete button", {kKeyAltA, kKeyEnter, kKeyTab, kKeyTab}, kHelpDeleteArea},
      {"the question before deleting", {kKeyAltA, kKeyEnter, kKeyDel}, kHelpDeleteArea},
      {"the area dialog's ICAO field", {kKeyAltA, kKeyEnter, kKeyEnter}, kHelpAreaIcao},
      {"its Lat field", {kKeyAltA, kKeyEnter, kKeyEnter, kKeyTab}, kHelpAreaPosition},
      {"the to side's Lon field",
       {kKeyAltA, kKeyEnter, kKeyEnter, kKeyTab, kKeyTab, kKeyTab, kKeyTab, kKeyTab},
       kHelpAreaPosition},
      {"its Width field",
       {kKeyAltA, kKeyEnter, kKeyEnter, kKeyTab, kKeyTab, kKeyTab, kKeyTab, kKeyTab, kKeyTab},
       kHelpAreaWidth},
      {"its ADV-Latitude buttons",
       {kKeyAltA, kKeyEnter, kKeyEnter, kKeyTab, kKeyTab, kKeyTab, kKeyTab, kKeyTab, kKeyTab,
        kKeyTab},
       kHelpAreaHemispheres},
      {"its Misc. Settings",
       {kKeyAltA, kKeyEnter, kKeyEnter, kKeyShiftTab, kKeyShiftTab, kKeyShiftTab, kKeyShiftTab},
       kHelpAreaOptions},
      {"its Save as field", {kKeyAltA, kKeyEnter, kKeyEnter, kKeyShiftTab, kKeyShiftTab, kKeyShiftTab},
       kHelpAreaName},
      {"its Ok button", {kKeyAltA, kKeyEnter, kKeyEnter, kKeyShiftTab, kKeyShiftTab},
       kHelpWeatherArea},
      {"the Environment dialog", {kKeyAltN}, kHelpEnvironment},
      {"the About box", {kKeyF10, kKeyLeft, kKeyEnter}, kHelpPrograms},
      {"the statistics at the end of a run", then(selectObs, {kKeyF9}), kHelpRunFinished},
      {"the box of the run's files", then(selectObs, {kKeyF9, kKeyEnter}), kHelpWeatherMap},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.WriteFile("NUBIS06.INI", Ini(dir));
    FilmingBackend backend;
    for (std::uint16_t key : c.keys) backend.PushKey(key);
    backend.PushKey(kKeyF1);
    backend.PushKey(kKeyEsc);  // closes the help
    RunProgram(backend);
    const std::string wanted = FirstLine(c.context);
    bool shown = false;
    for (const ScreenBuffer& f : backend.frames) {
      if (FindHelpWindow(f).width > 0 && Shows(f, wanted)) shown = true;
    }
    EXPECT_TRUE(shown) << "topic " << c.context << ": " << wanted;
    // Nothing was deleted on the way.
    EXPECT_NE(std::string::npos, dir.ReadFile("NUBIS06.INI").find("CFG DUTCH"));
  }
}

TEST_F(HelpTest, HelpOnAMenuItemLiesAboveTheDropDown) {
  FilmingBackend backend;
  backend.PushKey(kKeyAltF);
  backend.PushKey(kKeyF1);
  backend.PushKey(kKeyEsc);  // closes the help; the menu is still open
  backend.PushKey(kKeyEsc);
  backend.PushKey(kKeyEsc);
  RunProgram(backend);
  bool whole = false;
  bool menuAfter = false;
  for (const ScreenBuffer& f : backend.frames) {
    const ShownWindow w = FindHelpWindow(f);
    if (w.width > 0) {
      // The top left corner is the window's own, not the drop-down's frame.
      whole |= static_cast<unsigned char>(f.At(w.left, w.top).ch) == 0xC9 && Shows(f, FirstLine(2));
    } else if (whole) {
      menuAfter |= Shows(f, "Select Obs File");
    }
  }
  EXPECT_TRUE(whole);
  EXPECT_TRUE(menuAfter);  // and the menu goes on beneath it
}

TEST_F(HelpTest, TheWindowGrowsWithTheScreen) {
  const struct {
    Size screen;
    Size window;
  } cases[] = {
      {{80, 25}, {52, 14}},
      {{80, 24}, {52, 14}},
      {{100, 30}, {62, 19}},
      {{132, 43}, {76, 32}},
      {{200, 60}, {76, 49}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height));
    EXPECT_EQ(c.window, HelpWindowSize({c.screen.width, c.screen.height - 2}));
    FilmingBackend backend(c.screen);
    backend.PushKey(kKeyF1);
    backend.PushKey(kKeyEsc);
    RunProgram(backend);
    ShownWindow w;
    for (const ScreenBuffer& f : backend.frames) {
      if (const ShownWindow found = FindHelpWindow(f); found.width > 0) w = found;
    }
    EXPECT_EQ(c.window.width, w.width);
    EXPECT_EQ(c.window.height, w.height);
    // Centred on the desktop, below the menu bar.
    EXPECT_EQ((c.screen.width - c.window.width) / 2, w.left);
    EXPECT_EQ(1 + (c.screen.height - 2 - c.window.height) / 2, w.top);
  }
}

TEST_F(HelpTest, TheOpenWindowFollowsTheScreenWhenItChanges) {
  FilmingBackend backend({80, 25});
  backend.PushKey(kKeyF1);
  backend.PushEvent(Event::Resize({132, 43}));
  backend.PushKey(kKeyDown);  // a frame drawn at the new size
  backend.PushEvent(Event::Resize({80, 25}));
  backend.PushKey(kKeyUp);
  backend.PushKey(kKeyEsc);
  RunProgram(backend);
  std::vector<int> heights;
  for (const ScreenBuffer& f : backend.frames) {
    const ShownWindow w = FindHelpWindow(f);
    if (w.width > 0 && (heights.empty() || heights.back() != w.height)) heights.push_back(w.height);
  }
  EXPECT_EQ((std::vector<int>{14, 32, 14}), heights);
  // The whole topic is wrapped anew: on the large screen its text reaches further right.
  bool wider = false;
  for (const ScreenBuffer& f : backend.frames) {
    const ShownWindow w = FindHelpWindow(f);
    if (w.height != 32) continue;
    for (int y = w.top + 1; y < w.top + w.height - 1; ++y) {
      const std::string row = Row(f, y);
      wider |= row.find_last_not_of(' ', static_cast<std::size_t>(w.left + w.width - 4)) >
               static_cast<std::size_t>(w.left + 2 + 48);
    }
  }
  EXPECT_TRUE(wider);
}

TEST_F(HelpTest, TheTitleEntryOpensTheAboutBox) {
  const struct {
    const char* how;
    std::vector<Event> events;
  } cases[] = {
      {"F10, Left to the last entry, Enter",
       {Event::Key(kKeyF10), Event::Key(kKeyLeft), Event::Key(kKeyEnter)}},
      {"a click on the entry",
       {Event::Mouse(EventKind::kMouseDown, {45, 0}, kLeftButton),
        Event::Mouse(EventKind::kMouseUp, {45, 0}, 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    FilmingBackend backend;
    for (const Event& e : c.events) backend.PushEvent(e);
    backend.PushKey(kKeyEnter);  // closes the box
    backend.PushKey(kKeyAltX);
    RunProgram(backend);
    EXPECT_EQ(0u, backend.pendingEvents());
    bool about = false;
    for (const ScreenBuffer& f : backend.frames) {
      about |= Shows(f, "About NUBIS") && Shows(f, "nubis-obs fetches");
    }
    EXPECT_TRUE(about);
  }
}

}  // namespace
}  // namespace nubis
