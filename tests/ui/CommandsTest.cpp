// Select Obs, Insert Module and Weather-Area on a headless screen, in a scratch start
// directory with an OBS and an ADV folder. Most cases put a picker in the place of the
// file dialog, to see what the command asks of it and to hand back any path; a few run
// the program's own file dialog.

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dos/FileSystem.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TempDir.h"
#include "tui/HeadlessBackend.h"
#include "tui/StaticText.h"
#include "ui/AppContext.h"
#include "ui/Shell.h"

namespace nubis {
namespace {

using namespace tui;

// Keeps every screen the program showed, so that a modal box can be looked at after it
// ended.
class FilmingBackend : public HeadlessBackend {
 public:
  void Present(const ScreenBuffer& buffer) override {
    HeadlessBackend::Present(buffer);
    frames.push_back(buffer);
  }
  std::vector<ScreenBuffer> frames;
};

bool AnyFrameShows(const std::vector<ScreenBuffer>& frames, std::string_view text) {
  for (const ScreenBuffer& b : frames) {
    for (int y = 0; y < b.height(); ++y) {
      std::string row;
      for (int x = 0; x < b.width(); ++x) row.push_back(static_cast<char>(b.At(x, y).ch));
      if (row.find(text) != std::string::npos) return true;
    }
  }
  return false;
}

// A summary line: the text blank-filled to 49 characters and a carriage return.
std::string Line(std::string_view text) {
  std::string line(text);
  line.resize(49, ' ');
  return line + "\r";
}

// The settings name the folders by full path: the commands change into them.
std::string Ini(const testing::TempDir& dir) {
  return dir.Dos("OBS") + "\r\n" + dir.Dos("ADV") + "\r\n" + dir.Dos("SHOP") + "\r\n" +
         "CFG ALPS      0 0 1   N46.00 E006.00  N47.50 E010.00   100  \r\n"
         "CFG DUTCH     0 0 2   N52.30 E004.77  N51.00 E005.00    50 EHAM \r\n"
         "CFG SOUTH     1 1 0   S33.38 W070.78  S41.33 E174.80  5000 SCEL NZWN\r\n";
}

// What the command asked of the file dialog, and how things stood at that moment.
struct PickerCall {
  std::string mask;
  std::string title;
  bool withNameField = false;
  std::string directory;
  int infoBoxes = 0;
};

struct World {
  FilmingBackend backend;
  CommandBuilder builder;
  dos::FixedClock clock = testing::MakeFixedClock();
  std::unique_ptr<ShellApp> shell;
  std::unique_ptr<AppContext> app;
};

class CommandsTest : public ::testing::Test {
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
    start = dos::GetCurrentDirectory();
    Start();
  }
  void Start() {
    world.reset();
    world = std::make_unique<World>();
    BuildMenus(world->builder);
    world->shell = std::make_unique<ShellApp>(world->backend, world->builder);
    world->app = std::make_unique<AppContext>(*world->shell, world->clock);
    backend = &world->backend;
    shell = world->shell.get();
    app = world->app.get();
    shell->SetContext(app);
    shell->Init();
    DisableEntryCommand(*shell, kInsertModuleEntry);
    testing::RecordingSink sink;
    LoadSettings(app->settings, sink);
    EXPECT_TRUE(sink.messages.empty());
    app->stations.Load(nullptr);
    calls.clear();
    answers.clear();
    app->selectFile = [this](std::string_view mask, std::string_view title, bool withNameField) {
      calls.push_back({std::string(mask), std::string(title), withNameField,
                       dos::GetCurrentDirectory(), shell->boxes().infoBoxOpen()});
      if (onPick) onPick();
      if (answers.empty()) return std::string();
      std::string answer = answers.front();
      answers.pop_front();
      return answer;
    };
  }

  bool F4Enabled() const { return shell->CommandEnabled(CommandBuilder::EntryCommand(13)); }
  // The text the information box shows (with its centring marks); empty without one.
  std::string InfoText() const {
    const InfoBoxDialog* box = shell->boxes().infoBox();
    if (box == nullptr) return "";
    for (const auto& child : box->children()) {
      if (const auto* text = dynamic_cast<const StaticText*>(child.get())) return text->text();
    }
    return "";
  }
  const std::vector<ScreenBuffer>& frames() const { return backend->frames; }

  testing::TempDir dir;
  testing::CurrentDirectoryGuard guard;
  std::string start;
  std::unique_ptr<World> world;
  FilmingBackend* backend = nullptr;
  ShellApp* shell = nullptr;
  AppContext* app = nullptr;
  std::vector<PickerCall> calls;
  std::deque<std::string> answers;
  std::function<void()> onPick;
};

TEST_F(CommandsTest, ACancelledFileDialogLeavesTheEarlierChoice) {
  const struct {
    const char* name;
    bool earlier;  // a file was chosen and opened before
  } cases[] = {{"after a file was chosen", true}, {"before any file", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    app->areas.areaIndex = 2;  // DUTCH, an area whose summary names a code
    LoadCurrentArea(app->settings, 2, app->areas.currentArea);
    if (c.earlier) {
      answers.push_back(dir.Dos("OBS\\EHAM.OBS"));
      SelectObsFile(*app);
      ASSERT_TRUE(app->obsFileOpened);
      ASSERT_TRUE(app->summaryShown);
    }
    const std::string obsFileName = app->obsFileName;
    const std::size_t framesBefore = frames().size();
    answers.push_back("");  // Esc, Cancel or the close box: the picker returns nothing
    SelectObsFile(*app);
    EXPECT_EQ(0u, backend->pendingEvents());
    EXPECT_EQ(obsFileName, app->obsFileName);
    EXPECT_EQ(c.earlier, app->obsFileOpened);
    EXPECT_EQ(c.earlier, F4Enabled());
    // The summary is back as it was, and no error box came up.
    EXPECT_EQ(c.earlier ? 1 : 0, shell->boxes().infoBoxOpen());
    if (c.earlier) {
      EXPECT_NE(std::string::npos, InfoText().find("EHAM.OBS"));
    }
    const std::vector<ScreenBuffer> after(frames().begin() + static_cast<long>(framesBefore),
                                          frames().end());
    EXPECT_FALSE(AnyFrameShows(after, "Error"));
    EXPECT_EQ(start, dos::GetCurrentDirectory());

    // A run goes on with the earlier choice (or is refused without one).
    app->customModuleName = "C:\\EARLIER.TXT";
    answers.push_back("");
    InsertModule(*app);
    EXPECT_EQ("C:\\EARLIER.TXT", app->customModuleName);
  }
}

TEST_F(CommandsTest, AnObservationFileThatDoesNotOpenIsAnErrorAndLeavesF4Greyed) {
  const struct {
    const char* name;
    std::string answer;
    std::string obsFileName;
  } cases[] = {
      {"missing file", dir.Dos("OBS\\GONE.OBS"), dir.Dos("OBS\\GONE.OBS")},
      {"a directory", dir.Dos("OBS"), dir.Dos("OBS")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    EnableEntryCommand(*shell, kInsertModuleEntry);  // as after an earlier success
    answers.push_back(c.answer);
    backend->PushKey(kKeyEnter);  // closes the error box
    SelectObsFile(*app);
    EXPECT_EQ(0u, backend->pendingEvents());
    EXPECT_FALSE(shell->quitting());

    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(dir.Dos("OBS") + "\\*.OB?", calls[0].mask);
    EXPECT_EQ("Select OBS-File for your flight today", calls[0].title);
    EXPECT_FALSE(calls[0].withNameField);
    EXPECT_EQ(dir.Dos("OBS"), calls[0].directory);

    EXPECT_TRUE(AnyFrameShows(frames(), "Error Opening OBS"));
    EXPECT_TRUE(AnyFrameShows(frames(), "Correct Error and Restart"));
    EXPECT_FALSE(AnyFrameShows(frames(), "Flight Area Settings"));
    EXPECT_EQ(c.obsFileName, app->obsFileName);
    EXPECT_FALSE(app->obsFileOpened);
    EXPECT_FALSE(F4Enabled());
    EXPECT_EQ(0, shell->boxes().infoBoxOpen());
    EXPECT_EQ(0, app->areas.areaIndex);
    EXPECT_EQ(start, dos::GetCurrentDirectory());
  }
}

TEST_F(CommandsTest, TheFirstOpenedFileAsksForAnArea) {
  const std::string obs = dir.Dos("OBS\\EHAM.OBS");
  const struct {
    const char* name;
    std::vector<std::uint16_t> keys;  // in the area chooser
    int areaIndex;
    std::string summary;
    bool summaryShown;
  } cases[] = {
      {"cancelled: the first area",
       {kKeyEsc},
       1,
       Line("Input: " + obs) + Line("Area.: ALPS") + Line(" from: N46.00/E006.00") +
           Line(" to..: N47.50/E010.00") + Line("Width: 100 NM") + " ",
       false},
      {"the second area",
       {kKeyDown, kKeyEnter},
       2,
       Line("Input...: " + obs) + Line("Area....: DUTCH") + Line("   From.: EHAM") +
           Line("   to...: N51.00/E005.00") + Line("Width...: 50 NM") + "    ",
       true},
      {"the third area",
       {kKeyDown, kKeyDown, kKeyEnter},
       3,
       Line("Input...: " + obs) + Line("Area....: SOUTH") + Line("   from.: SCEL") +
           Line("   to...: NZWN") + Line("Width...: 5000 NM") + "   ",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    answers.push_back(obs);
    for (std::uint16_t key : c.keys) backend->PushKey(key);
    SelectObsFile(*app);
    EXPECT_EQ(0u, backend->pendingEvents());
    EXPECT_FALSE(shell->quitting());
    EXPECT_TRUE(AnyFrameShows(frames(), "Flight Area Settings"));
    EXPECT_FALSE(AnyFrameShows(frames(), "Error Opening OBS"));
    EXPECT_EQ(obs, app->obsFileName);
    EXPECT_TRUE(app->obsFileOpened);
    EXPECT_TRUE(F4Enabled());
    EXPECT_EQ(c.areaIndex, app->areas.areaIndex);
    EXPECT_EQ(app->settings.areas[static_cast<std::size_t>(c.areaIndex)].name,
              app->areas.currentArea.name);
    // The summary stays up while the user works on.
    ASSERT_EQ(1, shell->boxes().infoBoxOpen());
    EXPECT_EQ("Data Selected", shell->boxes().infoBox()->title());
    // As the box shows it: centred, and no more than 255 characters of it.
    EXPECT_EQ(LayoutBox(c.summary, BoxKind::kInfo).displayText, InfoText());
    EXPECT_EQ(c.summaryShown, app->summaryShown);
    EXPECT_EQ(start, dos::GetCurrentDirectory());
  }
}

// Today's downloads come without "=": both Select Obs and the end of a run say so, by
// name, and point to the converter; a real observation file gets no such box.
TEST_F(CommandsTest, AFileWithoutEndedReportsIsToldAfterSelectObsAndAfterTheRun) {
  dir.WriteFile("OBS/TODAY.OBS",
                "EHAM 121150Z 24010KT 9999 FEW020 12/08 Q1013\n"
                "EHRD 121155Z 24012KT 9999 SCT020 12/07 Q1013\n");
  const struct {
    const char* name;
    const char* file;
    bool told;
  } cases[] = {{"a download", "OBS\\TODAY.OBS", true}, {"an observation file", "OBS\\EHAM.OBS", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    app->startDirectory = start;
    app->areas.areaIndex = 2;
    LoadCurrentArea(app->settings, 2, app->areas.currentArea);
    answers.push_back(dir.Dos(c.file));
    if (c.told) backend->PushKey(kKeyEnter);  // closes the box
    SelectObsFile(*app);
    EXPECT_EQ(0u, backend->pendingEvents());
    EXPECT_EQ(c.told, AnyFrameShows(frames(), "Not an observation file"));
    EXPECT_EQ(c.told, AnyFrameShows(frames(), "nubis-obs convert TODAY.OBS"));
    // The summary follows as before.
    EXPECT_EQ("Data Selected", shell->boxes().infoBox()->title());

    backend->frames.clear();
    backend->PushKey(kKeyEnter);  // the run's final box
    if (c.told) backend->PushKey(kKeyEnter);
    RunCommand(*app);
    EXPECT_EQ(0u, backend->pendingEvents());
    EXPECT_TRUE(AnyFrameShows(frames(), "NUBIS06 finished"));
    EXPECT_EQ(c.told, AnyFrameShows(frames(), "nubis-obs convert TODAY.OBS"));
  }
}

// After the statistics, which stay as they are, a box and the status line say where
// the adventure, the listing and the map went.
TEST_F(CommandsTest, TheEndOfARunSaysWhereItsFilesWent) {
  const struct {
    const char* name;
    int area;  // ALPS is a standalone area, DUTCH a Flight Shop module
    const char* output;
    bool mapBlocked;
  } cases[] = {
      {"standalone", 1, "ADV", false},
      {"a Flight Shop module", 2, "SHOP", false},
      {"the map cannot be written", 2, "SHOP", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A station in each area.
    dir.WriteFile("ICAO.DAT", testing::StationLine("06240", "EHAM", 5230, 477, -3, "AMSTERDAM") +
                                  "\r\n" +
                                  testing::StationLine("06670", "LSZH", 4748, 853, 432, "ZURICH"));
    dir.WriteFile("OBS/BOTH.OBS", "EHAM 121150Z 24010KT 9999 FEW020 12/08 Q1013=\r\n"
                                  "LSZH 121150Z 24005KT 9999 FEW040 08/02 Q1020=\r\n");
    Start();
    std::filesystem::remove_all(std::filesystem::path(dir.path()) / "NUBIS.SVG");
    if (c.mapBlocked) dir.MakeDir("NUBIS.SVG");
    app->startDirectory = start;
    app->areas.areaIndex = static_cast<std::int16_t>(c.area);
    LoadCurrentArea(app->settings, c.area, app->areas.currentArea);
    answers.push_back(dir.Dos("OBS\\BOTH.OBS"));
    SelectObsFile(*app);
    backend->frames.clear();
    backend->PushKey(kKeyEnter);  // the statistics
    if (c.mapBlocked) backend->PushKey(kKeyEnter);  // the map's error
    RunCommand(*app);
    EXPECT_EQ(0u, backend->pendingEvents());
    EXPECT_FALSE(shell->quitting());

    const std::string adventure = dir.Dos(std::string(c.output) + "\\NUBIS00.TXT");
    const std::string listing = dir.Dos("NUBIS.RPT");
    const std::string map = dir.Dos("NUBIS.SVG");
    ASSERT_LT(adventure.size(), 58u);  // short enough to be shown whole
    EXPECT_TRUE(AnyFrameShows(frames(), "Files of the run"));
    EXPECT_TRUE(AnyFrameShows(frames(), "Adventure: " + adventure));
    EXPECT_TRUE(AnyFrameShows(frames(), "Listing..: " + listing));
    EXPECT_EQ(!c.mapBlocked, AnyFrameShows(frames(), "Map......: " + map));
    EXPECT_EQ(c.mapBlocked, AnyFrameShows(frames(), "Map......: not written"));
    // The labels stand one above the other, whatever the paths' lengths.
    {
      const ScreenBuffer& last = frames().back();
      std::vector<std::size_t> columns;
      for (int y = 0; y < last.height(); ++y) {
        std::string row;
        for (int x = 0; x < last.width(); ++x) row.push_back(static_cast<char>(last.At(x, y).ch));
        for (const char* label : {"Adventure: ", "Listing..: ", "Map......: "}) {
          const std::size_t at = row.find(label);
          if (at != std::string::npos) columns.push_back(at);
        }
      }
      ASSERT_EQ(3u, columns.size());
      EXPECT_EQ(columns[0], columns[1]);
      EXPECT_EQ(columns[0], columns[2]);
    }
    EXPECT_TRUE(dir.Exists(std::string(c.output) + "/NUBIS00.TXT"));
    // The statistics box holds the statistics alone, as before.
    for (const ScreenBuffer& f : frames()) {
      bool statistics = false, files = false;
      for (int y = 0; y < f.height(); ++y) {
        std::string row;
        for (int x = 0; x < f.width(); ++x) row.push_back(static_cast<char>(f.At(x, y).ch));
        statistics |= row.find("NUBIS06 finished") != std::string::npos;
        files |= row.find("Adventure:") != std::string::npos;
      }
      EXPECT_FALSE(statistics && files);
    }
    // The status line has the same, its end where the adventure is.
    const std::string hint = shell->statusHint();
    EXPECT_TRUE(hint.ends_with(adventure)) << hint;
    EXPECT_EQ(!c.mapBlocked, hint.find("NUBIS.SVG") != std::string::npos) << hint;
    EXPECT_NE(std::string::npos, hint.find("NUBIS.RPT")) << hint;
    // The box asks for no key and stays, as the status line's words do, until the next
    // command: the About box, say.
    ASSERT_NE(nullptr, shell->boxes().infoBox());
    EXPECT_EQ("Files of the run", shell->boxes().infoBox()->title());
    backend->PushKey(kKeyEnter);  // closes the About box
    Event next = Event::Command(CommandBuilder::EntryCommand(9));
    shell->HandleEvent(next);
    EXPECT_EQ(0u, backend->pendingEvents());
    EXPECT_EQ(0, shell->boxes().infoBoxOpen());
    EXPECT_EQ("", shell->statusHint());
  }
}

TEST_F(CommandsTest, ALaterFileKeepsTheAreaAsItIs) {
  app->areas.areaIndex = 2;
  LoadCurrentArea(app->settings, 2, app->areas.currentArea);
  // The summary tells the area being edited, not the stored one.
  app->areas.currentArea.width = "77";
  answers.push_back(dir.Dos("OBS\\EHAM.OBS"));
  SelectObsFile(*app);
  EXPECT_EQ(0u, backend->pendingEvents());
  EXPECT_FALSE(shell->quitting());  // nothing waited for a key
  EXPECT_FALSE(AnyFrameShows(frames(), "Flight Area Settings"));
  EXPECT_EQ(2, app->areas.areaIndex);
  EXPECT_NE(std::string::npos, InfoText().find("\x03" + Line("Width...: 77 NM")));
  EXPECT_TRUE(F4Enabled());
}

TEST_F(CommandsTest, AnEarlierSummaryIsTakenDownBeforeTheFileDialogOnlyWhenItNamedACode) {
  const struct {
    const char* name;
    bool summaryShown;
    bool opens;
    int boxesDuringDialog;
    int boxesAfter;
  } cases[] = {
      {"positions only, cancelled", false, false, 1, 1},
      {"positions only, opened", false, true, 1, 1},
      {"a code, cancelled", true, false, 0, 0},
      {"a code, opened", true, true, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    app->areas.areaIndex = 1;
    LoadCurrentArea(app->settings, 1, app->areas.currentArea);
    shell->boxes().ShowInfo("the earlier summary", "Data Selected");
    app->summaryShown = c.summaryShown;
    answers.push_back(c.opens ? dir.Dos("OBS\\EHAM.OBS") : "");  // cancelled: no box to close
    SelectObsFile(*app);
    EXPECT_EQ(0u, backend->pendingEvents());
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(c.boxesDuringDialog, calls[0].infoBoxes);
    EXPECT_EQ(c.boxesAfter, shell->boxes().infoBoxOpen());
    if (c.boxesAfter == 1) {
      // An opened file replaces the earlier summary with its own.
      EXPECT_EQ(c.opens, InfoText().find("\x03Input: ") == 0);
    }
    // Only the area dialog clears it.
    EXPECT_EQ(c.summaryShown, app->summaryShown);
  }
}

TEST_F(CommandsTest, ReturnedPathsAreKeptWhole) {
  // A file deep below the start directory: its full path is far longer than DOS had.
  for (const char* folder : {"OBS", "ADV"}) {
    SCOPED_TRACE(folder);
    Start();
    std::string relative = folder;
    while (dir.Dos(relative).size() < 300) relative += "/" + std::string(20, 'D');
    dir.MakeDir(relative);
    dir.WriteFile(relative + "/DEEP.TXT", "x\r\n");
    const std::string path = dir.Dos(relative + "/DEEP.TXT");
    answers.push_back(path);
    app->areas.areaIndex = 1;  // no chooser
    if (std::string(folder) == "OBS") {
      SelectObsFile(*app);
      EXPECT_EQ(path, app->obsFileName);
      EXPECT_TRUE(app->obsFileOpened);  // the whole path is the one opened
    } else {
      InsertModule(*app);
      EXPECT_EQ(path, app->customModuleName);
    }
    EXPECT_EQ(0u, backend->pendingEvents());
    EXPECT_FALSE(AnyFrameShows(frames(), "Error"));
  }
}

TEST_F(CommandsTest, InsertModulePicksInTheCompilerDirectory) {
  const struct {
    const char* name;
    std::string answer;
    std::string module;
  } cases[] = {
      {"chosen", dir.Dos("ADV\\MINE.TXT"), dir.Dos("ADV\\MINE.TXT")},
      {"cancelled: the earlier module stays", "", "C:\\EARLIER.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    app->customModuleName = "C:\\EARLIER.TXT";
    app->areas.areaIndex = 2;
    LoadCurrentArea(app->settings, 2, app->areas.currentArea);
    answers.push_back(c.answer);
    InsertModule(*app);
    EXPECT_EQ(0u, backend->pendingEvents());
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("*.TXT", calls[0].mask);
    EXPECT_EQ("Select Custom Module", calls[0].title);
    EXPECT_TRUE(calls[0].withNameField);
    EXPECT_EQ(dir.Dos("ADV"), calls[0].directory);
    EXPECT_EQ(c.module, app->customModuleName);
    EXPECT_EQ(start, dos::GetCurrentDirectory());
    // A module chosen is named in the summary, beside the width; the box keeps its size.
    if (!c.answer.empty()) {
      EXPECT_NE(std::string::npos, InfoText().find(Line("Width...: 50 NM   Module: MINE.TXT")))
          << InfoText();
    } else {
      EXPECT_EQ(0, shell->boxes().infoBoxOpen());
    }
  }
}

TEST_F(CommandsTest, TheModuleDialogOffersNoAdventureOfTheProgram) {
  dir.WriteFile("ADV/NUBIS00.TXT", "  IF k = 0  THEN\r\n");
  dir.WriteFile("ADV/NUBIS03.TXT", "  IF k = 0  THEN\r\n");
  app->selectFile = nullptr;  // the program's own dialog
  // The name field has the focus; Tab to the File list, End to its last file, Enter.
  backend->PushKey(kKeyTab);
  backend->PushKey(kKeyEnd);
  backend->PushKey(kKeyEnter);
  InsertModule(*app);
  EXPECT_EQ(0u, backend->pendingEvents());
  EXPECT_EQ(dir.Dos("ADV\\MINE.TXT"), app->customModuleName);
  EXPECT_FALSE(AnyFrameShows(frames(), "NUBIS00.TXT"));
  EXPECT_FALSE(AnyFrameShows(frames(), "NUBIS03.TXT"));
}

TEST_F(CommandsTest, ACompilerDirectoryThatCannotBeEnteredEndsInsertModule) {
  app->settings.advCompilerDir = dir.Dos("MISSING");
  app->customModuleName = "C:\\EARLIER.TXT";
  backend->PushKey(kKeyEnter);
  InsertModule(*app);
  EXPECT_EQ(0u, backend->pendingEvents());
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(AnyFrameShows(frames(), "The ADV compiler directory"));
  EXPECT_EQ("C:\\EARLIER.TXT", app->customModuleName);
  EXPECT_EQ(start, dos::GetCurrentDirectory());
}

TEST_F(CommandsTest, ADirectoryThatCannotBeEnteredAgainIsTold) {
  using Command = void (*)(AppContext&);
  const struct {
    const char* name;
    Command command;
  } cases[] = {{"Select Obs", SelectObsFile}, {"Insert Module", InsertModule}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    dir.MakeDir("WORK");
    ASSERT_EQ(0, chdir(dir.Host("WORK").c_str()));
    // The directory the command started in goes away while the dialog is up.
    onPick = [this] { std::filesystem::remove(dir.Host("WORK")); };
    app->areas.areaIndex = 1;
    answers.push_back(dir.Dos("OBS\\EHAM.OBS"));
    backend->PushKey(kKeyEnter);
    c.command(*app);
    onPick = nullptr;
    EXPECT_EQ(0u, backend->pendingEvents());
    EXPECT_TRUE(AnyFrameShows(frames(), "The directory cannot be entered again:"));
    ASSERT_EQ(0, chdir(dir.path().c_str()));
  }
}

TEST_F(CommandsTest, TheProgramsFileDialogPicksTheFiles) {
  app->selectFile = nullptr;
  backend->PushKey(kKeyEnter);  // the File list's first file
  backend->PushKey(kKeyEsc);    // the area chooser: the first area
  SelectObsFile(*app);
  EXPECT_EQ(0u, backend->pendingEvents());
  EXPECT_FALSE(shell->quitting());
  EXPECT_TRUE(AnyFrameShows(frames(), "Select OBS-File for your flight today"));
  EXPECT_EQ(dir.Dos("OBS\\EHAM.OBS"), app->obsFileName);
  EXPECT_TRUE(app->obsFileOpened);
  EXPECT_EQ(1, app->areas.areaIndex);
  EXPECT_EQ(start, dos::GetCurrentDirectory());

  app->customModuleName = "C:\\EARLIER.TXT";
  backend->PushKey(kKeyEsc);
  InsertModule(*app);
  EXPECT_EQ(0u, backend->pendingEvents());
  EXPECT_FALSE(shell->quitting());
  EXPECT_TRUE(AnyFrameShows(frames(), "Select Custom Module"));
  EXPECT_EQ("C:\\EARLIER.TXT", app->customModuleName);  // Esc keeps the earlier module
  EXPECT_EQ(start, dos::GetCurrentDirectory());
}

TEST_F(CommandsTest, TheMenusReachTheCommands) {
  const struct {
    const char* name;
    std::uint16_t command;
    const char* shows;
  } cases[] = {
      {"Weather-Area", CommandBuilder::EntryCommand(6), "Flight Area Settings"},
      {"Select Obs File", CommandBuilder::EntryCommand(2), nullptr},
      {"F3", CommandBuilder::EntryCommand(12), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    backend->PushEvent(Event::Command(c.command));
    backend->PushKey(kKeyEsc);  // the chooser, or nothing after a cancelled picker
    backend->PushKey(kKeyAltX);
    shell->Run();
    EXPECT_EQ(0u, backend->pendingEvents());
    if (c.shows != nullptr) {
      EXPECT_TRUE(AnyFrameShows(frames(), c.shows));
    } else {
      ASSERT_EQ(1u, calls.size());
      EXPECT_EQ("Select OBS-File for your flight today", calls[0].title);
    }
  }
}

}  // namespace
}  // namespace nubis
