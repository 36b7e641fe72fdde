// The file dialogs on a headless 80x25 screen over a scratch directory tree: their look
// (snapshots), what they list, the keys and clicks that navigate and choose, and that
// the directory current before a dialog is current again after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/Drives.h"
#include "dos/FileSystem.h"
#include "tests/support/TempDir.h"
#include "tui/HeadlessBackend.h"
#include "tui/Snapshot.h"
#include "ui/AppPalettes.h"
#include "ui/FileDialogs.h"

namespace nubis {
namespace {

using namespace tui;
using Texts = std::vector<std::string>;

// The build passes this directory in as a macro; ExpectSnapshot joins it with a bare name, so
// "file-dialog" is read from "file-dialog.snap" in it.
const std::filesystem::path kSnapshots = NUBIS_UI_SNAPSHOT_DIR;

// A name whose first byte is above 7Fh (code page 437 u umlaut): sorted by unsigned
// bytes it comes after every ASCII name.
const std::string kHighName =
    "\x81"
    "ber.txt";

// Where things are on the screen. The desktop starts on screen row 1. The dialog
// without a name field stands at (12, 5) in the desktop, the one with it at (12, 4); a
// list's label takes its first row, so its items start one row lower, one column in.
constexpr Point kListOrigin{12, 6};
constexpr Point kNameOrigin{12, 5};
// Here top is the list's first row inside the dialog (2 without a name field, 5 with one) and item
// counts from 0. FileItem(kListOrigin, 2, 2) gives x = 12 + 5 + 2 = 19 and y = 6 + 2 + 1 + 2 = 11,
// the third file. The 5 is the File list's left column, which ControlsStandWhereTheyBelong pins
// down.
Point FileItem(Point origin, int top, int item) {
  return {origin.x + 5 + 2, origin.y + top + 1 + item};
}
// Works as FileItem does, with 23 as the left column of the Directory list.
// DirectoryItem(kListOrigin, 2, 1) is (37, 10), which is "Sub" in the scratch root and "[A:]"
// inside Sub.
Point DirectoryItem(Point origin, int top, int item) {
  return {origin.x + 23 + 2, origin.y + top + 1 + item};
}
// The middle row of a three-row button.
Point ButtonFace(Point origin, int top) {
  // The buttons of the list dialog start at rows 3 (OK) and 7 (Cancel), so a click on OK lands on
  // (12 + 41 + 5, 6 + 3 + 1) = (58, 10).
  return {origin.x + 41 + 5, origin.y + top + 1};
}

// What the user does, in order.
struct Script {
  // Screen queues these in this order before a dialog runs, so a script cannot react to what the
  // dialog does: it has to name the right keys and places beforehand.
  std::vector<Event> events;
  // Returns the script itself, as the other steps do, so that a whole case can be written as one
  // chained expression inside a table.
  Script& Key(std::uint16_t code) {
    events.push_back(Event::Key(code));
    return *this;
  }
  // The cast keeps a character above 7Fh from being sign-extended where char is signed, which
  // would give a different key code.
  Script& Type(std::string_view text) {
    for (const char c : text) Key(KeyOfChar(static_cast<std::uint8_t>(c)));
    return *this;
  }
  // A press needs its release. The release carries 0 for the buttons, as none is held down any
  // more.
  Script& Click(Point where) {
    events.push_back(Event::Mouse(EventKind::kMouseDown, where, kLeftButton));
    events.push_back(Event::Mouse(EventKind::kMouseUp, where, 0));
    return *this;
  }
  // A plain click comes first, then a second press with the double-click flag set, so the control
  // gets four events. It therefore sees an ordinary press before the double one.
  Script& DoubleClick(Point where) {
    Click(where);
    events.push_back(Event::Mouse(EventKind::kMouseDown, where, kLeftButton, true));
    events.push_back(Event::Mouse(EventKind::kMouseUp, where, 0));
    return *this;
  }
};

// The backend stands before the program because the program is built on a reference to it: members
// are constructed in this order and destroyed in reverse, so the backend outlives its user.
struct Screen {
  HeadlessBackend backend;
  Program program{backend};
  // The whole script is queued before a dialog is executed. If a dialog is still open once the
  // queue is empty, the program goes into its quitting state, which ExpectChoices and
  // RunUntilScriptEnds both check.
  explicit Screen(const Script& script = {}) {
    program.SetPalette(kColourPalette);
    program.Init();
    for (const Event& e : script.events) backend.PushEvent(e);
  }
};

// A scratch tree, made the current directory for the test: the files ALPHA.TXT,
// beta.txt, "with blank.txt", <81h>ber.txt, notes.dat and .hidden; the directories
// .hiddendir, Sub (with inner.txt and the directory deep) and zeta.
class FileDialogsTest : public ::testing::Test {
 protected:
  // The start directory is read back through the dos layer after the change, so it has the same
  // DOS spelling as the paths the tests compare it with.
  void SetUp() override {
    for (const char* name : {"ALPHA.TXT", "beta.txt", "with blank.txt", "notes.dat", ".hidden"}) {
      tmp.WriteFile(name, "x");
    }
    tmp.WriteFile(kHighName, "x");
    tmp.MakeDir(".hiddendir");
    tmp.MakeDir("Sub/deep");
    tmp.WriteFile("Sub/inner.txt", "x");
    tmp.MakeDir("zeta");
    std::filesystem::current_path(tmp.path());
    start = dos::GetCurrentDirectory();
  }

  // Declared before the guard, so it is destroyed after it: the scratch tree still exists while
  // the guard is being destroyed.
  testing::TempDir tmp;
  testing::CurrentDirectoryGuard guard;
  std::string start;
};

// What a case expects of SelectFile.
struct Choice {
  // Goes into the failure trace, to tell which row of a table failed.
  const char* name;
  Script script;
  std::string expected;  // relative to the scratch tree, or empty for a cancelled dialog
  // Beeps over the whole script. The default of 0 makes a case that expects none fail on an
  // unexpected refusal.
  int beeps = 0;
};

// Runs SelectFile once per case on a fresh Screen, so neither leftover events nor beeps pass from
// one case to the next. It is a free function, so the fixture's tree and start directory are
// handed in.
void ExpectChoices(const testing::TempDir& tmp, const std::string& start, bool withNameField,
                   std::string_view mask, const std::vector<Choice>& cases) {
  for (const Choice& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s(c.script);
    const std::string path = SelectFile(s.program, mask, "Open", withNameField);
    // An empty expectation has to stay an empty string: tmp.Dos() without a name is the path of
    // the scratch root, not the result of a cancelled dialog.
    EXPECT_EQ(c.expected.empty() ? std::string() : tmp.Dos(c.expected), path);
    EXPECT_EQ(c.beeps, s.backend.beeps());
    EXPECT_EQ(start, dos::GetCurrentDirectory());
    // Every script ends the dialog itself, before the script runs out.
    EXPECT_FALSE(s.program.quitting());
  }
}

// Runs a dialog on the screen until its script is used up, for a look at its state.
void RunUntilScriptEnds(Screen& s, FileListDialog& dialog) {
  // A dialog cut off by the end of its script returns the same kCmCancel as one the user cancels,
  // so the quitting check below is what tells the two apart.
  EXPECT_EQ(kCmCancel, s.program.ExecView(&dialog));
  EXPECT_TRUE(s.program.quitting());  // still open when the script ran out
}

// The crop is in screen coordinates, with the right column and bottom row left out. For the dialog
// without a name field, {12, 6, 70, 19} is 56 columns and 12 rows of dialog plus 2 columns and 1
// row of shadow.
void ExpectSnapshot(const ScreenBuffer& screen, Rect crop, const std::string& name) {
  const SnapshotCheck check =
      CheckSnapshotFile(Snapshot(screen, crop), kSnapshots / (name + ".snap"));
  EXPECT_TRUE(check.matches) << check.message;
}

// The screen with the directory line's text, the scratch tree's path, on row `y` from
// column 14 checked and put in the place of a fixed one, so that a snapshot can hold it.
ScreenBuffer WithScratchPathFixed(ScreenBuffer screen, int y, const std::string& path) {
  std::string row;
  for (int x = 0; x < screen.width(); ++x) row.push_back(static_cast<char>(screen.At(x, y).ch));
  EXPECT_EQ(path, row.substr(14, path.size()));
  const std::string fixed = "C:\\SCRATCH";
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Cell cell = screen.At(14 + static_cast<int>(i), y);
    screen.PutChar(14 + static_cast<int>(i), y,
                   static_cast<std::uint8_t>(i < fixed.size() ? fixed[i] : ' '), cell.attr);
  }
  return screen;
}

TEST_F(FileDialogsTest, LooksLikeTheProgramsOtherDialogs) {
  {
    Screen s(Script().Key(kKeyEsc));
    EXPECT_EQ("", SelectFile(s.program, "*.TXT", "Select OBS-File", false));
    // The dialog with its shadow, two columns to the right and one row below; the
    // directory shown above the lists.
    ExpectSnapshot(WithScratchPathFixed(s.backend.presented(), 7, tmp.Dos()), {12, 6, 70, 19},
                   "file-dialog");
  }
  {
    Screen s(Script().Key(kKeyEsc));
    EXPECT_EQ("", SelectFile(s.program, "*.TXT", "Insert Module", true));
    ExpectSnapshot(WithScratchPathFixed(s.backend.presented(), 6, tmp.Dos()), {12, 5, 70, 21},
                   "file-name-dialog");
  }
}

// The mouse helpers above repeat this layout as plain numbers: left columns 5 and 23, first rows 2
// and 5. When a control moves, they have to move with it, or the click cases hit the wrong place.
TEST_F(FileDialogsTest, ControlsStandWhereTheyBelong) {
  FileListDialog list("*.TXT", "Open");
  EXPECT_EQ((Rect{12, 5, 68, 17}), list.bounds());
  // A centred dialog would not have to stay at its given bounds, and both origins rest on those.
  EXPECT_EQ(0, list.options & kOptCentered);
  EXPECT_EQ((Rect{5, 2, 20, 10}), list.fileList()->bounds());
  EXPECT_EQ((Rect{23, 2, 38, 10}), list.directoryList()->bounds());
  EXPECT_EQ("File:", list.fileList()->label()->text());
  EXPECT_EQ("Directory:", list.directoryList()->label()->text());
  // The File list has the focus from the start, which is why a script of a single Enter chooses
  // the first file.
  EXPECT_EQ(list.fileList(), list.current());
  // The two lists send different commands for a chosen entry, so the dialog can tell a file from a
  // directory, while they share one command for a refresh.
  EXPECT_EQ(cmFileChosen, list.fileList()->actionCommand());
  EXPECT_EQ(cmDirectoryChosen, list.directoryList()->actionCommand());
  EXPECT_EQ(cmListRefresh, list.fileList()->refreshCommand());
  EXPECT_EQ(cmListRefresh, list.directoryList()->refreshCommand());

  // The name field takes the rows at the top, which pushes both lists down by three, from row 2 to
  // row 5.
  FileNameDialog named("*.TXT", "Open");
  EXPECT_EQ((Rect{12, 4, 68, 19}), named.bounds());
  EXPECT_EQ((Rect{5, 2, 45, 4}), named.nameField()->bounds());
  EXPECT_EQ(tui::kMaxInputLength, named.nameField()->input()->maxLength());
  // The tildes mark the hot letter. The labels of the plain list dialog have none, so Alt+F and
  // Alt+D appear only in scripts for the dialog with the name field.
  EXPECT_EQ("~N~ame:", named.nameField()->label()->text());
  EXPECT_EQ((Rect{5, 5, 20, 13}), named.fileList()->bounds());
  EXPECT_EQ((Rect{23, 5, 38, 13}), named.directoryList()->bounds());
  EXPECT_EQ("~F~ile:", named.fileList()->label()->text());
  EXPECT_EQ("~D~irectory:", named.directoryList()->label()->text());
  EXPECT_EQ(named.nameField(), named.current());
  // The field opens holding the mask. The scripts below type straight over it: the first character
  // replaces the whole text, and a single Del empties the field.
  EXPECT_EQ("*.TXT", named.nameField()->input()->text());
}

TEST_F(FileDialogsTest, ListsFilesAndDirectoriesByCharacterCode) {
  const struct {
    const char* name;
    const char* mask;
    Texts files;
    Texts directories;
    std::string currentDirectory;  // relative to the scratch tree
  } cases[] = {
      {"text files",
       "*.TXT",
       {"ALPHA.TXT", "beta.txt", "with blank.txt", kHighName},
       {"..", "Sub", "zeta", "[C:]"},
       ""},
      // A hidden directory has more than the directory bit: it counts as a file.
      {"everything",
       "*.*",
       {".hidden", ".hiddendir", "ALPHA.TXT", "beta.txt", "notes.dat", "with blank.txt", kHighName},
       {"..", "Sub", "zeta", "[C:]"},
       ""},
      {"a mask with its directory",
       "SUB\\*.*",
       {"inner.txt"},
       {"..", "deep", "[C:]"},
       "Sub"},
      {"nothing matches", "*.XYZ", {}, {"..", "Sub", "zeta", "[C:]"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      FileListDialog dialog(c.mask, "Open");
      EXPECT_EQ(c.files, dialog.files());
      EXPECT_EQ(c.directories, dialog.directories());
      EXPECT_EQ(c.files, dialog.fileList()->listBox()->list());
      EXPECT_EQ(c.directories, dialog.directoryList()->listBox()->list());
      EXPECT_EQ(c.currentDirectory.empty() ? tmp.Dos() : tmp.Dos(c.currentDirectory),
                dialog.currentDirectory());
      EXPECT_EQ(start, dialog.startDirectory());
    }
    EXPECT_EQ(start, dos::GetCurrentDirectory());
  }
}

TEST_F(FileDialogsTest, TheDriveListFollowsTheMappedDrives) {
  tmp.MakeDir("dos/OBS");
  tmp.MakeDir("cd");
  setenv("NUBIS_DRIVE_C", tmp.Host("dos").c_str(), 1);
  setenv("NUBIS_DRIVE_E", tmp.Host("cd").c_str(), 1);
  dos::ReloadDriveMapping();
  {
    FileListDialog dialog("C:\\OBS\\*.OBS", "Open");
    EXPECT_EQ("C:\\OBS", dialog.currentDirectory());
    // Exactly the drives there are (D: the rest of the file system), in their order,
    // after the directories.
    const Texts& d = dialog.directories();
    ASSERT_GE(d.size(), 3u);
    EXPECT_EQ((Texts{"[C:]", "[D:]", "[E:]"}), Texts(d.end() - 3, d.end()));
    for (auto it = d.begin(); it != d.end() - 3; ++it) EXPECT_NE('[', it->front()) << *it;
  }
  unsetenv("NUBIS_DRIVE_C");
  unsetenv("NUBIS_DRIVE_E");
  dos::ReloadDriveMapping();
}

TEST_F(FileDialogsTest, TheLineAboveTheListsNamesTheDirectoryShown) {
  std::string deep = "Sub/deep";
  while (tmp.Dos(deep).size() < 80) deep += "/" + std::string(12, 'n');
  tmp.MakeDir(deep);
  const struct {
    const char* name;
    Script script;
    std::string directory;  // relative to the scratch tree
  } cases[] = {
      {"where it starts", Script(), ""},
      {"a subdirectory", Script().Key(kKeyTab).Key(kKeyDown).Key(kKeyEnter), "Sub"},
      {"and back up", Script().Key(kKeyTab).Key(kKeyDown).Key(kKeyEnter).Key(kKeyEnter), ""},
      {"a directory too long for the line: its end",
       Script().Key(kKeyTab).Key(kKeyDown).Key(kKeyEnter).Key(kKeyDown).Key(kKeyEnter)
           .Key(kKeyDown).Key(kKeyEnter).Key(kKeyDown).Key(kKeyEnter).Key(kKeyDown).Key(kKeyEnter)
           .Key(kKeyDown).Key(kKeyEnter),
       deep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s(c.script);
    FileListDialog dialog("*.TXT", "Open");
    RunUntilScriptEnds(s, dialog);
    const std::string path = c.directory.empty() ? tmp.Dos() : tmp.Dos(c.directory);
    EXPECT_EQ(path, dos::GetCurrentDirectory());
    const std::string line = dialog.directoryLine()->text();
    EXPECT_LE(line.size(), 52u);
    if (path.size() <= 52) {
      EXPECT_EQ(path, line);
    } else {
      // "..." and as much of the end as the line holds, from a separator.
      EXPECT_TRUE(line.starts_with("...\\")) << line;
      EXPECT_TRUE(path.ends_with(line.substr(3))) << line;
    }
  }
}

TEST_F(FileDialogsTest, TheModuleDialogDoesNotOfferTheProgramsOwnAdventures) {
  for (const char* name : {"NUBIS00.TXT", "nubis05.txt", "NUBIS10.TXT", "NUBIS11.TXT",
                           "NUBIS1.TXT", "NUBIS00.TXT.TXT", "XNUBIS00.TXT"}) {
    tmp.WriteFile(std::string("Sub/") + name, "x\r\n");
  }
  const struct {
    const char* name;
    bool source;
  } names[] = {{"NUBIS00.TXT", true},  {"nubis05.txt", true},   {"NUBIS10.TXT", true},
               {"NUBIS11.TXT", false}, {"NUBIS1.TXT", false},   {"NUBIS0A.TXT", false},
               {"NUBIS00.ADV", false}, {"XNUBIS00.TXT", false}, {"", false}};
  for (const auto& n : names) EXPECT_EQ(n.source, IsAdventureSource(n.name)) << n.name;

  FileNameDialog dialog("SUB\\*.TXT", "Insert Module",
                        [](std::string_view name) { return !IsAdventureSource(name); });
  EXPECT_EQ((Texts{"NUBIS00.TXT.TXT", "NUBIS1.TXT", "NUBIS11.TXT", "XNUBIS00.TXT", "inner.txt"}),
            dialog.files());
  // Without the filter every one of them is there.
  FileNameDialog all("SUB\\*.TXT", "Open");
  EXPECT_EQ(8u, all.files().size());
}

TEST_F(FileDialogsTest, TheRootHasNoParentEntry) {
  {
    FileListDialog dialog("C:\\*.XYZ", "Open");
    // The root keeps its trailing backslash, unlike other directories such as "C:\OBS".
    EXPECT_EQ("C:\\", dialog.currentDirectory());
    // An assertion that stops the test, because front() on an empty list is undefined.
    ASSERT_FALSE(dialog.directories().empty());
    EXPECT_NE("..", dialog.directories().front());
    const Texts& d = dialog.directories();
    EXPECT_NE(d.end(), std::find(d.begin(), d.end(), "[C:]"));
    EXPECT_EQ("C:\\", dos::GetCurrentDirectory());
  }
  EXPECT_EQ(start, dos::GetCurrentDirectory());
}

// The constructor drops a directory it cannot enter: "NODIR\*.TXT" becomes "*.TXT" and the files
// are those of the current directory. A mask applied later in an open dialog behaves differently,
// see AMaskWhoseDirectoryCannotBeEnteredLeavesTheLists.
TEST_F(FileDialogsTest, AMaskWhoseDirectoryIsMissingShowsTheCurrentOne) {
  {
    FileListDialog dialog("NODIR\\*.TXT", "Open");
    EXPECT_EQ("*.TXT", dialog.mask());
    EXPECT_EQ((Texts{"ALPHA.TXT", "beta.txt", "with blank.txt", kHighName}), dialog.files());
  }
  EXPECT_EQ(start, dos::GetCurrentDirectory());
}

TEST_F(FileDialogsTest, FileListChoosesAndNavigates) {
  const Point o = kListOrigin;
  ExpectChoices(
      tmp, start, false, "*.TXT",
      {
          {"Enter on the first file", Script().Key(kKeyEnter), "ALPHA.TXT"},
          {"Down and Enter", Script().Key(kKeyDown).Key(kKeyEnter), "beta.txt"},
          {"double click on a file", Script().DoubleClick(FileItem(o, 2, 2)), "with blank.txt"},
          {"the OK letter takes the focused file", Script().Key(kKeyDown).Key(kKeyAltO),
           "beta.txt"},
          {"Enter on the focused OK button takes the focused file",
           Script().Key(kKeyEnd).Key(kKeyTab).Key(kKeyTab).Key(kKeyEnter), kHighName},
          {"a click on OK takes the focused file", Script().Click(ButtonFace(o, 3)), "ALPHA.TXT"},
          {"Esc", Script().Key(kKeyDown).Key(kKeyEsc), ""},
          {"the Cancel letter", Script().Key(kKeyAltC), ""},
          {"a click on Cancel", Script().Click(ButtonFace(o, 7)), ""},
          {"the close icon", Script().Click({o.x + 3, o.y}), ""},
          {"Enter on a subdirectory",
           Script().Key(kKeyTab).Key(kKeyDown).Key(kKeyEnter).Key(kKeyShiftTab).Key(kKeyEnter),
           "Sub/inner.txt"},
          {"double click on a subdirectory",
           Script().DoubleClick(DirectoryItem(o, 2, 1)).DoubleClick(FileItem(o, 2, 0)),
           "Sub/inner.txt"},
          // A new directory focuses its first entry: Enter then goes up again.
          {"into a subdirectory and back up",
           Script()
               .Key(kKeyTab)
               .Key(kKeyDown)
               .Key(kKeyEnter)
               .Key(kKeyEnter)
               .Key(kKeyShiftTab)
               .Key(kKeyDown)
               .Key(kKeyEnter),
           "beta.txt"},
          {"double click on ..",
           Script()
               .DoubleClick(DirectoryItem(o, 2, 1))
               .DoubleClick(DirectoryItem(o, 2, 0))
               .Key(kKeyShiftTab)
               .Key(kKeyEnter),
           "ALPHA.TXT"},
          // In Sub the entries are "..", "deep", "[C:]". [C:] stays in Sub, drive C's
          // current directory, and is read again: its focus goes back to "..", so the
          // next Enter goes up.
          {"[C:] switches to drive C where it is",
           Script()
               .DoubleClick(DirectoryItem(o, 2, 1))
               .DoubleClick(DirectoryItem(o, 2, 2))
               .Key(kKeyEnter)
               .Key(kKeyShiftTab)
               .Key(kKeyEnter),
           "ALPHA.TXT"},
          // The drive comes last, after "zeta": End reaches it; entered, drive C is read
          // again where it is, its focus on "..", so Down reaches "Sub".
          {"the drive after the directories",
           Script()
               .Key(kKeyTab)
               .Key(kKeyEnd)
               .Key(kKeyEnter)
               .Key(kKeyDown)
               .Key(kKeyEnter)
               .Key(kKeyShiftTab)
               .Key(kKeyEnter),
           "Sub/inner.txt"},
      });
}

// The Esc at the end of each script is needed because the refusal leaves the dialog open. The
// double click counts as one refusal, although it contains two presses.
TEST_F(FileDialogsTest, EmptyFileListRefusesOk) {
  // Nothing to choose: OK, Enter and a double click on "<empty>" beep and the dialog
  // stays until it is cancelled.
  ExpectChoices(
      tmp, start, false, "*.XYZ",
      {
          {"OK", Script().Key(kKeyAltO).Key(kKeyEsc), "", 1},
          {"Enter", Script().Key(kKeyEnter).Key(kKeyEsc), "", 1},
          {"double click", Script().DoubleClick(FileItem(kListOrigin, 2, 0)).Key(kKeyEsc), "", 1},
      });
}

// Enter does one of three things with the text: a valid name ends the dialog, even if no such file
// exists; a mask or a directory with its slash rereads the lists and leaves the dialog open;
// anything else beeps. Alt+O takes a typed name too, but with a mask in the field it falls back to
// the focused file.
TEST_F(FileDialogsTest, NameFieldChoosesAndNavigates) {
  const Point o = kNameOrigin;
  // The field's label is on row 2 and its input line on row 3 of the dialog, so this point is (20,
  // 8) on the screen, inside the input.
  const Point field{o.x + 5 + 3, o.y + 3};
  ExpectChoices(
      tmp, start, true, "*.TXT",
      {
          {"a typed name", Script().Type("beta.txt").Key(kKeyEnter), "beta.txt"},
          {"a typed name in another case is the host's file",
           Script().Type("BETA.TXT").Key(kKeyEnter), "beta.txt"},
          {"a typed name with its directory", Script().Type("sub\\inner.txt").Key(kKeyEnter),
           "Sub/inner.txt"},
          {"a name that does not exist yet", Script().Type("new.txt").Key(kKeyEnter), "new.txt"},
          {"a double click on the field",
           Script().Type("notes.dat").Key(kKeyTab).DoubleClick(field), "notes.dat"},
          {"a plus sign beeps", Script().Type("a+b.txt").Key(kKeyEnter).Key(kKeyEsc), "", 1},
          {"a missing directory beeps", Script().Type("nodir\\x.txt").Key(kKeyEnter).Key(kKeyEsc),
           "", 1},
          {"an empty name beeps", Script().Key(kKeyDel).Key(kKeyEnter).Key(kKeyEsc), "", 1},
          {"a mask, then the File list",
           Script().Type("*.DAT").Key(kKeyEnter).Key(kKeyTab).Key(kKeyEnter), "notes.dat"},
          {"a directory with a backslash, then the File list",
           Script().Type("Sub\\").Key(kKeyEnter).Key(kKeyTab).Key(kKeyEnter), "Sub/inner.txt"},
          {"a directory with a slash, then the File list",
           Script().Type("Sub/").Key(kKeyEnter).Key(kKeyTab).Key(kKeyEnter), "Sub/inner.txt"},
          {"OK takes a typed name", Script().Type("notes.dat").Key(kKeyAltO), "notes.dat"},
          {"OK with the mask in the field takes the focused file",
           Script().Key(kKeyTab).Key(kKeyDown).Key(kKeyAltO), "beta.txt"},
          {"OK refuses a name with a plus sign",
           Script().Type("a+b.txt").Key(kKeyAltO).Key(kKeyEsc), "", 1},
          {"the File list's hot letter, then Enter", Script().Key(kKeyAltF).Key(kKeyEnter),
           "ALPHA.TXT"},
          {"Enter on a subdirectory",
           Script().Key(kKeyAltD).Key(kKeyDown).Key(kKeyEnter).Key(kKeyAltF).Key(kKeyEnter),
           "Sub/inner.txt"},
          {"double click on a subdirectory",
           Script().DoubleClick(DirectoryItem(o, 5, 1)).DoubleClick(FileItem(o, 5, 0)),
           "Sub/inner.txt"},
          {"Esc", Script().Type("beta.txt").Key(kKeyEsc), ""},
      });
}

TEST_F(FileDialogsTest, ADirectoryEntryReadsTheNewDirectory) {
  Screen s(Script().Key(kKeyTab).Key(kKeyDown).Key(kKeyEnter));
  {
    FileListDialog dialog("*.TXT", "Open");
    RunUntilScriptEnds(s, dialog);
    EXPECT_EQ(tmp.Dos("Sub"), dos::GetCurrentDirectory());
    const Texts files{"inner.txt"};
    const Texts directories{"..", "deep", "[C:]"};
    EXPECT_EQ(files, dialog.files());
    EXPECT_EQ(files, dialog.fileList()->listBox()->list());
    EXPECT_EQ(directories, dialog.directories());
    EXPECT_EQ(directories, dialog.directoryList()->listBox()->list());
    // The new list is focused on its first entry.
    EXPECT_EQ(0, dialog.directoryList()->listBox()->focusedIndex);
    EXPECT_EQ("..", dialog.directoryList()->listBox()->focusedText);
    // Only a typed mask moves the mask's directory.
    EXPECT_EQ(tmp.Dos(), dialog.currentDirectory());
    EXPECT_EQ("*.TXT", dialog.mask());
    EXPECT_TRUE(dialog.fileName().empty());
  }
  EXPECT_EQ(start, dos::GetCurrentDirectory());
}

// Typed text is split into a directory and a mask. With "sub\*.TXT" the dialog enters Sub and
// leaves just "*.TXT" in the field. Text without a mask keeps the old one: "..\" typed over
// "*.DAT" in Sub goes up and finds notes.dat.
TEST_F(FileDialogsTest, TypedMasksAndDirectoriesChangeTheLists) {
  const struct {
    const char* name;
    const char* mask;
    std::string typed;
    const char* shownMask;
    Texts files;
    std::string directory;  // the dialog's current directory, relative to the tree
  } cases[] = {
      {"a mask",
       "*.DAT",
       "*.TXT",
       "*.TXT",
       {"ALPHA.TXT", "beta.txt", "with blank.txt", kHighName},
       ""},
      {"a mask in a subdirectory", "*.DAT", "sub\\*.TXT", "*.TXT", {"inner.txt"}, "Sub"},
      {"a directory keeps the mask", "*.TXT", "Sub\\", "*.TXT", {"inner.txt"}, "Sub"},
      {"a full path of a directory", "*.TXT", tmp.Dos("SUB") + "\\", "*.TXT", {"inner.txt"}, "Sub"},
      {"a full path with a mask", "*.TXT", tmp.Dos("Sub") + "\\*.*", "*.*", {"inner.txt"}, "Sub"},
      {"the parent directory", "SUB\\*.DAT", "..\\", "*.DAT", {"notes.dat"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s(Script().Type(c.typed).Key(kKeyEnter));
    {
      FileNameDialog dialog(c.mask, "Open");
      RunUntilScriptEnds(s, dialog);
      const std::string expected = c.directory.empty() ? tmp.Dos() : tmp.Dos(c.directory);
      EXPECT_EQ(c.shownMask, dialog.mask());
      EXPECT_EQ(c.shownMask, dialog.nameField()->input()->text());
      EXPECT_EQ(c.files, dialog.files());
      EXPECT_EQ(c.files, dialog.fileList()->listBox()->list());
      EXPECT_EQ(dialog.directories(), dialog.directoryList()->listBox()->list());
      // Here the dialog's directory and that of the process move together, in contrast to choosing
      // an entry in the Directory list.
      EXPECT_EQ(expected, dialog.currentDirectory());
      EXPECT_EQ(expected, dos::GetCurrentDirectory());
      EXPECT_EQ(0, s.backend.beeps());
    }
    EXPECT_EQ(start, dos::GetCurrentDirectory());
  }
}

TEST_F(FileDialogsTest, AMaskWhoseDirectoryCannotBeEnteredLeavesTheLists) {
  // The field refuses such a name itself, so the broadcast is sent by hand.
  FileNameDialog dialog("*.TXT", "Open");
  const Texts before = dialog.files();
  dialog.nameField()->input()->SetText("nodir\\*.DAT");
  // The dialog is not being run by a program here, so the broadcast goes straight to its handler.
  Event apply = Event::Broadcast(cmApplyMask);
  dialog.HandleEvent(apply);
  // A handled event is cleared to kNothing, which keeps other views from acting on it again.
  EXPECT_EQ(EventKind::kNothing, apply.kind);
  // The mask and its directory are taken over before the directory is entered. When that fails,
  // they already hold the new values, while the lists, the text in the field and the current
  // directory stay as they were.
  EXPECT_EQ("*.DAT", dialog.mask());
  EXPECT_EQ(tmp.Dos("nodir"), dialog.currentDirectory());
  EXPECT_EQ(before, dialog.files());
  EXPECT_EQ(before, dialog.fileList()->listBox()->list());
  EXPECT_EQ("nodir\\*.DAT", dialog.nameField()->input()->text());
  EXPECT_EQ(start, dos::GetCurrentDirectory());
}

TEST_F(FileDialogsTest, TheDialogStartsInTheMasksDirectoryAndComesBack) {
  ExpectChoices(tmp, start, false, tmp.Dos("SUB") + "\\*.TXT",
                {{"Enter", Script().Key(kKeyEnter), "Sub/inner.txt"}});
  // Each newly read directory focuses "..", so two Enters climb from deep through Sub to the
  // scratch root. With "*.*" the files there begin with .hidden, .hiddendir and ALPHA.TXT, so two
  // Downs reach the third.
  ExpectChoices(tmp, start, true, tmp.Dos("Sub/deep") + "\\*.*",
                {{"up twice, then a file",
                  Script()
                      .Key(kKeyAltD)
                      .Key(kKeyEnter)
                      .Key(kKeyEnter)
                      .Key(kKeyAltF)
                      .Key(kKeyDown)
                      .Key(kKeyDown)
                      .Key(kKeyEnter),
                  "ALPHA.TXT"}});
}

TEST_F(FileDialogsTest, TheReturnedPathIsWhole) {
  // A deep tree: the full path of its file is far longer than any DOS path.
  std::string relative(8, 'd');
  while (tmp.Dos(relative).size() < 300) relative += "/" + std::string(8, 'd');
  // Each round of the loop adds nine characters, a slash and eight letters, until the path has at
  // least 300. Every added name is short enough for DOS, so the length of the whole path is what
  // gets tested.
  tmp.MakeDir(relative);
  tmp.WriteFile(relative + "/file.txt", "x");
  std::filesystem::current_path(tmp.Host(relative));
  // SetUp's start directory does not apply here, since the test has moved on; the dialog has to
  // come back to this one.
  const std::string deep = dos::GetCurrentDirectory();
  Screen s(Script().Key(kKeyEnter));
  const std::string path = SelectFile(s.program, "*.TXT", "Open", false);
  EXPECT_EQ(tmp.Dos(relative + "/file.txt"), path);
  EXPECT_EQ(deep, dos::GetCurrentDirectory());
}

// The directory part must be one that can be entered, while the last name need not exist:
// "Sub/new.txt" passes and "nodir\x.txt" fails. Forbidden characters are refused behind a
// directory as well, as in "Sub\a+b". Trying a directory must not leave the process in it, so the
// current one is compared after each case.
TEST(FileNameRules, ValidFileNames) {
  testing::TempDir tmp;
  testing::CurrentDirectoryGuard guard;
  tmp.MakeDir("Sub");
  std::filesystem::current_path(tmp.path());
  const std::string start = dos::GetCurrentDirectory();
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"beta.txt", true},   {"with blank.txt", true}, {"*.TXT", true},
      {"Sub\\", true},      {"sub\\new.txt", true},   {"Sub/new.txt", true},
      {"..\\x.txt", true},  {"C:\\", true},           {tmp.Dos("Sub") + "\\a.b", true},
      {"", false},          {"nodir\\x.txt", false},  {"A:x.txt", false},
      {"D:\\x.txt", false}, {"a]b", false},           {"a[b", false},
      {"a\"b", false},      {"a|b", false},           {"a>b", false},
      {"a<b", false},       {"a'b", false},           {"a=b", false},
      {"a,b", false},       {"a+b.txt", false},       {"a;b", false},
      {"Sub\\a+b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.valid, IsValidFileName(c.text));
    EXPECT_EQ(start, dos::GetCurrentDirectory());
  }
}

// The text alone decides, so no scratch tree is set up: a "*" or "?" makes a mask, and a slash of
// either kind at the end makes a directory. "Sub" and "C:" count as neither, even if such a
// directory exists.
TEST(FileNameRules, MasksAndDirectories) {
  const struct {
    const char* text;
    bool expected;
  } cases[] = {
      {"", false},     {"beta.txt", false},   {"Sub", false}, {"C:", false},
      {"*.TXT", true}, {"NUBIS??.TXT", true}, {"a*", true},   {"Sub\\", true},
      {"Sub/", true},  {"\\", true},          {"C:\\", true}, {"Sub\\x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, IsMaskOrDirectory(c.text));
  }
}

// Turns a drive entry of the Directory list, such as "[C:]", into the drive itself. Brackets go
// wherever they stand, not just at the ends: "a[b]c" becomes "abc".
TEST(FileNameRules, StripBrackets) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"[C:]", "C:"}, {"[A:]", "A:"}, {"..", ".."},     {"Sub", "Sub"},
      {"", ""},       {"[[x]]", "x"}, {"a[b]c", "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, StripBrackets(c.text));
  }
}

// As signed characters, 81h and E1h would be negative and sort before "z"; unsigned, they follow
// "~" (7Eh). A text that is a prefix of another comes first, and inserting a text again changes
// nothing, so four insertions of "a" and "b" leave two items.
TEST(SortedTextsTest, SortsByUnsignedBytesAndDropsDuplicates) {
  const struct {
    const char* name;
    Texts inserted;
    Texts expected;
  } cases[] = {
      {"empty", {}, {}},
      {"duplicates", {"b", "a", "b", "a"}, {"a", "b"}},
      {"case and brackets",
       {"zeta", "[A:]", "Sub", "..", "ALPHA"},
       {"..", "ALPHA", "Sub", "[A:]", "zeta"}},
      {"bytes above 7Fh last", {"\x81", "z", "\xE1", "~"}, {"z", "~", "\x81", "\xE1"}},
      {"a prefix first", {"ab", "a", "abc"}, {"a", "ab", "abc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new container for each case, as the items of the one before would otherwise be merged in.
    SortedTexts texts;
    for (const std::string& t : c.inserted) texts.Insert(t);
    EXPECT_EQ(c.expected, texts.items());
  }
}

}  // namespace
}  // namespace nubis
