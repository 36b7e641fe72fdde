// The round trip: each fixture of today's formats, converted by the real nubis-obs and
// run by the batch front end, writes the same station blocks, in the same order and
// with the same random draws, as an observation file of the same reports laid out the
// old way. The fixtures come from make_fixtures.py (CTest runs it first).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/BatchRun.h"
#include "dos/Clock.h"
#include "tests/support/TempDir.h"

namespace nubis {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = NUBIS_FEEDS_FIXTURES;
const fs::path kDemo = NUBIS_DEMO_DIR;
const std::string kNubisObs = NUBIS_OBS_PROGRAM;

// The station blocks of an adventure source: from each "vAD = Air_DISTANCE" line to the
// "ENDIF" that closes it.
std::vector<std::string> StationBlocks(const std::string& adventure) {
  std::vector<std::string> blocks;
  std::istringstream in(adventure);
  std::string line, block;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.find("vAD = Air_DISTANCE") != std::string::npos) {
      inside = true;
      block.clear();
    }
    if (!inside) continue;
    block += line + "\n";
    if (line.find("ENDIF") != std::string::npos) {
      blocks.push_back(block);
      inside = false;
    }
  }
  return blocks;
}

// Runs the ZURICH area of the demo on an observation file; the blocks it wrote.
std::vector<std::string> RunBlocks(const testing::TempDir& dir, const std::string& obs) {
  dos::FixedClock clock(dos::Date{2026, 12, 1, 2}, dos::TimeOfDay{2, 10, 0, 0}, 1);
  std::ostringstream out, err;
  EXPECT_EQ(0, BatchRunMain({"--area", "ZURICH", obs}, out, err, clock)) << err.str();
  EXPECT_EQ("", err.str()) << obs;
  return StationBlocks(dir.ReadFile("FLTSHOP/NUBIS00.TXT"));
}

TEST(RoundTrip, EveryFormatConvertedRunsLikeTheObservationFileOfTheSameReports) {
  ASSERT_TRUE(fs::exists(kFixtures / "reference.OBS")) << "make_fixtures.py has not run";
  testing::TempDir dir;
  testing::CurrentDirectoryGuard guard;
  fs::copy(kDemo, dir.path(), fs::copy_options::recursive);
  ASSERT_EQ(0, chdir(dir.path().c_str()));

  const std::vector<std::string> expected = RunBlocks(dir, (kFixtures / "reference.OBS").string());
  // Every station of the area that the fixtures hold is written.
  ASSERT_EQ(14u, expected.size());

  for (const char* name : {"noaa-cycle.TXT", "plain.txt", "plain-ended.txt", "metars.cache.csv",
                           "metars.xml", "metars.json"}) {
    SCOPED_TRACE(name);
    const std::string converted = dir.Host("OBS/CONVERT.OBS");
    fs::remove(converted);
    // The plain lists give only the day of their reports: the clock of the fixtures.
    // Their reports span days, and all are kept (--max-age 0).
    const std::string command = "NUBIS_OBS_NOW=2026-12-01T02:10 '" + kNubisObs +
                                "' convert --max-age 0 -o '" +
                                converted + "' '" + (kFixtures / name).string() + "' 2>/dev/null";
    ASSERT_EQ(0, std::system(command.c_str()));
    EXPECT_EQ(expected, RunBlocks(dir, "OBS/CONVERT.OBS"));
  }
}

}  // namespace
}  // namespace nubis
