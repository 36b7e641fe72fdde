/*
 * Checks how settings are read from NUBIS06.INI, tested for range, edited in memory and written
 * back. Most tests run inside a temporary start directory: they write the file there, load it into
 * an AppSettings, and compare the fields and the messages a recording sink collected; some then
 * save and read the file again. The area table is counted from 1, with slot 0 kept for exchanging
 * areas, and an empty name ends the list. Further tests drive the area table, the directory check
 * and the position checks directly, without a settings file.
 */
#include "settings/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <string>

#include "dos/Drives.h"
#include "dos/FileSystem.h"
#include "settings/WeatherAreas.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TempDir.h"

namespace nubis {
namespace {

using testing::RecordingSink;

// Laid out in the columns a save writes, so the save test can expect it back unchanged. The width
// ends in column 58 and the two codes start in columns 60 and 65.
const char kDemoArea[] =
    "CFG CHANNEL   0 0 0   N51.48 W000.45  N52.30 E004.77   150 EGLL EHAM";

// A start directory for the length of a test.
class SettingsTest : public ::testing::Test {
 protected:
  // LoadSettings and SaveSettings are given no path, so the current directory decides which file
  // they use. A failed assertion here keeps the test body from running.
  void SetUp() override { ASSERT_EQ(0, chdir(dir.path().c_str())); }

  void Load(const std::string& file) {
    dir.WriteFile("NUBIS06.INI", file);
    LoadSettings(settings, sink);
  }
  // Counts only messages of kind "error"; a question to the user has kind "confirm" and is left
  // out.
  int Errors() const {
    int n = 0;
    for (const auto& m : sink.messages) n += m.kind == "error";
    return n;
  }

  // Members are destroyed in reverse order, so guard is gone before dir. It is also built before
  // SetUp changes the current directory.
  testing::TempDir dir;
  testing::CurrentDirectoryGuard guard;
  RecordingSink sink;
  AppSettings settings;
};

TEST_F(SettingsTest, ReadsDirectoryAndAreaLines) {
  dir.MakeDir("OBS");
  dir.MakeDir("ADV");
  dir.MakeDir("SHOP");
  // EXTRA is a fourth word ahead of the area lines and must disturb neither the three directories
  // nor the areas. The BARE line ends with blanks up to column 64, which fills the first code's
  // columns but never reaches the second's.
  Load("obs\r\nADV\r\nSHOP\r\nEXTRA\r\n" + std::string(kDemoArea) + "\r\n" +
       "CFG ALPS      1 1 3   N47.00  E008.00  N46.00  E010.00\r\n" +
       "CFG BARE      0 0 1   N51.48 W000.45  N52.30 E004.77   150      \r\n");
  EXPECT_EQ(0, Errors());
  EXPECT_EQ("obs", settings.obsInputDir);  // found whatever its case
  EXPECT_EQ("ADV", settings.advCompilerDir);
  EXPECT_EQ("SHOP", settings.flightShopDir);
  ASSERT_EQ(3, settings.areaCount);

  const WeatherArea& channel = settings.areas[1];
  EXPECT_EQ("CHANNEL", channel.name.view());
  EXPECT_EQ("N51.48", channel.fromLatitude.view());
  EXPECT_EQ("E004.77", channel.toLongitude.view());
  EXPECT_EQ("150", channel.width.view());
  EXPECT_EQ("EGLL", channel.fromIcao.view());
  EXPECT_EQ("EHAM", channel.toIcao.view());

  const WeatherArea& alps = settings.areas[2];  // nine words: the default width
  EXPECT_EQ(1, alps.advLatitude);
  EXPECT_EQ(3, alps.options);
  EXPECT_EQ("3000", alps.width.view());
  EXPECT_EQ("", alps.fromIcao.view());

  const WeatherArea& bare = settings.areas[3];  // codes of blanks, kept as they stand
  EXPECT_EQ("    ", bare.fromIcao.view());
  EXPECT_EQ("", bare.toIcao.view());  // the line ends before column 65
  // The slot behind the last area has an empty name, which is what a walk over the names stops at.
  EXPECT_EQ("", settings.areas[4].name.view());
}

TEST_F(SettingsTest, MissingDirectoriesGiveDefaultsOrTheSetupMessage) {
  // Without a DOS drive the emulator's names would be directories at the host's root:
  // the same names below the start directory serve. With drive C: mapped they are the
  // emulator's.
  const struct {
    const char* name;
    std::string file;  // empty: no settings file at all
    const char* driveC;  // NUBIS_DRIVE_C, or nullptr for none
    const char* directories[3];
  } cases[] = {
      {"no file", "", nullptr, {"OBS", "FLTSIM5\\ADV", "FLTSHOP"}},
      {"only area lines", std::string(kDemoArea) + "\r\n", nullptr,
       {"OBS", "FLTSIM5\\ADV", "FLTSHOP"}},
      {"no file, drive C: mapped", "", ".", {"C:\\OBS", "C:\\FLTSIM5\\ADV", "C:\\FLTSHOP"}},
      {"only area lines, drive C: mapped", std::string(kDemoArea) + "\r\n", ".",
       {"C:\\OBS", "C:\\FLTSIM5\\ADV", "C:\\FLTSHOP"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.driveC != nullptr) {
      // The value "." puts drive C: at the start directory. The mapping is reloaded after each
      // change of the variable, both here and when it is removed again below.
      setenv("NUBIS_DRIVE_C", c.driveC, 1);
    } else {
      unsetenv("NUBIS_DRIVE_C");
    }
    dos::ReloadDriveMapping();
    sink.messages.clear();
    // Starts each case from fresh settings, so directories and areas of the case before cannot
    // satisfy the expectations.
    settings = AppSettings{};
    if (c.file.empty()) {
      LoadSettings(settings, sink);
    } else {
      Load(c.file);
    }
    unsetenv("NUBIS_DRIVE_C");
    dos::ReloadDriveMapping();
    EXPECT_EQ(c.directories[0], settings.obsInputDir);
    EXPECT_EQ(c.directories[1], settings.advCompilerDir);
    EXPECT_EQ(c.directories[2], settings.flightShopDir);
    // The setup message is the only error, although the default FLTSIM5\ADV does not exist and has
    // no parent here: the defaults are filled in without an invalid-directory error for them.
    EXPECT_EQ(1, Errors());
    EXPECT_EQ("Setup incomplete!", sink.messages.back().title);
    EXPECT_GE(settings.areaCount, 1);
  }
}

// The directories are the first three words found, however many blank lines lie between them. MORE
// comes fourth and changes none of them.
TEST_F(SettingsTest, BlankLinesOnlyAddBlanksBetweenTheDirectoryWords) {
  ReadSettingsLines(settings, {"", "OBS", "", "ADV", "SHOP", "", "MORE"});
  EXPECT_EQ("OBS", settings.obsInputDir);
  EXPECT_EQ("ADV", settings.advCompilerDir);
  EXPECT_EQ("SHOP", settings.flightShopDir);
}

// A file with directories but no CFG line is complete, hence no error, yet the table must not stay
// empty: one area from pole to pole is put in slot 1.
TEST_F(SettingsTest, WithoutAreaLinesTheWorldIsOffered) {
  dir.MakeDir("OBS");
  dir.MakeDir("ADV");
  dir.MakeDir("SHOP");
  Load("OBS\r\nADV\r\nSHOP\r\n");
  EXPECT_EQ(0, Errors());
  ASSERT_EQ(1, settings.areaCount);
  const WeatherArea& w = settings.areas[1];
  EXPECT_EQ("WORLD", w.name.view());
  EXPECT_EQ(3, w.options);
  EXPECT_EQ("N90.00", w.fromLatitude.view());
  EXPECT_EQ("S90.00", w.toLatitude.view());
  EXPECT_EQ("W000.00", w.toLongitude.view());
  EXPECT_EQ("1000", w.width.view());
}

// The 105 lines are A0 to A104. Slots count from 1, so A99 fills slot 100 and A100 to A104 find no
// room.
TEST_F(SettingsTest, KeepsTheFirstHundredAreas) {
  std::string file = "C:\\\r\nC:\\\r\nC:\\\r\n";
  for (int i = 0; i < 105; ++i) file += "CFG A" + std::to_string(i) + " 0 0 0 N1 E1 N2 E2 50\r\n";
  Load(file);
  EXPECT_EQ(100, settings.areaCount);
  EXPECT_EQ("A99", settings.areas[100].name.view());
}

TEST_F(SettingsTest, AreasOutOfRangeOrBeyondTheTableAreToldByLineAndSavedBack) {
  // Only the name and the starting latitude vary; the other numbers are in range, so any refusal
  // is due to the latitude given here.
  auto area = [](const std::string& name, const std::string& from) {
    return "CFG " + name + " 0 0 0 " + from + " E001.00 N02.00 E002.00 50";
  };
  std::vector<std::string> lines = {"C:\\", "C:\\", "C:\\",
                                    area("FAR", "N91.00"),        // line 4: refused
                                    area("BELL\x07", "N01.00"),   // line 5: taken, blanked
                                    area("NAN", "NNAN0")};        // line 6: refused
  for (int i = 0; i < 101; ++i) lines.push_back(area("A" + std::to_string(100 + i), "N01.00"));
  std::string file;
  for (const std::string& l : lines) file += l + "\r\n";
  Load(file);

  ASSERT_EQ(100, settings.areaCount);
  EXPECT_EQ("BELL", settings.areas[1].name.view());
  EXPECT_EQ("A198", settings.areas[100].name.view());
  EXPECT_EQ((std::vector<std::string>{lines[3], lines[5], lines[105], lines[106]}),
            settings.untakenAreaLines);
  // All three kinds of trouble are gathered in one message instead of one for each line.
  ASSERT_EQ(1u, sink.messages.size());
  EXPECT_EQ("NUBIS06.INI", sink.messages[0].title);
  EXPECT_EQ(
      "1 area line(s) hold control characters,\rread as blanks. The first is line 5.\r"
      "2 area(s) left out, their numbers out of range:\r"
      "line 4: FAR, from latitude \"N91.00\" is not N or S and 0 to 90\r"
      "line 6: NAN, from latitude \"NNAN0\" is not N or S and 0 to 90\r"
      "2 area(s) beyond the 100 of the table left out,\rfrom line 106 on.\r"
      "The lines left out stay in the file when it is saved.",
      sink.messages[0].text);

  // A save writes the table, then every line it did not take, as it was read.
  SaveSettings(settings);
  const std::vector<std::string> saved = testing::CrLfLines(dir.ReadFile("NUBIS06.INI"));
  // Three directories, the full table of 100 areas and the four untaken lines.
  ASSERT_EQ(3u + 100u + 4u, saved.size());
  EXPECT_EQ(settings.untakenAreaLines, std::vector<std::string>(saved.end() - 4, saved.end()));
  AppSettings again;
  SettingsNotes notes;
  const std::vector<std::string_view> views(saved.begin(), saved.end());
  ReadSettingsLines(again, views, &notes);
  EXPECT_EQ(100, again.areaCount);
  EXPECT_EQ(settings.untakenAreaLines, again.untakenAreaLines);
  // Behind a full table they are all beyond it now.
  EXPECT_EQ(0, notes.refusedCount);
  EXPECT_EQ(4, notes.beyondTable);
  // Three directory lines and 100 areas come first, so the first line without room is 3 + 100 + 1
  // = 104. Lines past a full table are counted as beyond it and not as refused, even FAR and NAN.
  EXPECT_EQ(104, notes.firstBeyondLine);
  // BELL was saved from the table, where its control character had already become a blank, so
  // nothing is left to tell on the second reading.
  EXPECT_EQ(0, notes.controlLines);
}

TEST(AreaNumbersTest, PositionsAndWidthInRangeOrTheFirstFaultTold) {
  struct Case {
    const char* fromLatitude;
    const char* fromLongitude;
    const char* width;
    std::string problem;  // empty: the area can be run
  };
  // Each bad row holds a single fault, so the text expected names exactly that field. NAN, INF and
  // 5E1 are forms that C number parsing accepts, but here they must be refused, and the limits 90,
  // 180 and 32767 are themselves allowed.
  const Case cases[] = {
      {"N47.28", "E008.33", "100", ""},
      {"S90", "W180", "0", ""},
      {"N00.00", "E000.00", "32767", ""},
      {"N90.01", "E008.33", "100", "from latitude \"N90.01\" is not N or S and 0 to 90"},
      {"N-1", "E008.33", "100", "from latitude \"N-1\" is not N or S and 0 to 90"},
      {"NNAN", "E008.33", "100", "from latitude \"NNAN\" is not N or S and 0 to 90"},
      {"NINF", "E008.33", "100", "from latitude \"NINF\" is not N or S and 0 to 90"},
      {"N5E1", "E008.33", "100", "from latitude \"N5E1\" is not N or S and 0 to 90"},
      {"47.28", "E008.33", "100", "from latitude \"47.28\" is not N or S and 0 to 90"},
      {"N47.28", "E180.01", "100", "from longitude \"E180.01\" is not E or W and 0 to 180"},
      {"N47.28", "N008.33", "100", "from longitude \"N008.33\" is not E or W and 0 to 180"},
      {"N47.28", "", "100", "from longitude \"\" is not E or W and 0 to 180"},
      {"N47.28", "E008.33", "-1", "width \"-1\" is not 0 to 32767 NM"},
      {"N47.28", "E008.33", "32768", "width \"32768\" is not 0 to 32767 NM"},
      {"N47.28", "E008.33", "1E3", "width \"1E3\" is not 0 to 32767 NM"},
      {"N47.28", "E008.33", "NAN", "width \"NAN\" is not 0 to 32767 NM"},
  };
  for (const Case& c : cases) {
    // Starts from an area whose numbers are all in range; only the three fields under test are
    // replaced, and the to position stays good.
    WeatherArea a = WorldArea();
    a.fromLatitude = c.fromLatitude;
    a.fromLongitude = c.fromLongitude;
    a.width = c.width;
    // An area that can be run gives no value, which value_or turns into the empty text of the good
    // rows.
    const std::optional<std::string> problem = AreaNumbersProblem(a);
    EXPECT_EQ(c.problem, problem.value_or("")) << c.fromLatitude << " " << c.fromLongitude << " "
                                               << c.width;
  }
  // The to position is checked as the from position is.
  WeatherArea a = WorldArea();
  a.toLongitude = "W999";
  EXPECT_EQ("to longitude \"W999\" is not E or W and 0 to 180", AreaNumbersProblem(a).value_or(""));
  // The longitude W999 is still wrong, yet the latitude is the one told: latitude is checked
  // before longitude, and only the first fault is reported.
  a.toLatitude = "X1";
  EXPECT_EQ("to latitude \"X1\" is not N or S and 0 to 90", AreaNumbersProblem(a).value_or(""));
}

TEST_F(SettingsTest, SaveWritesTheColumnsUpperCasedAndReadsBackTheSame) {
  ReadSettingsLines(settings, {"c:\\obs", "c:\\adv", "c:\\shop", kDemoArea,
                               "CFG ALPS      1 1 3   N47.00  E008.00  N46.00  E010.00"});
  SaveSettings(settings);
  const std::vector<std::string> lines = testing::CrLfLines(dir.ReadFile("NUBIS06.INI"));
  // The positions of ALPS were two blanks apart and come back in the fixed columns. Its missing
  // width is written as the default 3000, ending in column 58 as 150 does, and the two empty codes
  // leave only their separating blanks at the end.
  EXPECT_EQ((std::vector<std::string>{
                "C:\\OBS", "C:\\ADV", "C:\\SHOP", kDemoArea,
                "CFG ALPS      1 1 3   N47.00 E008.00  N46.00 E010.00  3000  "}),
            lines);
  // The save goes by way of this temporary name, and nothing may remain under it afterwards.
  EXPECT_FALSE(dir.Exists("NUBIS06.$$$"));
}

TEST_F(SettingsTest, AFailedSaveLeavesTheOldFileWhole) {
  const std::string old = "C:\\\r\nC:\\\r\nC:\\\r\n" + std::string(kDemoArea) + "\r\n";
  dir.WriteFile("NUBIS06.INI", old);
  dir.ClearOwnerWrite("NUBIS06.INI");
  // Differs from the old file by having no area line, so a save that did get through would be seen
  // in the comparison below.
  ReadSettingsLines(settings, {"C:\\", "C:\\", "C:\\"});
  // The failed save ends the process with code 5. EXPECT_EXIT runs it in a child process, so the
  // test itself goes on and can look at the files the child left.
  EXPECT_EXIT(SaveSettings(settings), ::testing::ExitedWithCode(5), "");
  EXPECT_EQ(old, dir.ReadFile("NUBIS06.INI"));
  EXPECT_FALSE(dir.Exists("NUBIS06.$$$"));
}

TEST_F(SettingsTest, ASaveNeverWritesThroughALinkLeftUnderItsTemporaryName) {
  dir.MakeDir("away");
  const std::string victim = dir.Host("away/victim");
  const std::string nowhere = dir.Host("away/new");
  // One link points at an existing file, which must keep its bytes, and one at a name that does
  // not exist, where opening through the link would create a file.
  for (const std::string* target : {&victim, &nowhere}) {
    SCOPED_TRACE(*target);
    dir.WriteFile("away/victim", "victim's bytes");
    // Succeeds in the second round only because the save before left nothing under the temporary
    // name.
    ASSERT_EQ(0, symlink(target->c_str(), dir.Host("NUBIS06.$$$").c_str()));
    ReadSettingsLines(settings, {"C:\\OBS", "C:\\ADV", "C:\\SHOP", kDemoArea});
    SaveSettings(settings);
    EXPECT_EQ("victim's bytes", dir.ReadFile("away/victim"));
    EXPECT_FALSE(dir.Exists("away/new"));
    EXPECT_FALSE(dir.Exists("NUBIS06.$$$"));
    // Three directory lines and one area: the save was carried out in full and did not just avoid
    // the link.
    EXPECT_EQ(4u, testing::CrLfLines(dir.ReadFile("NUBIS06.INI")).size());
  }
}

TEST_F(SettingsTest, DeepDirectoriesAreReadAndSavedWhole) {
  // Three directories of 300 characters each: together longer than any bounded text.
  std::string deep = "DEEP";
  while (deep.size() < 300) deep += "/" + std::string(30, 'D');
  for (const char* d : {"OBS", "ADV", "SHOP"}) dir.MakeDir(deep + "/" + d);
  // The settings file holds the DOS form with backslashes, while MakeDir is given the host form
  // with slashes.
  std::string dos = deep;
  for (char& c : dos) {
    if (c == '/') c = '\\';
  }
  Load(dos + "\\OBS\r\n" + dos + "\\ADV\r\n" + dos + "\\SHOP\r\n" + kDemoArea + "\r\n");
  EXPECT_EQ(dos + "\\OBS", settings.obsInputDir);
  EXPECT_EQ(dos + "\\ADV", settings.advCompilerDir);
  EXPECT_EQ(dos + "\\SHOP", settings.flightShopDir);
  EXPECT_TRUE(sink.messages.empty()) << sink.messages[0].text;  // all three were found
  EXPECT_EQ(1, settings.areaCount);
  SaveSettings(settings);
  // Reading into fresh settings shows that the long paths survived in the file and not just in
  // memory.
  AppSettings again;
  LoadSettings(again, sink);
  EXPECT_EQ(dos + "\\SHOP", again.flightShopDir);
  EXPECT_EQ(1, again.areaCount);
}

TEST_F(SettingsTest, CheckDirectoryCreatesAMissingDirectoryOnlyWhenConfirmed) {
  dir.MakeDir("THERE");
  // Compared again after the checks, since looking for or making a directory must not leave the
  // program in another one.
  const std::string before = dos::GetCurrentDirectory();
  EXPECT_TRUE(CheckDirectory("there", sink));  // exists: nothing asked
  EXPECT_TRUE(CheckDirectory("", sink));
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(before, dos::GetCurrentDirectory());

  // Nothing is made before the answer: the user may have typed the wrong place.
  bool madeBeforeAnswer = true;
  // Runs while the question is open and notes whether the directory is there already. The flag
  // starts as true, so the test also fails if the question is never put.
  sink.whileAsked = [&] { madeBeforeAnswer = dir.Exists("NEW"); };
  sink.confirmAnswer = false;
  EXPECT_FALSE(CheckDirectory("NEW", sink));
  EXPECT_FALSE(madeBeforeAnswer);
  EXPECT_FALSE(dir.Exists("NEW"));  // answered No: nothing left behind
  ASSERT_EQ(1u, sink.messages.size());
  EXPECT_EQ("confirm", sink.messages[0].kind);
  EXPECT_EQ("NEW\rDirectory not found!\rCreate ?", sink.messages[0].text);
  EXPECT_EQ("Problem", sink.messages[0].title);

  sink.confirmAnswer = true;
  EXPECT_TRUE(CheckDirectory("NEW", sink));
  EXPECT_FALSE(madeBeforeAnswer);
  EXPECT_TRUE(dir.Exists("NEW"));
  // The callback refers to a local variable of this test, while the sink belongs to the fixture
  // and outlives it.
  sink.whileAsked = nullptr;

  sink.messages.clear();
  // Only the last part of a path can be made. With the parent missing, a Yes could not be carried
  // out, so the error comes at once.
  EXPECT_FALSE(CheckDirectory("NOPARENT\\CHILD", sink));  // cannot be made: no question
  ASSERT_EQ(1u, sink.messages.size());
  EXPECT_EQ("error", sink.messages[0].kind);
  EXPECT_EQ("Invalid Directory specified!\rNOPARENT\\CHILD", sink.messages[0].text);
  EXPECT_EQ("Error", sink.messages[0].title);
  EXPECT_EQ(before, dos::GetCurrentDirectory());
}

TEST_F(SettingsTest, CheckDirectoryAsksNothingWhereNothingCanBeMade) {
  dir.WriteFile("AFILE", "x");
  dir.MakeDir("LOCKED");
  struct Case {
    const char* path;
    bool needsNonRoot;
  } cases[] = {{"AFILE", false}, {"AFILE\\SUB", false}, {"LOCKED\\SUB", true}};
  ASSERT_EQ(0, chmod(dir.Host("LOCKED").c_str(), 0555));
  for (const Case& c : cases) {
    // Permission bits do not stop root, so for root this directory could be made and the case
    // would not hold.
    if (c.needsNonRoot && geteuid() == 0) {
      std::printf("SKIP: %s: root may write into a read-only directory\n", c.path);
      continue;
    }
    sink.messages.clear();
    // With Yes as the answer, a question asked by mistake would be followed by an attempt to
    // create the directory.
    sink.confirmAnswer = true;
    EXPECT_FALSE(CheckDirectory(c.path, sink)) << c.path;
    ASSERT_EQ(1u, sink.messages.size()) << c.path;
    EXPECT_EQ("error", sink.messages[0].kind) << c.path;
    EXPECT_EQ("Invalid Directory specified!\r" + std::string(c.path), sink.messages[0].text);
  }
  chmod(dir.Host("LOCKED").c_str(), 0755);
  EXPECT_FALSE(dir.Exists("LOCKED/SUB"));
}

TEST_F(SettingsTest, LoadChecksAllThreeDirectories) {
  // A refusal must not cut the checks short: each No is followed by the next question, and the
  // setup message comes once at the end.
  sink.confirmAnswer = false;
  Load("OBS\r\nADV\r\nSHOP\r\n");
  // Shop, compiler, input, in this order, each asked, then the setup message.
  ASSERT_EQ(4u, sink.messages.size());
  // Finding the text at position 0 means the message begins with the path, so the order of the
  // questions can be read from it.
  EXPECT_EQ(0u, sink.messages[0].text.find("SHOP\r"));
  EXPECT_EQ(0u, sink.messages[1].text.find("ADV\r"));
  EXPECT_EQ(0u, sink.messages[2].text.find("OBS\r"));
  EXPECT_EQ("Setup incomplete!", sink.messages[3].title);
}

// Works on the table in memory alone, so unlike SettingsTest it needs no start directory.
class AreaTableTest : public ::testing::Test {
 protected:
  static WeatherArea Area(const char* name, const char* width = "100") {
    WeatherArea a;
    a.name = name;
    a.fromLatitude = "N47.00";
    a.fromLongitude = "E008.00";
    a.toLatitude = "N46.00";
    a.toLongitude = "E010.00";
    a.width = width;
    // The trailing blanks are there for the store to trim.
    a.fromIcao = "LS  ";
    return a;
  }
  std::string Names() const {
    std::string names;
    // Walks from slot 1 to the first empty name and does not look at areaCount, so a slot left
    // filled behind the last area would show up as an extra name.
    for (int i = 1; !AreaName(settings, i).empty(); ++i) names += AreaName(settings, i).str() + " ";
    return names;
  }

  AppSettings settings;
  RecordingSink sink;
  // The selected area's slot, counted from 1, with 0 for none. Storing and deleting take it by
  // reference and move it along with the area it points to.
  std::int16_t areaIndex = 0;
};

TEST_F(AreaTableTest, StoreAddsReplacesAndSortsByteWise) {
  for (const char* n : {"ZURICH", "ALPS", "alps", "AL", "BERN"}) {
    ASSERT_TRUE(StoreArea(settings, Area(n), areaIndex, sink));
  }
  // Capitals sort before small letters by byte value, so alps follows ZURICH, and AL comes before
  // the longer ALPS. The two spellings are separate areas.
  EXPECT_EQ("AL ALPS BERN ZURICH alps ", Names());
  EXPECT_EQ("LS", settings.areas[2].fromIcao.view());  // stored trimmed

  areaIndex = 3;  // BERN
  // The name decides what is replaced, not the selection: BERN is selected, but ALPS in slot 2
  // gets the new width and the count stays at 5.
  ASSERT_TRUE(StoreArea(settings, Area("ALPS", "250"), areaIndex, sink));  // replaces
  EXPECT_EQ(5, settings.areaCount);
  EXPECT_EQ("250", settings.areas[2].width.view());
  ASSERT_TRUE(StoreArea(settings, Area("AAA"), areaIndex, sink));  // moves BERN to slot 4
  EXPECT_EQ("AAA AL ALPS BERN ZURICH alps ", Names());
  // AAA goes in at slot 1 and pushes BERN from 3 to 4; the index follows so that the same area
  // stays selected.
  EXPECT_EQ(4, areaIndex);
  EXPECT_EQ("BERN", settings.areas[areaIndex].name.view());
  // Slot 0 is the exchange slot: it holds a copy of an area of the table.
  bool copy = false;
  for (int i = 1; i <= settings.areaCount; ++i) copy |= settings.areas[0].name == settings.areas[i].name;
  EXPECT_TRUE(copy);
}

TEST_F(AreaTableTest, RefusesNamesTheFileCannotHoldAndAFullTable) {
  EXPECT_FALSE(StoreArea(settings, Area(""), areaIndex, sink));
  // The file separates its fields by blanks, so a name with a blank inside would be read back as
  // two words.
  EXPECT_FALSE(StoreArea(settings, Area("MY AREA"), areaIndex, sink));
  EXPECT_EQ(0, settings.areaCount);
  for (int i = 0; i < kMaxAreas; ++i) {
    ASSERT_TRUE(StoreArea(settings, Area(("A" + std::to_string(i)).c_str()), areaIndex, sink));
  }
  EXPECT_FALSE(StoreArea(settings, Area("NEW"), areaIndex, sink));
  EXPECT_TRUE(StoreArea(settings, Area("A5", "999"), areaIndex, sink));  // replacing still works
  EXPECT_EQ(kMaxAreas, settings.areaCount);
  // One message for each refusal: the empty name, the name with a blank and the full table. Stores
  // that succeed, the replacement among them, say nothing.
  EXPECT_EQ(3u, sink.messages.size());
}

TEST_F(AreaTableTest, DeleteClosesTheGapAndFollowsTheSelectedArea) {
  const struct {
    int deleted;
    std::int16_t selectedBefore;
    bool done;
    const char* names;
    std::int16_t selectedAfter;
  } cases[] = {
      {1, 3, true, "BERN CHUR DAVOS ", 2},      // one before it: it moves up
      {3, 3, true, "ALPS BERN DAVOS ", 0},      // the selected one: none is selected
      {4, 3, true, "ALPS BERN CHUR ", 3},       // one after it: it stays
      {2, 0, true, "ALPS CHUR DAVOS ", 0},      // none selected
      {0, 2, false, "ALPS BERN CHUR DAVOS ", 2},  // no such area
      {5, 2, false, "ALPS BERN CHUR DAVOS ", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deleted);
    settings = AppSettings{};
    // Stored out of order and sorted to ALPS, BERN, CHUR, DAVOS, so the selected slot 3 is CHUR.
    // Deleting slot 1 brings CHUR to slot 2, and the selection must follow.
    for (const char* n : {"DAVOS", "ALPS", "CHUR", "BERN"}) {
      ASSERT_TRUE(StoreArea(settings, Area(n), areaIndex, sink));
    }
    areaIndex = c.selectedBefore;
    EXPECT_EQ(c.done, DeleteArea(settings, c.deleted, areaIndex));
    EXPECT_EQ(c.names, Names());
    // A refused delete, of slot 0 or of slot 5 behind the last area, leaves all four areas in
    // place.
    EXPECT_EQ(c.done ? 3 : 4, settings.areaCount);
    EXPECT_EQ(c.selectedAfter, areaIndex);
    // The slot past the last area is empty, so that the list of names ends there.
    EXPECT_TRUE(AreaName(settings, settings.areaCount + 1).empty());
  }
}

TEST_F(AreaTableTest, LoadCurrentAreaTrimsTheCodes) {
  WeatherArea a = Area("ALPS");
  a.fromIcao = "LSZB";
  a.toIcao = " LS ";
  // Put straight into the slot, because StoreArea would trim the codes itself and hide whether
  // LoadCurrentArea does.
  settings.areas[1] = a;
  settings.areaCount = 1;
  CurrentArea current;
  LoadCurrentArea(settings, 1, current);
  EXPECT_EQ("ALPS", current.name.view());
  EXPECT_EQ("LSZB", current.fromIcao.view());
  // Blanks are taken off at both ends, not only behind the code.
  EXPECT_EQ("LS", current.toIcao.view());
  EXPECT_EQ("100", current.width.view());
}

TEST(PositionCheck, LatitudeAndLongitudeRanges) {
  const struct {
    const char* text;
    bool latitude, longitude;
  } cases[] = {
      {"N47.28", true, false}, {"S90", true, false},   {"N91", false, false},
      {"S-1", false, false},   {"N0", true, false},    {"E180", false, true},
      {"W181", false, false},  {"E008.33", false, true}, {"W0.5  ", false, true},
      {"47.28", false, false}, {"N", false, false},    {"NX", false, false},
      {"n47", false, false},   {"E90.", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Every text is put to both checks, so a good latitude must also fail as a longitude and the
    // other way round.
    EXPECT_EQ(c.latitude, ValidLatitude(c.text));
    EXPECT_EQ(c.longitude, ValidLongitude(c.text));
  }
}

}  // namespace
}  // namespace nubis
