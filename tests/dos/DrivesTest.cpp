/*
 * Checks how DOS drive letters map to host directories and back, with mappings set through
 * environment variables. The fixture sets a variable and reloads the mapping; the tests then
 * compare drive roots, path translation in both directions, and relative names against a temporary
 * directory tree. Mapping and current directory belong to the whole process, so both outlast a
 * test unless they are put back.
 */
#include "dos/Drives.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "dos/FileFind.h"
#include "dos/FileSystem.h"
#include "dos/IoError.h"
#include "tests/support/TempDir.h"

namespace nubis::dos {
namespace {

using testing::CurrentDirectoryGuard;
using testing::TempDir;

// Maps drives for one test and leaves the program's drives as they were.
class DrivesTest : public ::testing::Test {
 protected:
  void Map(char drive, const std::string& value) {
    // Set before the reload, which is what brings a changed variable into effect.
    setenv(("NUBIS_DRIVE_" + std::string(1, drive)).c_str(), value.c_str(), 1);
    ReloadDriveMapping();
  }
  void TearDown() override {
    // Only C to Z are cleared, so a test should map no other letter. Clearing one that was never
    // set does no harm.
    for (char d = 'C'; d <= 'Z'; ++d) unsetenv(("NUBIS_DRIVE_" + std::string(1, d)).c_str());
    ReloadDriveMapping();
  }

  TempDir dir;
  // Declared after dir and so destroyed before it: the tests move into directories under dir and
  // do not move back themselves.
  CurrentDirectoryGuard guard;
};

TEST_F(DrivesTest, UnmappedTheHostRootIsDriveCAndNoOtherDriveExists) {
  EXPECT_EQ(DriveRoot('C'), "/");
  EXPECT_EQ(DriveRoot('c'), "/");
  for (char d : {'A', 'B', 'D', 'Z'}) EXPECT_EQ(DriveRoot(d), std::nullopt) << d;
  EXPECT_EQ(FirstMappedDrive(), 0);
  std::string host;
  EXPECT_EQ(kInvalidDrive, ResolvePath("D:\\X", host));
  EXPECT_EQ(ToDosPath("/"), "C:\\");
  EXPECT_EQ(ToDosPath(dir.Host("OBS")), dir.Dos("OBS"));
}

TEST_F(DrivesTest, AMappedDriveIsTheHostDirectoryBothWays) {
  dir.MakeDir("dos/fltshop");
  dir.MakeDir("dos/FltSim5/Adv");
  dir.WriteFile("dos/fltshop/nubis00.txt", "x");
  dir.MakeDir("cd");
  Map('C', dir.Host("dos"));
  // The closing slash must not become part of the root, as the check of E: below shows.
  Map('E', dir.Host("cd") + "/");

  EXPECT_EQ(DriveRoot('C'), dir.Host("dos"));
  EXPECT_EQ(DriveRoot('D'), "/");  // the rest of the host, the first letter left free
  EXPECT_EQ(DriveRoot('E'), dir.Host("cd"));
  EXPECT_EQ(DriveRoot('F'), std::nullopt);
  EXPECT_EQ(FirstMappedDrive(), 'C');

  // Names already on disk come back in the host's spelling, so ADV gives Adv; names not there,
  // such as NEW, keep the letters given. Either slash separates.
  struct Case {
    const char* dos;
    std::string host;
  } cases[] = {
      {"C:\\FLTSHOP\\NUBIS00.TXT", dir.Host("dos/fltshop/nubis00.txt")},
      {"c:/fltsim5/ADV", dir.Host("dos/FltSim5/Adv")},
      {"C:\\", dir.Host("dos")},
      {"C:\\..\\..\\FLTSHOP", dir.Host("dos/fltshop")},  // ".." stays on the drive
      {"C:\\NEW\\FILE.TXT", dir.Host("dos/NEW/FILE.TXT")},
      {"E:\\X", dir.Host("cd/X")},
      {"E:", dir.Host("cd")},
      {"D:\\tmp", "/tmp"},
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(kOk, ResolvePath(c.dos, host)) << c.dos;
    EXPECT_EQ(c.host, host) << c.dos;
  }
  std::string host;
  EXPECT_EQ(kInvalidDrive, ResolvePath("F:\\X", host));
  EXPECT_EQ(kInvalidDrive, ResolvePath("A:\\X", host));

  EXPECT_EQ(ToDosPath(dir.Host("dos")), "C:\\");
  EXPECT_EQ(ToDosPath(dir.Host("dos/fltshop")), "C:\\fltshop");
  EXPECT_EQ(ToDosPath(dir.Host("cd/a/b")), "E:\\a\\b");
  // "dosbox" begins with the letters of C:'s root "dos" but lies beside it, so it belongs to D:.
  // Dos() writes the unmapped C: form, and substr(2) drops its "C:".
  EXPECT_EQ(ToDosPath(dir.Host("dosbox")), "D:" + dir.Dos("dosbox").substr(2));
  EXPECT_EQ(ToDosPath("/"), "D:\\");

  // The current directory, and names relative to it, follow the drive it is on.
  ASSERT_EQ(kOk, ChangeDirectory("C:\\FLTSHOP"));
  EXPECT_EQ(GetCurrentDirectory(), "C:\\fltshop");
  EXPECT_EQ(ExpandPath("NUBIS00.TXT"), "C:\\fltshop\\nubis00.txt");
  EXPECT_EQ(ExpandPath("..\\FLTSIM5\\ADV\\M.TXT"), "C:\\FltSim5\\Adv\\M.TXT");
  EXPECT_EQ(ExpandPath("\\"), "C:\\");
  EXPECT_EQ(ExpandPath("E:X"), "E:\\X");  // another drive's current directory is its root
  EXPECT_TRUE(FileExists("\\FLTSHOP\\NUBIS00.TXT"));
  FileFinder finder;
  ASSERT_EQ(kOk, finder.First("C:\\FLTSHOP\\*.TXT", kAnyFile));
  EXPECT_EQ(finder.found().name, "nubis00.txt");
  // Reached by its D: name, the directory is still reported as E:, whose root it is.
  ASSERT_EQ(kOk, ChangeDirectory(dir.Dos("cd").replace(0, 1, "D")));
  EXPECT_EQ(GetCurrentDirectory(), "E:\\");
  // On E: a name without a drive is E:'s, one with C: starts at C:'s root.
  ASSERT_EQ(kOk, ResolvePath("X", host));
  // A name on the current drive resolves to a relative host path, good only while the current
  // directory stays the same.
  EXPECT_EQ("X", host);
  ASSERT_EQ(kOk, ResolvePath("C:FLTSHOP", host));
  EXPECT_EQ(dir.Host("dos/fltshop"), host);
  EXPECT_EQ(ExpandPath("X"), "E:\\X");

  // The drive follows the directory however it was changed, not only through
  // ChangeDirectory: nothing of an earlier directory is kept.
  ASSERT_EQ(0, chdir(dir.Host("dos/fltshop").c_str()));
  EXPECT_EQ(GetCurrentDirectory(), "C:\\fltshop");
  ASSERT_EQ(kOk, ResolvePath("NUBIS00.TXT", host));
  EXPECT_EQ("nubis00.txt", host);
  ASSERT_EQ(kOk, ResolvePath("E:X", host));
  EXPECT_EQ(dir.Host("cd/X"), host);
  EXPECT_EQ(ExpandPath("NUBIS00.TXT"), "C:\\fltshop\\nubis00.txt");
  ASSERT_EQ(0, chdir(dir.Host("cd").c_str()));
  // This directory holds no such file, so the capitals stay as typed.
  EXPECT_EQ(ExpandPath("NUBIS00.TXT"), "E:\\NUBIS00.TXT");
  ASSERT_EQ(kOk, ResolvePath("C:FLTSHOP\\NUBIS00.TXT", host));
  EXPECT_EQ(dir.Host("dos/fltshop/nubis00.txt"), host);
}

TEST_F(DrivesTest, AMappingMayStartAtHomeOrTheCurrentDirectory) {
  dir.MakeDir("home/dos");
  const char* oldHome = std::getenv("HOME");
  // Copied now, because the setenv below may invalidate the pointer getenv gave.
  const std::string savedHome = oldHome != nullptr ? oldHome : "";
  setenv("HOME", dir.Host("home").c_str(), 1);
  Map('C', "~/dos");
  EXPECT_EQ(DriveRoot('C'), dir.Host("home/dos"));
  ASSERT_EQ(kOk, ChangeDirectory(dir.Dos("home").replace(0, 1, "D")));
  // Relative to the current directory, home, so G: gets the same root as C:.
  Map('G', "dos");
  EXPECT_EQ(DriveRoot('G'), dir.Host("home/dos"));
  EXPECT_EQ(FirstMappedDrive(), 'C');
  if (oldHome != nullptr) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace nubis::dos
