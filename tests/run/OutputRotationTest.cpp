#include "run/OutputRotation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

#include "dos/FileSystem.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TempDir.h"

namespace nubis {
namespace {

using testing::RunFixture;

class RotationTest : public ::testing::Test {
 protected:
  void SetUp() override { dir.MakeDir("OUT"); }

  // Each generation file holds its own original name, so moves can be followed.
  void Make(std::initializer_list<const char*> names) {
    for (const char* n : names) dir.WriteFile(std::string("OUT/") + n, n);
  }
  std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Host("OUT"))) {
      names.insert(e.path().filename().string());
    }
    return names;
  }
  std::string Content(const char* name) { return dir.ReadFile(std::string("OUT/") + name); }

  testing::TempDir dir;
  testing::CurrentDirectoryGuard guard;
};

TEST_F(RotationTest, MovesGenerationsUpFromTheHighestAndDeletesTheOldest) {
  Make({"NUBIS00.TXT", "NUBIS01.TXT", "NUBIS04.TXT", "NUBIS10.TXT", "NUBIS37.TXT",
        "NUBIS99.TXT", "NUBISAB.TXT", "NUBIS.TXT", "NUBIS5.TXT", "NUBIS03.ADV"});
  RotateOutputs(dir.Dos("OUT"), ".TXT", 10);
  EXPECT_EQ((std::set<std::string>{"NUBIS01.TXT", "NUBIS02.TXT", "NUBIS05.TXT", "NUBISAB.TXT",
                                   "NUBIS.TXT", "NUBIS5.TXT", "NUBIS03.ADV"}),
            Names());
  EXPECT_EQ("NUBIS00.TXT", Content("NUBIS01.TXT"));
  EXPECT_EQ("NUBIS01.TXT", Content("NUBIS02.TXT"));
  EXPECT_EQ("NUBIS04.TXT", Content("NUBIS05.TXT"));  // gaps stay gaps
}

TEST_F(RotationTest, ElevenGenerationsStayElevenAfterTheRun) {
  for (int i = 0; i <= 10; ++i) {
    const std::string n = "NUBIS" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".TXT";
    dir.WriteFile("OUT/" + n, n);
  }
  RunFixture f;
  f.run.parameters.outputDirectory = dir.Dos("OUT");
  f.run.parameters.keepCount = 10;
  OpenAdventureFile(f.run);
  ASSERT_EQ(0, f.run.adventureFile.Close());
  const std::set<std::string> names = Names();
  EXPECT_EQ(11u, names.size());
  EXPECT_TRUE(names.count("NUBIS00.TXT") && names.count("NUBIS10.TXT"));
  EXPECT_EQ("", Content("NUBIS00.TXT"));  // new
  EXPECT_EQ("NUBIS09.TXT", Content("NUBIS10.TXT"));
}

TEST_F(RotationTest, OnlyAStandaloneRunMovesCompiledAdventures) {
  for (bool standalone : {false, true}) {
    SCOPED_TRACE(standalone);
    testing::TempDir out;
    out.WriteFile("NUBIS00.ADV", "compiled");
    out.WriteFile("nubis00.txt", "source");  // found whatever its case
    RunFixture f;
    f.run.parameters.outputDirectory = out.Dos();
    f.run.state.standaloneRun = standalone;
    const std::string before = dos::GetCurrentDirectory();
    OpenAdventureFile(f.run);
    EXPECT_EQ(before, dos::GetCurrentDirectory());
    ASSERT_EQ(0, f.run.adventureFile.Close());
    EXPECT_EQ(standalone, out.Exists("NUBIS01.ADV"));
    EXPECT_NE(standalone, out.Exists("NUBIS00.ADV"));
    EXPECT_EQ("source", out.ReadFile("NUBIS01.TXT"));
    EXPECT_TRUE(out.Exists("NUBIS00.TXT"));
  }
}

TEST_F(RotationTest, EmptyDirectoryGetsOnlyTheNewSource) {
  RunFixture f;
  f.run.parameters.outputDirectory = dir.Dos("OUT");
  OpenAdventureFile(f.run);
  ASSERT_EQ(0, f.run.adventureFile.Close());
  EXPECT_EQ(std::set<std::string>{"NUBIS00.TXT"}, Names());
}

TEST_F(RotationTest, AGenerationThatCannotMoveIsAFatalErrorAndNothingIsOverwritten) {
  // NUBIS01.TXT taken by a directory: the rename of NUBIS00.TXT must fail, not replace.
  Make({"NUBIS00.TXT"});
  dir.MakeDir("OUT/NUBIS01.TXT");
  EXPECT_EXIT(RotateOutputs(dir.Dos("OUT"), ".TXT", 10), ::testing::ExitedWithCode(5), "");
  EXPECT_EQ("NUBIS00.TXT", Content("NUBIS00.TXT"));

  // A read-only generation beyond the kept ones cannot be deleted.
  testing::TempDir other;
  other.WriteFile("NUBIS12.TXT", "old");
  other.ClearOwnerWrite("NUBIS12.TXT");
  EXPECT_EXIT(RotateOutputs(other.Dos(), ".TXT", 10), ::testing::ExitedWithCode(5), "");
  EXPECT_TRUE(other.Exists("NUBIS12.TXT"));
}

}  // namespace
}  // namespace nubis
