#include "run/OutputRotation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <vector>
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

TEST_F(RotationTest, MovesGenerationsUpAsFarAsTheFirstGapAndDeletesTheOldest) {
  Make({"NUBIS00.TXT", "NUBIS01.TXT", "NUBIS03.TXT", "NUBIS04.TXT", "NUBIS10.TXT", "NUBIS37.TXT",
        "NUBIS99.TXT", "NUBISAB.TXT", "NUBIS.TXT", "NUBIS5.TXT", "NUBIS03.ADV"});
  CheckRotation(dir.Dos("OUT"), false, 10);
  RotateOutputs(dir.Dos("OUT"), false, 10);
  // NUBIS10.TXT stays: only a move up to its number would need it gone.
  EXPECT_EQ((std::set<std::string>{"NUBIS01.TXT", "NUBIS02.TXT", "NUBIS03.TXT", "NUBIS04.TXT",
                                   "NUBIS10.TXT", "NUBISAB.TXT", "NUBIS.TXT", "NUBIS5.TXT",
                                   "NUBIS03.ADV"}),
            Names());
  EXPECT_EQ("NUBIS00.TXT", Content("NUBIS01.TXT"));
  EXPECT_EQ("NUBIS01.TXT", Content("NUBIS02.TXT"));  // into the gap
  EXPECT_EQ("NUBIS03.TXT", Content("NUBIS03.TXT"));  // above the gap nothing moves
  EXPECT_EQ("NUBIS04.TXT", Content("NUBIS04.TXT"));
}

TEST_F(RotationTest, ElevenGenerationsStayEleven) {
  for (int i = 0; i <= 10; ++i) Make({GenerationName(i, ".TXT").c_str()});
  RotateOutputs(dir.Dos("OUT"), false, 10);
  const std::set<std::string> names = Names();
  EXPECT_EQ(10u, names.size());  // and the new NUBIS00.TXT makes eleven
  EXPECT_FALSE(names.count("NUBIS00.TXT"));
  EXPECT_EQ("NUBIS09.TXT", Content("NUBIS10.TXT"));
  EXPECT_EQ("NUBIS00.TXT", Content("NUBIS01.TXT"));
}

TEST_F(RotationTest, AStandaloneRunMovesEachSourceWithItsCompiledAdventure) {
  // Generation 1 has no compiled adventure, generation 2 no source: both still count,
  // and no compiled adventure ends up beside another generation's source.
  Make({"NUBIS00.TXT", "NUBIS00.ADV", "NUBIS01.TXT", "NUBIS02.ADV", "NUBIS03.TXT", "NUBIS03.ADV",
        "NUBIS05.TXT", "NUBIS05.ADV"});
  RotateOutputs(dir.Dos("OUT"), true, 10);
  EXPECT_EQ((std::set<std::string>{"NUBIS01.TXT", "NUBIS01.ADV", "NUBIS02.TXT", "NUBIS03.ADV",
                                   "NUBIS04.TXT", "NUBIS04.ADV", "NUBIS05.TXT", "NUBIS05.ADV"}),
            Names());
  for (const char* n : {"01", "04"}) {
    SCOPED_TRACE(n);
    const std::string txt = Content(("NUBIS" + std::string(n) + ".TXT").c_str());
    const std::string adv = Content(("NUBIS" + std::string(n) + ".ADV").c_str());
    EXPECT_EQ(txt.substr(0, 7), adv.substr(0, 7));  // the same original generation
  }

  // A run that is not standalone leaves the compiled adventures where they are.
  testing::TempDir out;
  out.WriteFile("NUBIS00.ADV", "compiled");
  out.WriteFile("nubis00.txt", "source");  // found whatever its case
  const std::string before = dos::GetCurrentDirectory();
  RotateOutputs(out.Dos(), false, 10);
  EXPECT_EQ(before, dos::GetCurrentDirectory());
  EXPECT_TRUE(out.Exists("NUBIS00.ADV"));
  EXPECT_EQ("source", out.ReadFile("NUBIS01.TXT"));
}

TEST_F(RotationTest, WhatWouldStopTheRenumberingIsFoundBeforeAnythingMoves) {
  // Each case: the files, a directory in a generation's place, a read-only file, and
  // whether the check must end the program (with access denied).
  const struct {
    const char* name;
    std::vector<const char*> files;
    const char* directory;
    const char* readOnly;
    bool standalone;
    bool fails;
  } cases[] = {
      {"next name a directory", {"NUBIS00.TXT", "NUBIS01.TXT"}, "NUBIS02.TXT", "", false, true},
      {"NUBIS00.TXT a directory", {"NUBIS01.TXT"}, "NUBIS00.TXT", "", false, true},
      {"compiled name a directory", {"NUBIS00.TXT", "NUBIS00.ADV"}, "NUBIS01.ADV", "", true, true},
      {"compiled name of a plain run", {"NUBIS00.TXT"}, "NUBIS01.ADV", "", false, false},
      {"a directory above the gap", {"NUBIS00.TXT"}, "NUBIS05.TXT", "", false, false},
      {"read-only beyond the kept", {"NUBIS00.TXT", "NUBIS12.TXT"}, "", "NUBIS12.TXT", false, true},
      {"read-only among the kept", {"NUBIS00.TXT", "NUBIS01.TXT"}, "", "NUBIS01.TXT", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir out;
    for (const char* f : c.files) out.WriteFile(f, f);
    if (*c.directory) out.MakeDir(c.directory);
    if (*c.readOnly) out.ClearOwnerWrite(c.readOnly);
    if (c.fails) {
      EXPECT_EXIT(CheckRotation(out.Dos(), c.standalone, 10), ::testing::ExitedWithCode(5), "");
      for (const char* f : c.files) EXPECT_TRUE(out.Exists(f)) << f;
    } else {
      CheckRotation(out.Dos(), c.standalone, 10);
      RotateOutputs(out.Dos(), c.standalone, 10);
    }
  }
}

// A run killed while it moved a generation leaves it linked under both numbers, in one
// of three states; the next run puts the pair together under the higher number.
TEST_F(RotationTest, AMoveThatAKillInterruptedIsFinished) {
  const struct {
    const char* name;
    std::vector<const char*> linkedAtThree;  // of generation 2's files
    std::vector<const char*> goneAtTwo;
  } cases[] = {
      {"source linked", {".TXT"}, {}},
      {"both linked", {".TXT", ".ADV"}, {}},
      {"the old source name gone", {".TXT", ".ADV"}, {".TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir out;
    out.WriteFile("NUBIS01.TXT", "source 1");
    out.WriteFile("NUBIS01.ADV", "compiled 1");
    out.WriteFile("NUBIS02.TXT", "source 2");
    out.WriteFile("NUBIS02.ADV", "compiled 2");
    out.WriteFile("NUBIS04.TXT", "source 3");  // generation 3 has moved on already
    out.WriteFile("NUBIS04.ADV", "compiled 3");
    for (const char* e : c.linkedAtThree) {
      ASSERT_EQ(0, link(out.Host("NUBIS02" + std::string(e)).c_str(),
                        out.Host("NUBIS03" + std::string(e)).c_str()));
    }
    for (const char* e : c.goneAtTwo) {
      ASSERT_EQ(0, unlink(out.Host("NUBIS02" + std::string(e)).c_str()));
    }
    FinishInterruptedMove(out.Dos());
    EXPECT_FALSE(out.Exists("NUBIS02.TXT"));
    EXPECT_FALSE(out.Exists("NUBIS02.ADV"));
    EXPECT_EQ("source 2", out.ReadFile("NUBIS03.TXT"));
    EXPECT_EQ("compiled 2", out.ReadFile("NUBIS03.ADV"));
    EXPECT_EQ("source 1", out.ReadFile("NUBIS01.TXT"));
    EXPECT_EQ("compiled 3", out.ReadFile("NUBIS04.ADV"));
  }
}

}  // namespace
}  // namespace nubis
