/*
 * Checks the DOS file search in two layers: WildcardMatch on bare strings, then FileFinder on a
 * real directory. The fixture fills a temporary directory with ordinary, read-only and hidden
 * files and directories, and FindAll runs a whole search into a map for comparison. Because a map
 * sorts its entries, the order of the results has a test of its own that steps through First and
 * Next by hand.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dos/FileFind.h"
#include "dos/FileSystem.h"
#include "dos/IoError.h"
#include "tests/support/TempDir.h"

namespace nubis::dos {
namespace {

using testing::CurrentDirectoryGuard;
using testing::TempDir;

TEST(WildcardMatchTest, FollowsDosRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      // "?" takes one character, or nothing at the end of its part.
      {"NUBIS??.TXT", "NUBIS.TXT", true},
      {"NUBIS??.TXT", "NUBIS5.TXT", true},
      {"NUBIS??.TXT", "NUBIS07.TXT", true},
      {"NUBIS??.TXT", "NUBIS123.TXT", false},
      {"NUBIS??.TXT", "NUBIS07.TX", false},
      {"NUBIS??.TXT", "NUBIS07", false},
      {"A?C", "AC", false},
      {"A?C", "ABC", true},
      {"?", "", true},
      // "*" takes the rest of its part, and what follows it in that part is ignored.
      {"*.OB?", "eham.obs", true},
      {"*.OB?", "X.OB", true},
      {"*.OB?", "X.OBSX", false},
      {"*.OB?", "X", false},
      {"E*.OBS", "EHAM.OBS", true},
      {"E*.OBS", "LFPG.OBS", false},
      {"E*M.OBS", "EHAB.OBS", true},
      {"*.*", "EHAM.OBS", true},
      {"*.*", "README", true},
      {"*.*", ".profile", true},
      {"*.*", "..", true},
      // A pattern without a dot matches only names without an extension.
      {"*", "README", true},
      {"*", "EHAM.OBS", false},
      {"README", "README", true},
      {"README.", "README", true},
      {"README", "README.TXT", false},
      // Name and pattern are split at their last dot.
      {"*.GZ", "ARCHIVE.TAR.GZ", true},
      {"*.TAR", "ARCHIVE.TAR.GZ", false},
      {"ARCHIVE.TAR.*", "ARCHIVE.TAR.GZ", true},
      {"ARCHIVE.*", "ARCHIVE.TAR.GZ", false},
      // Letters match in either case; other bytes only themselves.
      {"nubis00.txt", "NUBIS00.TXT", true},
      {"NUBIS00.TXT", "nubis00.txt", true},
      {"\x81.TXT", "\x9A.TXT", false},
      {"\x81.TXT", "\x81.txt", true},
      {"NUBIS00.TXT", "NUBIS01.TXT", false},
      {"NUBIS00.TXT", "NUBIS00.TXT2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " against " + c.name);
    EXPECT_EQ(c.matches, WildcardMatch(c.pattern, c.name));
  }
}

// Everything one search finds, by name, with its attribute byte.
std::map<std::string, std::uint8_t> FindAll(std::string_view pattern, std::uint8_t mask) {
  std::map<std::string, std::uint8_t> found;
  FileFinder finder;
  // A First that fails ends the loop too, so an empty map can mean no match or a directory that
  // could not be searched.
  for (int error = finder.First(pattern, mask); error == kOk; error = finder.Next()) {
    // emplace refuses a name it already holds, which shows a file returned twice.
    EXPECT_TRUE(found.emplace(finder.found().name, finder.found().attributes).second)
        << finder.found().name << " found twice";
  }
  return found;
}

class FileFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteFile("NUBIS00.TXT", "twelve bytes");
    dir_.WriteFile("nubis05.txt", "");
    dir_.WriteFile("NUBIS123.TXT", "");
    dir_.WriteFile("Locked.txt", "");
    // The missing owner write permission is what the search reports as kReadOnly.
    dir_.ClearOwnerWrite("Locked.txt");
    dir_.WriteFile(".hidden.txt", "");
    dir_.WriteFile("README", "");
    dir_.MakeDir("Folder.txt");
    dir_.MakeDir(".cache");
  }

  TempDir dir_;
};

TEST_F(FileFinderTest, FindsOrdinaryFilesAlwaysAndTheRestByMask) {
  using Found = std::map<std::string, std::uint8_t>;
  // Locked.txt is found with mask 0: read-only is reported but does not hold a file back.
  // Folder.txt and .hidden.txt fit the pattern too, but wait for their bits in the mask.
  const Found plain = {
      {"Locked.txt", kReadOnly}, {"NUBIS00.TXT", 0}, {"NUBIS123.TXT", 0}, {"nubis05.txt", 0}};
  EXPECT_EQ(plain, FindAll(dir_.Dos("*.TXT"), 0));

  Found withHidden = plain;
  withHidden.emplace(".hidden.txt", kHidden);
  EXPECT_EQ(withHidden, FindAll(dir_.Dos("*.TXT"), kHidden));

  Found withDirectories = plain;
  withDirectories.emplace("Folder.txt", kDirectory);
  EXPECT_EQ(withDirectories, FindAll(dir_.Dos("*.TXT"), kDirectory));

  // A hidden directory needs both bits.
  EXPECT_EQ(Found{}, FindAll(dir_.Dos(".CACHE"), kDirectory));
  EXPECT_EQ(Found{}, FindAll(dir_.Dos(".CACHE"), kHidden));
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ((Found{{".cache", kDirectory | kHidden}}),
            FindAll(dir_.Dos(".CACHE"), kDirectory | kHidden));

  // "." and ".." carry only kDirectory: their leading dot does not make them hidden.
  const Found everything = {
      {".", kDirectory},        {"..", kDirectory},         {".cache", kDirectory | kHidden},
      {".hidden.txt", kHidden}, {"Folder.txt", kDirectory}, {"Locked.txt", kReadOnly},
      {"NUBIS00.TXT", 0},       {"NUBIS123.TXT", 0},        {"README", 0},
      {"nubis05.txt", 0}};
  EXPECT_EQ(everything, FindAll(dir_.Dos("*.*"), kAnyFile));
}

TEST_F(FileFinderTest, WalksTheMatchesInOrderThenReportsTheEnd) {
  FileFinder finder;
  ASSERT_EQ(kOk, finder.First(dir_.Dos("NUBIS??.TXT"), 0));
  EXPECT_EQ("NUBIS00.TXT", finder.found().name);
  // The size is the length of the text "twelve bytes" written in SetUp.
  EXPECT_EQ(12u, finder.found().size);
  ASSERT_EQ(kOk, finder.Next());
  EXPECT_EQ("nubis05.txt", finder.found().name);
  EXPECT_EQ(kNoMoreFiles, finder.Next());
  // Asked again after the end, Next must keep giving the same answer.
  EXPECT_EQ(kNoMoreFiles, finder.Next());

  // "." and ".." come first, as DOS lists them.
  ASSERT_EQ(kOk, finder.First(dir_.Dos("*.*"), kDirectory));
  EXPECT_EQ(".", finder.found().name);
  ASSERT_EQ(kOk, finder.Next());
  EXPECT_EQ("..", finder.found().name);
}

TEST_F(FileFinderTest, ReportsWhatCannotBeSearched) {
  FileFinder finder;
  EXPECT_EQ(kNoMoreFiles, finder.First(dir_.Dos("*.OBS"), kAnyFile));
  // Nothing follows the last backslash, so no name can match; the directory itself exists, hence
  // no files and not a missing path.
  EXPECT_EQ(kNoMoreFiles, finder.First(dir_.Dos("") + "\\", kAnyFile));
  EXPECT_EQ(kPathNotFound, finder.First(dir_.Dos("MISSING\\*.*"), kAnyFile));
  // README exists but is a file, so it cannot serve as a directory in the path.
  EXPECT_EQ(kPathNotFound, finder.First(dir_.Dos("README\\*.*"), kAnyFile));
  // A drive that does not exist counts as a missing path here, whereas ResolvePath has
  // kInvalidDrive for it.
  EXPECT_EQ(kPathNotFound, finder.First("A:\\*.*", kAnyFile));
  // A search that failed leaves nothing behind for Next.
  EXPECT_EQ(kNoMoreFiles, finder.Next());
}

TEST_F(FileFinderTest, SearchesRelativeAndMixedCaseDirectories) {
  dir_.MakeDir("Obs/Data");
  dir_.WriteFile("Obs/Data/eham.obs", "");
  dir_.WriteFile("Obs/Data/lfpg.obs", "");
  dir_.WriteFile("Obs/Data/notes.txt", "");

  const std::map<std::string, std::uint8_t> obs = {{"eham.obs", 0}, {"lfpg.obs", 0}};
  EXPECT_EQ(obs, FindAll(dir_.Dos("OBS\\DATA\\*.OB?"), 0));

  // Local to the test, the guard is destroyed before the fixture's dir_, while the directory it
  // leaves still exists.
  CurrentDirectoryGuard guard;
  ASSERT_EQ(kOk, ChangeDirectory(dir_.Dos("obs")));
  EXPECT_EQ(obs, FindAll("data\\*.obs", 0));
  ASSERT_EQ(kOk, ChangeDirectory("DATA"));
  EXPECT_EQ(obs, FindAll("*.OBS", 0));
  // Without a backslash after the colon the path starts at the current directory of C:, not at its
  // root.
  EXPECT_EQ(obs, FindAll("C:*.OBS", 0));
}

TEST(FileFinderRootTest, HasNoDotEntriesInTheRoot) {
  const auto found = FindAll("C:\\*.*", kAnyFile);
  // Without this check a search that failed would pass, since the two counts below are also zero
  // for an empty map.
  EXPECT_FALSE(found.empty());
  EXPECT_EQ(0u, found.count("."));
  EXPECT_EQ(0u, found.count(".."));
}

}  // namespace
}  // namespace nubis::dos
