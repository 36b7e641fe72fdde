/*
 * Checks the functions that let DOS-style paths work on a host file tree, from finding a file
 * whatever its case to changing, renaming and describing what is there. Most tests build a small
 * tree in a TempDir, pass DOS spellings to the function under test, compare the DOS error number
 * and then look at the host side for what really happened. Tests that change the current directory
 * also hold a CurrentDirectoryGuard, declared after the TempDir and therefore destroyed before it.
 * The steps of one test share its tree, so later expectations often rest on what earlier calls
 * left behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "dos/FileSystem.h"
#include "dos/IoError.h"
#include "tests/support/TempDir.h"

namespace nubis::dos {
namespace {

using testing::CurrentDirectoryGuard;
using testing::TempDir;

TEST(ResolvePathTest, FindsEveryComponentWhateverItsCase) {
  TempDir dir;
  dir.MakeDir("Obs/Data");
  dir.WriteFile("Obs/Data/eham.obs", "x");

  std::string host;
  // The result carries the spelling found on the host, not the caller's, and both separators are
  // accepted.
  ASSERT_EQ(kOk, ResolvePath(dir.Dos("OBS\\dATA\\EHAM.OBS"), host));
  EXPECT_EQ(dir.Host("Obs/Data/eham.obs"), host);
  ASSERT_EQ(kOk, ResolvePath(dir.Dos("obs/data/Eham.Obs"), host));
  EXPECT_EQ(dir.Host("Obs/Data/eham.obs"), host);
}

// The three names differ only in case and must exist side by side, so this test needs a
// case-sensitive host file system.
TEST(ResolvePathTest, PrefersTheExactSpelling) {
  TempDir dir;
  dir.WriteFile("eham.OBS", "a");
  dir.WriteFile("Eham.obs", "b");
  dir.WriteFile("EHAM.OBS", "c");

  std::string host;
  for (const char* name : {"eham.OBS", "Eham.obs", "EHAM.OBS"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(kOk, ResolvePath(dir.Dos(name), host));
    EXPECT_EQ(dir.Host(name), host);
  }
  // Without an exact match, the choice between names that differ only in case is the
  // same on every host: the smallest by bytes.
  ASSERT_EQ(kOk, ResolvePath(dir.Dos("eham.obs"), host));
  // Capitals sort before small letters in ASCII: "EHAM.OBS" beats "Eham.obs" at the second byte,
  // 'H' against 'h', and "eham.OBS" at the first.
  EXPECT_EQ(dir.Host("EHAM.OBS"), host);
}

TEST(ResolvePathTest, KeepsMissingComponentsAsWritten) {
  TempDir dir;
  dir.MakeDir("Obs");

  std::string host;
  // A missing last component is no error. The existing directory takes its host spelling and the
  // new name stays as written, so a caller about to create the file gets a usable path.
  ASSERT_EQ(kOk, ResolvePath(dir.Dos("OBS\\NewFile.Txt"), host));
  EXPECT_EQ(dir.Host("Obs/NewFile.Txt"), host);
  // Below a missing directory nothing is looked up, not even a name that would match.
  ASSERT_EQ(kOk, ResolvePath(dir.Dos("Missing\\OBS\\x.TXT"), host));
  EXPECT_EQ(dir.Host("Missing/OBS/x.TXT"), host);
}

TEST(ResolvePathTest, DrivesAndRelativePaths) {
  TempDir dir;
  CurrentDirectoryGuard guard;
  dir.MakeDir("Sub");
  // The relative rows below are looked up from here, so this has to succeed before the table runs.
  ASSERT_EQ(kOk, ChangeDirectory(dir.Dos()));

  struct Case {
    const char* dosPath;
    int error;
    std::string host;
  };
  // Drive C: is the host's root, and "C:" without a separator means the current directory, so
  // "C:sub\\file.txt" and "sub\\file.txt" give the same result. Dots are kept rather than folded:
  // ".\\SUB\\..\\sub" becomes "./Sub/../Sub". A trailing separator is dropped, and an empty path
  // stays empty without an error.
  const Case cases[] = {
      {"C:\\", kOk, "/"},
      {"c:/", kOk, "/"},
      {"C:", kOk, "."},
      {"C:sub\\file.txt", kOk, "Sub/file.txt"},
      {"sub\\file.txt", kOk, "Sub/file.txt"},
      {"SUB/", kOk, "Sub"},
      {".\\SUB\\..\\sub", kOk, "./Sub/../Sub"},
      {"", kOk, ""},
      {"A:\\FILE.TXT", kInvalidDrive, ""},
      {"d:", kInvalidDrive, ""},
      {"Z:file", kInvalidDrive, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath);
    std::string host;
    EXPECT_EQ(c.error, ResolvePath(c.dosPath, host));
    // The host string is compared on success only; these tests promise nothing about it after a
    // failure.
    if (c.error == kOk) {
      EXPECT_EQ(c.host, host);
    }
  }

  // A host path is a path on drive C: as well.
  std::string host;
  ASSERT_EQ(kOk, ResolvePath(dir.path() + "/sub", host));
  EXPECT_EQ(dir.Host("Sub"), host);
}

// The root keeps its backslash, while elsewhere a trailing slash is dropped and doubled slashes
// become one. Letter case is left alone.
TEST(ToDosPathTest, PutsTheHostTreeOnDriveC) {
  EXPECT_EQ("C:\\", ToDosPath("/"));
  EXPECT_EQ("C:\\tmp\\Work\\x.obs", ToDosPath("/tmp/Work/x.obs"));
  EXPECT_EQ("C:\\tmp\\Work", ToDosPath("/tmp//Work/"));
}

TEST(DirectoryTest, ChangeDirectoryTakesDrivesAndAnyCase) {
  TempDir dir;
  CurrentDirectoryGuard guard;
  dir.MakeDir("Work/Demo");
  dir.WriteFile("Work/file.txt", "x");

  ASSERT_EQ(kOk, ChangeDirectory(dir.Dos("WORK")));
  // The current directory is reported in the host's spelling, "Work", although "WORK" was asked
  // for.
  EXPECT_EQ(dir.Dos("Work"), GetCurrentDirectory());

  struct Case {
    const char* dosPath;
    int error;
  };
  // Every failure leaves the current directory where it was.
  const Case refused[] = {
      {"A:", kInvalidDrive},           {"A:\\", kInvalidDrive},     {"b:\\work", kInvalidDrive},
      {"MISSING", kPathNotFound},      {"file.txt", kPathNotFound}, {"", kPathNotFound},
      {"Demo\\Deeper", kPathNotFound},
  };
  // The relative names are looked up from Work. A plain file and an empty path give the same
  // number as a missing directory, and "Demo\\Deeper" fails although its first part exists.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.dosPath);
    EXPECT_EQ(c.error, ChangeDirectory(c.dosPath));
    EXPECT_EQ(dir.Dos("Work"), GetCurrentDirectory());
  }

  // "C:" alone is drive C's current directory, which is where we are.
  EXPECT_EQ(kOk, ChangeDirectory("C:"));
  EXPECT_EQ(dir.Dos("Work"), GetCurrentDirectory());
  // No separator follows the drive, so the name is relative: from Work, "c:demo" leads to
  // Work\Demo.
  EXPECT_EQ(kOk, ChangeDirectory("c:demo"));
  EXPECT_EQ(dir.Dos("Work\\Demo"), GetCurrentDirectory());
  EXPECT_EQ(kOk, ChangeDirectory(".."));
  EXPECT_EQ(dir.Dos("Work"), GetCurrentDirectory());
  EXPECT_EQ(kOk, ChangeDirectory("C:\\"));
  EXPECT_EQ("C:\\", GetCurrentDirectory());
}

TEST(DirectoryTest, MakeAndRemoveGiveDosNumbers) {
  TempDir dir;
  CurrentDirectoryGuard guard;
  dir.MakeDir("Full");
  dir.WriteFile("Full/a.txt", "x");
  dir.WriteFile("file.txt", "x");

  EXPECT_EQ(kOk, MakeDirectory(dir.Dos("Out")));
  EXPECT_TRUE(DirectoryExists(dir.Dos("out")));
  // "OUT" counts as the existing "Out". Without that match a case-sensitive host would simply
  // create a second directory beside it.
  EXPECT_EQ(kAccessDenied, MakeDirectory(dir.Dos("OUT")));
  EXPECT_EQ(kPathNotFound, MakeDirectory(dir.Dos("Missing\\Out")));
  EXPECT_EQ(kInvalidDrive, MakeDirectory("A:\\OUT"));

  EXPECT_EQ(kPathNotFound, RemoveDirectory(dir.Dos("Missing")));
  // A plain file is reported as a missing path, whereas a directory that still holds something is
  // refused with access denied and keeps its contents.
  EXPECT_EQ(kPathNotFound, RemoveDirectory(dir.Dos("file.txt")));
  EXPECT_EQ(kAccessDenied, RemoveDirectory(dir.Dos("FULL")));
  EXPECT_TRUE(dir.Exists("Full/a.txt"));

  ASSERT_EQ(kOk, ChangeDirectory(dir.Dos("Out")));
  // The current directory is recognised both by its full path in another case and as ".". A POSIX
  // host may well allow such a removal, so the refusal can't be left to it.
  EXPECT_EQ(kCannotRemoveCurrentDirectory, RemoveDirectory(dir.Dos("OUT")));
  EXPECT_EQ(kCannotRemoveCurrentDirectory, RemoveDirectory("."));
  // Stepping out makes the same directory removable, and the relative "OUT" is then looked up in
  // its parent.
  ASSERT_EQ(kOk, ChangeDirectory(".."));
  EXPECT_EQ(kOk, RemoveDirectory("OUT"));
  EXPECT_FALSE(dir.Exists("Out"));
}

TEST(DeleteFileTest, DeletesWhateverTheCaseButNotReadOnlyFiles) {
  TempDir dir;
  dir.WriteFile("nubis10.txt", "old");
  dir.WriteFile("Locked.TXT", "keep");
  // On a POSIX host, deleting a file depends on the directory's permissions and not on the file's
  // own. The refusal expected for this file therefore has to come from a check of its write bit.
  dir.ClearOwnerWrite("Locked.TXT");
  dir.MakeDir("Sub");

  EXPECT_EQ(kOk, DeleteFile(dir.Dos("NUBIS10.TXT")));
  EXPECT_FALSE(dir.Exists("nubis10.txt"));

  struct Case {
    const char* name;
    int error;
  };
  // The first row relies on the deletion just above. A missing name in an existing directory gives
  // kFileNotFound, a missing directory gives kPathNotFound, and a directory given as the file is
  // refused.
  const Case refused[] = {
      {"NUBIS10.TXT", kFileNotFound},
      {"Missing\\NUBIS10.TXT", kPathNotFound},
      {"locked.txt", kAccessDenied},
      {"SUB", kAccessDenied},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.error, DeleteFile(dir.Dos(c.name)));
  }
  EXPECT_EQ("keep", dir.ReadFile("Locked.TXT"));
  EXPECT_TRUE(dir.Exists("Sub"));
}

TEST(RenameFileTest, RenamesButNeverReplaces) {
  TempDir dir;
  dir.WriteFile("NUBIS00.TXT", "new");
  dir.WriteFile("nubis01.txt", "old");
  dir.WriteFile("Locked.txt", "locked");
  dir.ClearOwnerWrite("Locked.txt");

  // The target is taken, also when it is spelled in another case.
  EXPECT_EQ(kAccessDenied, RenameFile(dir.Dos("nubis00.txt"), dir.Dos("NUBIS01.TXT")));
  // POSIX rename silently replaces an existing target, so an exact match has to be refused
  // beforehand just like one in another case. Both files must keep their contents.
  EXPECT_EQ(kAccessDenied, RenameFile(dir.Dos("nubis00.txt"), dir.Dos("nubis01.txt")));
  EXPECT_EQ("new", dir.ReadFile("NUBIS00.TXT"));
  EXPECT_EQ("old", dir.ReadFile("nubis01.txt"));

  EXPECT_EQ(kOk, RenameFile(dir.Dos("nubis01.txt"), dir.Dos("Nubis02.Txt")));
  EXPECT_FALSE(dir.Exists("nubis01.txt"));
  EXPECT_EQ("old", dir.ReadFile("Nubis02.Txt"));
  // DOS renames read-only files; only deleting them is refused.
  EXPECT_EQ(kOk, RenameFile(dir.Dos("LOCKED.TXT"), dir.Dos("Locked2.txt")));
  EXPECT_EQ("locked", dir.ReadFile("Locked2.txt"));

  // A missing source file is told apart from a missing directory, and a missing directory gives
  // the same number on either side of the rename.
  EXPECT_EQ(kFileNotFound, RenameFile(dir.Dos("NUBIS05.TXT"), dir.Dos("NUBIS06.TXT")));
  EXPECT_EQ(kPathNotFound, RenameFile(dir.Dos("Missing\\NUBIS00.TXT"), dir.Dos("X.TXT")));
  EXPECT_EQ(kPathNotFound, RenameFile(dir.Dos("NUBIS00.TXT"), dir.Dos("Missing\\X.TXT")));
  EXPECT_EQ(kInvalidDrive, RenameFile(dir.Dos("NUBIS00.TXT"), "A:\\X.TXT"));
  EXPECT_EQ("new", dir.ReadFile("NUBIS00.TXT"));
}

TEST(ReplaceFileTest, ReplacesInOneStepButNotAReadOnlyFile) {
  TempDir dir;
  dir.WriteFile("NUBIS06.$$$", "new");
  dir.WriteFile("nubis06.ini", "old");
  // The new contents land under the name already on disk, so no second file differing only in case
  // appears, and the source name is gone afterwards.
  EXPECT_EQ(kOk, ReplaceFile(dir.Dos("NUBIS06.$$$"), dir.Dos("NUBIS06.INI")));
  EXPECT_EQ("new", dir.ReadFile("nubis06.ini"));  // the existing name, whatever its case
  EXPECT_FALSE(dir.Exists("NUBIS06.$$$"));

  dir.WriteFile("NEXT.$$$", "next");
  dir.ClearOwnerWrite("nubis06.ini");
  EXPECT_EQ(kAccessDenied, ReplaceFile(dir.Dos("NEXT.$$$"), dir.Dos("NUBIS06.INI")));
  EXPECT_EQ("new", dir.ReadFile("nubis06.ini"));
  // The target is still read-only here, yet the missing source decides the error number.
  EXPECT_EQ(kFileNotFound, ReplaceFile(dir.Dos("GONE.$$$"), dir.Dos("NUBIS06.INI")));
  // This also shows that the refused call above left NEXT.$$$ in place.
  EXPECT_EQ(kOk, ReplaceFile(dir.Dos("NEXT.$$$"), dir.Dos("FRESH.INI")));  // no target yet
  EXPECT_EQ("next", dir.ReadFile("FRESH.INI"));
}

TEST(AttributesTest, MapHostFilesToDosBits) {
  TempDir dir;
  dir.WriteFile("plain.txt", "x");
  dir.WriteFile("locked.txt", "x");
  dir.ClearOwnerWrite("locked.txt");
  dir.WriteFile(".profile", "x");
  dir.MakeDir("Sub");
  dir.MakeDir(".cache");
  dir.MakeDir("Fixed");
  dir.ClearOwnerWrite("Fixed");

  struct Case {
    const char* name;
    std::uint8_t attributes;
  };
  // A leading dot makes a name hidden, and that bit is combined with kDirectory for ".cache". The
  // ".." at the end of "Sub\\.." starts with a dot too but must not count as hidden.
  const Case cases[] = {
      {"PLAIN.TXT", 0},
      {"locked.txt", kReadOnly},
      {".PROFILE", kHidden},
      {"sub", kDirectory},
      {".cache", kDirectory | kHidden},
      // A directory without write permission is still just a directory.
      {"Fixed", kDirectory},
      {"Sub\\..", kDirectory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting with all bits set shows up a call that merely adds its bits to the old value or
    // leaves it untouched.
    std::uint8_t attributes = 0xFF;
    ASSERT_EQ(kOk, GetAttributes(dir.Dos(c.name), attributes));
    EXPECT_EQ(c.attributes, attributes);
  }
  std::uint8_t attributes = 0;
  EXPECT_EQ(kFileNotFound, GetAttributes(dir.Dos("none.txt"), attributes));
  EXPECT_EQ(kPathNotFound, GetAttributes(dir.Dos("none\\none.txt"), attributes));
}

TEST(AttributesTest, SetReadOnlyTogglesTheOwnerWriteBit) {
  TempDir dir;
  dir.WriteFile("a.txt", "x");
  struct stat st;

  ASSERT_EQ(kOk, SetReadOnly(dir.Dos("A.TXT"), true));
  ASSERT_EQ(0, stat(dir.Host("a.txt").c_str(), &st));
  EXPECT_EQ(0u, st.st_mode & S_IWUSR);
  EXPECT_EQ(kAccessDenied, DeleteFile(dir.Dos("a.txt")));

  ASSERT_EQ(kOk, SetReadOnly(dir.Dos("A.TXT"), false));
  // The structure is a snapshot, so the file has to be asked again after the second change.
  ASSERT_EQ(0, stat(dir.Host("a.txt").c_str(), &st));
  EXPECT_NE(0u, st.st_mode & S_IWUSR);
  EXPECT_EQ(kOk, DeleteFile(dir.Dos("a.txt")));

  // The file was deleted just above, so there is nothing left to change.
  EXPECT_EQ(kFileNotFound, SetReadOnly(dir.Dos("a.txt"), true));
}

TEST(ExistsTest, TellsFilesFromDirectories) {
  TempDir dir;
  dir.WriteFile("ICAO.DAT", "x");
  dir.MakeDir("Obs");

  EXPECT_TRUE(FileExists(dir.Dos("icao.dat")));
  EXPECT_FALSE(DirectoryExists(dir.Dos("icao.dat")));
  EXPECT_TRUE(DirectoryExists(dir.Dos("OBS")));
  EXPECT_FALSE(FileExists(dir.Dos("OBS")));
  EXPECT_FALSE(FileExists(dir.Dos("NUBIS06.INI")));
  // These functions return a plain bool, so an invalid drive reads as "does not exist" rather than
  // as an error.
  EXPECT_FALSE(DirectoryExists("A:\\"));
  EXPECT_TRUE(DirectoryExists("C:\\"));
}

TEST(ExpandPathTest, FoldsDotsAgainstTheCurrentDirectory) {
  TempDir dir;
  CurrentDirectoryGuard guard;
  dir.MakeDir("Work/Demo");
  dir.MakeDir("Work/Obs");
  dir.WriteFile("Work/Obs/eham.obs", "x");
  ASSERT_EQ(kOk, ChangeDirectory(dir.Dos("Work\\Demo")));
  const std::string demo = dir.Dos("Work\\Demo");
  const std::string work = dir.Dos("Work");

  struct Case {
    // One row is built by joining strings at run time; a const char* would point into a temporary
    // that is already gone when the loop runs.
    std::string dosPath;
    std::string expanded;
  };
  // Dots are folded first, then existing parts take the host's spelling: from Work\Demo,
  // "..\\OBS\\EHAM.OBS" gives Work\Obs\eham.obs, while the missing NEW.OBS stays as typed. A part
  // that is folded away need not exist, ".." at the root stays at the root, and wildcards and a
  // trailing backslash survive.
  const Case cases[] = {
      {"", demo},
      {"C:", demo},
      {".", demo},
      {"NUBIS00.TXT", demo + "\\NUBIS00.TXT"},
      {"C:new\\.\\x.txt", demo + "\\new\\x.txt"},
      {"..\\OBS\\EHAM.OBS", work + "\\Obs\\eham.obs"},
      {"../obs/NEW.OBS", work + "\\Obs\\NEW.OBS"},
      {"..\\Missing\\..\\OBS", work + "\\Obs"},
      {"..\\", work + "\\"},
      {"..\\OBS\\*.OB?", work + "\\Obs\\*.OB?"},
      {"C:\\", "C:\\"},
      {"\\..\\..", "C:\\"},
      {"c:/Nowhere/./Else/..", "C:\\Nowhere"},
      {dir.path() + "/work/DEMO", demo},
      {"a:\\DISK\\..\\FILE.TXT", "A:\\FILE.TXT"},
      {"B:FILE.TXT", "B:\\FILE.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath);
    // No error number comes back, so drives that ResolvePath refuses are expanded as text:
    // "B:FILE.TXT" is taken from that drive's root.
    EXPECT_EQ(c.expanded, ExpandPath(c.dosPath));
  }
}

TEST(SplitPathTest, SplitsLikeDos) {
  struct Case {
    const char* dosPath;
    const char* directory;
    const char* name;
    const char* extension;
  };
  // The directory keeps its last separator or drive colon and the extension keeps its dot, so
  // joining the three parts gives the input back. The last dot of the name decides, as in
  // "ARCHIVE.TAR" and ".GZ"; dots in a directory do not count, and ".." is a name without
  // extension.
  const Case cases[] = {
      {"C:\\OBS\\EHAM.OBS", "C:\\OBS\\", "EHAM", ".OBS"},
      {"EHAM.OBS", "", "EHAM", ".OBS"},
      {"EHAM", "", "EHAM", ""},
      {"C:EHAM.OBS", "C:", "EHAM", ".OBS"},
      {"C:\\OBS\\", "C:\\OBS\\", "", ""},
      {"C:\\OBS.DIR\\README", "C:\\OBS.DIR\\", "README", ""},
      {"obs/data/eham.obs", "obs/data/", "eham", ".obs"},
      {"ARCHIVE.TAR.GZ", "", "ARCHIVE.TAR", ".GZ"},
      {"C:\\OBS\\*.OB?", "C:\\OBS\\", "*", ".OB?"},
      {"NAME.", "", "NAME", "."},
      {"..", "", "..", ""},
      {"C:\\WORK\\..", "C:\\WORK\\", "..", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath);
    const PathParts parts = SplitPath(c.dosPath);
    EXPECT_EQ(c.directory, parts.directory);
    EXPECT_EQ(c.name, parts.name);
    EXPECT_EQ(c.extension, parts.extension);
  }
}

TEST(ProgramPathTest, NamesThisTestProgram) {
  const std::string path = ProgramPath();
  EXPECT_EQ("C:\\", path.substr(0, 3));
  // This is the name of the test executable, so renaming the build target means changing it here
  // too.
  EXPECT_EQ("dos_tests", SplitPath(path).name);
  EXPECT_TRUE(FileExists(path));
}

}  // namespace
}  // namespace nubis::dos
