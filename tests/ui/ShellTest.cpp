// The application shell: the entries the builder makes, and the program started on a
// headless screen in a scratch start directory.

#include "ui/Shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/Break.h"
#include "tui/HeadlessBackend.h"
#include "tui/TerminalColors.h"
#include "ui/AppPalettes.h"
#include "tui/Snapshot.h"
#include "tui/TerminalRestore.h"
#include "tests/support/TempDir.h"

namespace nubis {
namespace {

using namespace tui;

const std::filesystem::path kSnapshots = NUBIS_UI_SNAPSHOT_DIR;

// Without colours (NO_COLOR) the roles of a menu entry and of a control must still be
// told apart: normal text, a hot letter and a disabled entry each look their own way.
TEST(BlackWhiteLook, HotLettersAndDisabledItemsStandApart) {
  const struct {
    const char* what;
    std::vector<int> entries;  // application palette entries, from 1
  } groups[] = {
      {"menu: normal, disabled, shortcut", {2, 3, 4}},
      {"menu selected: normal, disabled", {5, 6}},
      {"button: normal, disabled, shortcut", {42, 45, 46}},
  };
  for (tui::ColorDepth depth : {tui::ColorDepth::kSixteen, tui::ColorDepth::kEight}) {
    for (const auto& g : groups) {
      std::vector<tui::TerminalStyle> styles;
      for (int e : g.entries) {
        const auto attr = static_cast<std::uint8_t>(kBlackWhitePalette[static_cast<std::size_t>(e - 1)]);
        const tui::TerminalStyle style = tui::BlackWhiteStyleOf(attr, depth);
        for (const tui::TerminalStyle& other : styles) {
          EXPECT_FALSE(other == style) << g.what << ": entry " << e << " looks like another";
        }
        styles.push_back(style);
      }
    }
  }
}

TEST(CommandBuilderTest, EntriesGetCommandsAndHelpContextsInTheirOrder) {
  CommandBuilder b;
  BuildMenus(b);
  EXPECT_EQ(14, b.commandCounter);
  ASSERT_EQ(4u, b.menuBar.items.size());
  const struct {
    int entry, item;
    const char* text;
    const char* keyText;
    std::uint16_t keyCode, command, help;
  } items[] = {
      {0, 0, "Select Obs File", "F3", kKeyF3, 102, 2},
      {0, 1, "", "", kKeyNone, 0, 0},  // the separator
      {0, 2, "E~x~it", "Alt-X", kKeyAltX, kCmQuit, 4},
      {1, 0, "Weather-Area", "", kKeyNone, 106, 6},
      {2, 0, "E~n~vironment", "Alt-N", kKeyAltN, 108, 8},
  };
  for (const auto& c : items) {
    SCOPED_TRACE(c.text);
    const MenuItem& item = b.menuBar.items[static_cast<std::size_t>(c.entry)]
                               .subMenu.items[static_cast<std::size_t>(c.item)];
    EXPECT_EQ(c.text, item.text);
    EXPECT_EQ(c.keyText, item.keyText);
    EXPECT_EQ(c.keyCode, item.keyCode);
    EXPECT_EQ(c.command, item.command);
    EXPECT_EQ(c.help, item.helpContext);
  }
  const std::uint16_t barHelp[] = {1, 5, 7, 9};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(barHelp[i], b.menuBar.items[i].helpContext);
  EXPECT_TRUE(b.menuBar.items[3].subMenu.items.empty());  // the title entry
  EXPECT_EQ(0, b.menuBar.items[0].subMenu.defaultItem);

  const std::uint16_t statusCommands[] = {kCmQuit, kCmHelp, 112, 113, 114};
  ASSERT_EQ(5u, b.statusKeys.size());
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(statusCommands[i], b.statusKeys[i].command);
  // The menu item and the status key of Select Obs carry different commands, one procedure.
  EXPECT_EQ(b.ProcedureOf(102), b.ProcedureOf(112));
  EXPECT_NE(nullptr, b.ProcedureOf(114));
  EXPECT_EQ(nullptr, b.ProcedureOf(kCmQuit));  // framework commands have no binding
  EXPECT_EQ(nullptr, b.ProcedureOf(103));      // nor does the separator's number
}

// A start directory with an empty station list and settings whose directories exist.
class ShellScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.MakeDir("OBS");
    dir.MakeDir("ADV");
    dir.MakeDir("SHOP");
    dir.WriteFile("NUBIS06.INI", "OBS\r\nADV\r\nSHOP\r\n");
    dir.WriteFile("ICAO.DAT", "");
    ASSERT_EQ(0, chdir(dir.path().c_str()));
  }
  int Run(HeadlessBackend& backend) {
    dos::FixedClock clock(dos::Date{1997, 3, 5, 3}, dos::TimeOfDay{9, 7, 30, 0});
    std::string printed;
    return RunNubis(backend, clock, printed);
  }
  testing::TempDir dir;
  testing::CurrentDirectoryGuard guard;
};

TEST_F(ShellScreen, StartsWithF4GreyedAndEndsWithAltX) {
  for (const auto& [mode, name] : {std::pair<std::uint16_t, const char*>{kScreenModeColor, "colour"},
                                   {kScreenModeBlackWhite, "black-and-white"},
                                   {kScreenModeMono, "monochrome"}}) {
    SCOPED_TRACE(name);
    HeadlessBackend backend({80, 25}, mode);
    backend.PushKey(kKeyF4);  // greyed: nothing happens
    backend.PushKey(kKeyAltX);
    EXPECT_EQ(0, Run(backend));
    EXPECT_EQ(0u, backend.pendingEvents());
    const SnapshotCheck check = CheckSnapshotFile(
        Snapshot(backend.presented()), kSnapshots / (std::string("start-") + name + ".snap"));
    EXPECT_TRUE(check.matches) << check.message;
  }
}

// Keeps every screen the program showed.
class FilmingBackend : public HeadlessBackend {
 public:
  void Present(const ScreenBuffer& buffer) override {
    HeadlessBackend::Present(buffer);
    frames.push_back(buffer);
  }
  std::vector<ScreenBuffer> frames;
};

// A screen whose user sends a signal: once the screen shows a text, or as Alt-X is
// handed out. The quit request of the signal comes out of Poll, as from a terminal.
class SignallingBackend : public HeadlessBackend {
 public:
  SignallingBackend(std::string shown, int signal) : shown_(std::move(shown)), signal_(signal) {}
  Event Poll(int timeoutMs) override {
    if (!raised_ && !shown_.empty() && Snapshot(presented()).find(shown_) != std::string::npos) {
      Raise();
    }
    if (TerminalRestore::TakeQuitRequest()) return Event::QuitRequest();
    const Event event = HeadlessBackend::Poll(timeoutMs);
    if (!raised_ && shown_.empty() && event.kind == EventKind::kKeyDown &&
        event.key.code == kKeyAltX) {
      Raise();
    }
    return event;
  }
  bool raised() const { return raised_; }

 private:
  void Raise() {
    raised_ = true;
    std::raise(signal_);
  }
  std::string shown_;
  int signal_;
  bool raised_ = false;
};

// A signal ends the program wherever it is, in any box, the final box of a run included:
// 128 + the signal. Only a SIGHUP after Alt-X (the terminal closed as the program ends)
// leaves the status 0. A signal in the final box says that the run's files are in place.
TEST_F(ShellScreen, ASignalEndsTheProgramInAnyBox) {
  dir.WriteFile("ICAO.DAT", "06670 LSZH  4746    855  432    ZURICH-KLOTEN  \r\n");
  dir.WriteFile("NUBIS06.INI",
                "OBS\r\nADV\r\nSHOP\r\n"
                "CFG ZURICH    0 0 0   N51.47 W000.46  N47.46 E008.55   200 EGLL LSZH\r\n");
  dir.WriteFile("OBS/ZURICH.OBS", "LSZH 221150Z 24008KT 9999 FEW030 05/01 Q1016=\r\n");
  const struct {
    const char* what;
    std::vector<std::uint16_t> keys;
    const char* shown;  // the signal comes once this is on the screen; empty: at Alt-X
    int signal;
    int status;
    bool runComplete;
  } cases[] = {
      {"the main screen", {}, "F9 Run", SIGINT, 130, false},
      {"the Environment dialog", {kKeyAltN}, "Environment Settings", SIGTERM, 143, false},
      {"the area chooser", {kKeyF3, kKeyEnter}, "Choose Area layout", SIGHUP, 129, false},
      {"the final box of a run", {kKeyF3, kKeyEnter, kKeyEnter, kKeyF9}, "NUBIS06 finished",
       SIGTERM, 143, true},
      {"the final box of a run, SIGHUP", {kKeyF3, kKeyEnter, kKeyEnter, kKeyF9},
       "NUBIS06 finished", SIGHUP, 129, true},
      {"SIGHUP after Alt-X", {kKeyAltX}, "", SIGHUP, 0, false},
      {"SIGTERM after Alt-X", {kKeyAltX}, "", SIGTERM, 143, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir.Host("SHOP/NUBIS00.TXT"));
    TerminalRestore restore([] {});
    SignallingBackend backend(c.shown, c.signal);
    for (const std::uint16_t key : c.keys) backend.PushKey(key);
    // Keys the program never reads when the signal ends it where it is: the box would
    // take the Enter, the main screen the Alt-X.
    const std::size_t unread = c.shown[0] != '\0' ? 2 : 0;
    if (unread != 0) {
      backend.PushKey(kKeyEnter);
      backend.PushKey(kKeyAltX);
    }
    dos::FixedClock clock(dos::Date{1997, 3, 5, 3}, dos::TimeOfDay{9, 7, 30, 0});
    std::string printed;
    std::string said;
    EXPECT_EQ(c.status, RunNubis(backend, clock, printed, &said));
    EXPECT_TRUE(backend.raised());
    EXPECT_EQ(unread, backend.pendingEvents());
    EXPECT_EQ(c.runComplete, dir.Exists("SHOP/NUBIS00.TXT"));
    EXPECT_EQ(c.runComplete, said.find("the run was complete and its files are in place") !=
                                 std::string::npos)
        << said;
    dos::ForgetBreak();
    TerminalRestore::TakeQuitRequest();
  }
}

TEST_F(ShellScreen, HelpWithoutAHelpFileSaysSoAndTheProgramGoesOn) {
  FilmingBackend backend;
  backend.PushKey(kKeyF1);
  backend.PushKey(kKeyEnter);  // closes the box
  backend.PushKey(kKeyAltX);
  EXPECT_EQ(0, Run(backend));
  EXPECT_EQ(0u, backend.pendingEvents());
  // The test program has no help file beside it: the box says so, in German, with the
  // "ö" of code page 437.
  const ScreenBuffer* box = nullptr;
  for (const ScreenBuffer& f : backend.frames) {
    if (Snapshot(f).find("Hilfedatei konnte nicht ge\xC3\xB6" "ffnet werden!") != std::string::npos) {
      box = &f;
      break;
    }
  }
  ASSERT_NE(nullptr, box);
  const SnapshotCheck check = CheckSnapshotFile(Snapshot(*box), kSnapshots / "help-missing.snap");
  EXPECT_TRUE(check.matches) << check.message;
}

TEST_F(ShellScreen, EnvironmentRefusesAnEmptyDirectory) {
  // An empty directory line would vanish from the settings file and shift the others
  // when it is read back; the dialog opens again until the field holds a directory.
  FilmingBackend backend;
  backend.PushKey(kKeyAltN);
  backend.PushKey(kKeyBackspace);  // the selected text goes
  backend.PushKey(kKeyEnter);
  backend.PushKey(kKeyEnter);  // closes the box; the dialog is back
  backend.PushText("OBS");
  backend.PushKey(kKeyEnter);
  backend.PushKey(kKeyAltX);
  EXPECT_EQ(0, Run(backend));
  EXPECT_EQ(0u, backend.pendingEvents());
  bool refused = false;
  for (const ScreenBuffer& f : backend.frames) {
    refused |= Snapshot(f).find("A directory must be given.") != std::string::npos;
  }
  EXPECT_TRUE(refused);
  EXPECT_EQ(0u, dir.ReadFile("NUBIS06.INI").find("OBS\r\nADV\r\nSHOP\r\n"));
}

TEST_F(ShellScreen, EnvironmentTakesADeepDirectoryWhole) {
  // Typed into the Obs line: a directory 300 characters down, which is made on Yes.
  std::string deep = "OBS";
  while (deep.size() < 300) deep += "\\" + std::string(25, 'D');
  FilmingBackend backend;
  backend.PushKey(kKeyAltN);
  backend.PushText(deep);
  backend.PushKey(kKeyEnter);
  backend.PushText("y");  // the "Create ?" of the deepest part
  backend.PushKey(kKeyAltX);
  std::string host = deep;
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  dir.MakeDir(host.substr(0, host.rfind('/')));
  EXPECT_EQ(0, Run(backend));
  EXPECT_EQ(0u, backend.pendingEvents());
  EXPECT_TRUE(dir.Exists(host));
  EXPECT_EQ(0u, dir.ReadFile("NUBIS06.INI").find(deep + "\r\nADV\r\nSHOP\r\n"));
  // The question shows the end of the path, and no box is wider than the screen.
  bool asked = false;
  for (const ScreenBuffer& f : backend.frames) {
    const std::string shown = Snapshot(f);
    // The last two parts of the path, from the separator before them.
    asked |= shown.find("..." + deep.substr(deep.size() - 52) + " ") != std::string::npos &&
             shown.find("Create ?") != std::string::npos;
  }
  EXPECT_TRUE(asked);
}

TEST_F(ShellScreen, RightClicksDoNothing) {
  HeadlessBackend backend;
  // A right click on "F9 Run" would start a run (and show its box, which would take the
  // next key); ignored, the Alt-X after it ends the program at once.
  backend.PushEvent(Event::Mouse(EventKind::kMouseDown, {56, 24}, kRightButton));
  backend.PushEvent(Event::Mouse(EventKind::kMouseUp, {56, 24}, 0));
  backend.PushKey(kKeyAltX);
  EXPECT_EQ(0, Run(backend));
  EXPECT_EQ(0u, backend.pendingEvents());
}

// A run renews its progress box every tenth report; the screen shows only some of them,
// but the box of the pause before the run is on the screen while the pause lasts, and the
// final statistics come at the end.
TEST_F(ShellScreen, ARunPacesItsProgressBoxYetShowsWhatMatters) {
  dir.WriteFile("ICAO.DAT", "06670 LSZH  4746    855  432    ZURICH-KLOTEN  \r\n");
  dir.WriteFile("NUBIS06.INI",
                "OBS\r\nADV\r\nSHOP\r\n"
                "CFG ZURICH    0 0 0   N51.47 W000.46  N47.46 E008.55   200 EGLL LSZH\r\n");
  std::string reports;
  for (int k = 0; k < 400; ++k) reports += "LSZH 221150Z 24008KT 9999 FEW030 05/01 Q1016=\r\n";
  dir.WriteFile("OBS/MANY.OBS", reports);

  FilmingBackend backend;
  backend.PushKey(kKeyF3);
  backend.PushKey(kKeyEnter);  // the file dialog's only file
  backend.PushKey(kKeyEnter);  // the area chooser's only area
  backend.PushKey(kKeyF9);
  backend.PushKey(kKeyEnter);  // closes the final box
  backend.PushKey(kKeyAltX);

  // The clock of the run sees what the screen shows when the run pauses.
  struct WatchingClock : dos::FixedClock {
    explicit WatchingClock(const HeadlessBackend& b)
        : FixedClock(dos::Date{1997, 3, 5, 3}, dos::TimeOfDay{9, 7, 30, 0}), backend(b) {}
    void Delay(unsigned milliseconds) override {
      shownInPauses.push_back(Snapshot(backend.presented()));
      FixedClock::Delay(milliseconds);
    }
    const HeadlessBackend& backend;
    std::vector<std::string> shownInPauses;
  } clock(backend);
  std::string printed;
  EXPECT_EQ(0, RunNubis(backend, clock, printed));
  EXPECT_EQ(0u, backend.pendingEvents());

  ASSERT_EQ(1u, clock.shownInPauses.size());
  EXPECT_NE(std::string::npos, clock.shownInPauses[0].find("1 ICAO-Locator have been loaded"));
  int progressFrames = 0;
  bool finalShown = false;
  for (const ScreenBuffer& f : backend.frames) {
    const std::string shown = Snapshot(f);
    if (shown.find("NUBIS06 finished") != std::string::npos) {
      finalShown = true;
    } else if (shown.find("OBS-Lines read") != std::string::npos) {
      ++progressFrames;
    }
  }
  EXPECT_TRUE(finalShown);
  // Forty boxes in no time at all on the backend's clock: at most one of them shown.
  EXPECT_LE(progressFrames, 1);
  EXPECT_NE(std::string::npos, dir.ReadFile("SHOP/NUBIS00.TXT").find("LSZH"));
}

}  // namespace
}  // namespace nubis
