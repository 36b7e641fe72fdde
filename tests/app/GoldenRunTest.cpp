// Golden runs: the batch front end on small fixture folders, under a fixed clock, with
// the expected output files as exact bytes. A case folder holds input/ (the start
// directory), args (the command line, one argument per line), expected/ (every file the
// run writes or changes, and what it prints as stdout.txt and, when anything, stderr.txt) and, optionally, deleted (the
// input files the run removes) and status (the exit status, when it is not 0). Set NUBIS_UPDATE_GOLDEN=1 to rewrite expected/ from
// what the program writes now, then read the diff.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/BatchRun.h"
#include "dos/Clock.h"
#include "tests/support/TempDir.h"

namespace nubis {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenRoot = NUBIS_GOLDEN_DIR;

std::vector<std::string> Arguments(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> args;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) args.push_back(line);
  }
  return args;
}

// The files of a tree, as paths relative to its root, placeholders left out.
std::set<std::string> Files(const fs::path& root) {
  std::set<std::string> files;
  if (!fs::exists(root)) return files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file() && e.path().filename() != ".keep") {
      files.insert(fs::relative(e.path(), root).generic_string());
    }
  }
  return files;
}

std::string Read(const fs::path& p) { return testing::TempDir::ReadHostFile(p.string()); }

class GoldenRun : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenRun, WritesExactlyTheExpectedFiles) {
  const fs::path caseDir = kGoldenRoot / GetParam();
  testing::TempDir dir;
  testing::CurrentDirectoryGuard guard;
  fs::copy(caseDir / "input", dir.path(), fs::copy_options::recursive);
  const std::set<std::string> inputs = Files(caseDir / "input");
  ASSERT_EQ(0, chdir(dir.path().c_str()));

  // 5 March 1997, 9:07:30.00, a hundredth later at each look at the clock.
  dos::FixedClock clock(dos::Date{1997, 3, 5, 3}, dos::TimeOfDay{9, 7, 30, 0}, 1);
  std::ostringstream out, err;
  const std::vector<std::string> status = Arguments(caseDir / "status");
  const int expectedStatus = status.empty() ? 0 : std::stoi(status[0]);
  EXPECT_EQ(expectedStatus, BatchRunMain(Arguments(caseDir / "args"), out, err, clock))
      << err.str();
  // A warning on stderr is part of what is expected (stderr.txt); mostly there is none.
  if (!err.str().empty()) std::ofstream(dir.Host("stderr.txt"), std::ios::binary) << err.str();
  // The run names the files it wrote by their full paths; the scratch folder's name
  // changes from run to run and is shown as START.
  std::string printed = out.str();
  const std::string start = fs::canonical(dir.path()).string();
  for (std::size_t at; (at = printed.find(start)) != std::string::npos;) {
    printed.replace(at, start.size(), "START");
  }
  std::ofstream(dir.Host("stdout.txt"), std::ios::binary) << printed;

  // What the run wrote or changed: every file that is new or differs from the input.
  std::set<std::string> written;
  for (const std::string& f : Files(dir.path())) {
    if (!inputs.count(f) || Read(caseDir / "input" / f) != Read(fs::path(dir.path()) / f)) {
      written.insert(f);
    }
  }
  const fs::path expectedDir = caseDir / "expected";
  if (std::getenv("NUBIS_UPDATE_GOLDEN") != nullptr) {
    fs::remove_all(expectedDir);
    for (const std::string& f : written) {
      fs::create_directories((expectedDir / f).parent_path());
      fs::copy_file(fs::path(dir.path()) / f, expectedDir / f);
    }
  }
  EXPECT_EQ(Files(expectedDir), written);
  for (const std::string& f : Files(expectedDir)) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(Read(expectedDir / f) == Read(fs::path(dir.path()) / f))
        << "differs from " << (expectedDir / f).string();
  }
  // Input files the run removes are listed in "deleted"; every other one is still there.
  std::set<std::string> deleted;
  for (const std::string& f : Arguments(caseDir / "deleted")) deleted.insert(f);
  for (const std::string& f : inputs) {
    EXPECT_EQ(deleted.count(f) == 0, fs::exists(fs::path(dir.path()) / f)) << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenRun,
                         ::testing::Values("standalone", "module", "flightshop", "southwest",
                                           "nostation"));

}  // namespace
}  // namespace nubis
