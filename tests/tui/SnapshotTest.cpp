/*
 * Checks how a screen is rendered as text and how that text is held against a stored file. The
 * crop cases render one small fixed screen directly, while the file cases hand text to
 * CheckSnapshotFile and look at its verdict, its message and the files it leaves. The test
 * framework builds a new fixture for each test, so no file case sees another's files. The last
 * case changes the process environment and has to put it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/TempDir.h"
#include "tui/Snapshot.h"

namespace nubis::tui {
namespace {

// In the colour sections attribute 0x1F reads as F over 1 and 0x4E as E over 4. The cursor is
// placed but not shown, hence "hidden" in the headers.
ScreenBuffer SmallScreen() {
  ScreenBuffer screen(12, 4, {'.', 0x07});
  screen.WriteText(1, 1, "\xC9\xCD\xBB", 0x1F);
  screen.WriteText(1, 2, "\xBA\x94\xBA", 0x4E);
  screen.SetCursor(3, 1);
  return screen;
}

// Right and bottom are exclusive, so 1,1 to 5,3 makes 4x2. The cursor stays in screen coordinates
// and is not shifted by the crop.
TEST(SnapshotTest, CropShowsTheViewWithItsScreenRowNumbers) {
  EXPECT_EQ(
      "screen 12x4 crop 1,1 4x2 cursor 3,1 hidden\n"
      "text\n"
      "01 ╔═╗.|\n"
      "02 ║ö║.|\n"
      "foreground\n"
      "01 FFF7|\n"
      "02 EEE7|\n"
      "background\n"
      "01 1110|\n"
      "02 4440|\n",
      Snapshot(SmallScreen(), Rect{1, 1, 5, 3}));
}

// From column 10 of 12 and row 3 of 4 only 2x1 cells remain; the header gives that size, not the
// one asked for.
TEST(SnapshotTest, CropBeyondTheScreenIsCutToIt) {
  EXPECT_EQ(
      "screen 12x4 crop 10,3 2x1 cursor 3,1 hidden\n"
      "text\n"
      "03 ..|\n"
      "foreground\n"
      "03 77|\n"
      "background\n"
      "03 00|\n",
      Snapshot(SmallScreen(), Rect{10, 3, 40, 40}));
}

// The last of 101 rows has number 100, so row 99 is padded to 099 as well.
TEST(SnapshotTest, TallScreensNumberRowsWithThreeDigits) {
  ScreenBuffer tall(1, 101);
  const std::string snapshot = Snapshot(tall, Rect{0, 99, 1, 101});
  EXPECT_NE(std::string::npos, snapshot.find("\n099  |\n100  |\n")) << snapshot;
}

class SnapshotFileTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir_.Host("screens/box.snap"); }
  std::filesystem::path ActualFile() const { return dir_.Host("screens/box.snap.actual"); }
  bool Exists(const std::filesystem::path& p) const { return std::filesystem::exists(p); }
  std::string Read(const std::filesystem::path& p) const {
    return nubis::testing::TempDir::ReadHostFile(p.string());
  }

  nubis::testing::TempDir dir_;
};

TEST_F(SnapshotFileTest, MissingFileFailsAndLeavesTheActualScreen) {
  const SnapshotCheck check = CheckSnapshotFile("screen 1x1\n", File(), false);
  EXPECT_FALSE(check.matches);
  EXPECT_NE(std::string::npos, check.message.find("NUBIS_UPDATE_SNAPSHOTS=1")) << check.message;
  EXPECT_FALSE(Exists(File()));
  EXPECT_EQ("screen 1x1\n", Read(ActualFile()));
}

TEST_F(SnapshotFileTest, UpdateWritesTheFileAndThenItMatches) {
  const std::string actual = Snapshot(SmallScreen());
  CheckSnapshotFile("stale\n", File(), false);  // leaves a .actual behind
  ASSERT_TRUE(Exists(ActualFile()));

  const SnapshotCheck update = CheckSnapshotFile(actual, File(), true);
  EXPECT_TRUE(update.matches) << update.message;
  EXPECT_EQ(actual, Read(File()));
  EXPECT_FALSE(Exists(ActualFile())) << "a stale .actual would mislead the reviewer";

  EXPECT_TRUE(CheckSnapshotFile(actual, File(), false).matches);
}

TEST_F(SnapshotFileTest, MismatchNamesTheLineAndWritesTheActualBesideIt) {
  ScreenBuffer screen = SmallScreen();
  ASSERT_TRUE(CheckSnapshotFile(Snapshot(screen), File(), true).matches);
  screen.PutChar(2, 2, 0x81, 0x4E);  // ü instead of ö
  const std::string changed = Snapshot(screen);

  const SnapshotCheck check = CheckSnapshotFile(changed, File(), false);
  EXPECT_FALSE(check.matches);
  EXPECT_NE(std::string::npos, check.message.find("differs from line 5")) << check.message;
  EXPECT_NE(std::string::npos, check.message.find("expected: 02 .║ö║........|")) << check.message;
  EXPECT_NE(std::string::npos, check.message.find("actual:   02 .║ü║........|")) << check.message;
  EXPECT_EQ(changed, Read(ActualFile()));
  EXPECT_NE(changed, Read(File())) << "the expected file is only rewritten when asked";

  // Once the screen is right again, the leftover .actual goes.
  EXPECT_TRUE(CheckSnapshotFile(Snapshot(SmallScreen()), File(), false).matches);
  EXPECT_FALSE(Exists(ActualFile()));
}

TEST(SnapshotUpdateSwitchTest, OnlyOneMeansUpdate) {
  const char* saved = std::getenv("NUBIS_UPDATE_SNAPSHOTS");
  // Copied because setenv may invalidate what getenv returned. Afterwards the pointer only tells
  // an unset variable from an empty one.
  const std::string savedValue = saved != nullptr ? saved : "";
  struct Case {
    const char* value;  // null: unset
    bool update;
  };
  const Case cases[] = {{nullptr, false}, {"1", true}, {"0", false}, {"", false}, {"yes", false}};
  for (const Case& c : cases) {
    if (c.value == nullptr) {
      unsetenv("NUBIS_UPDATE_SNAPSHOTS");
    } else {
      setenv("NUBIS_UPDATE_SNAPSHOTS", c.value, 1);
    }
    // EXPECT rather than ASSERT, so a failing case still reaches the code below that restores the
    // variable.
    EXPECT_EQ(c.update, UpdateSnapshotsRequested()) << (c.value ? c.value : "(unset)");
  }
  if (saved != nullptr) {
    setenv("NUBIS_UPDATE_SNAPSHOTS", savedValue.c_str(), 1);
  } else {
    unsetenv("NUBIS_UPDATE_SNAPSHOTS");
  }
}

}  // namespace
}  // namespace nubis::tui
