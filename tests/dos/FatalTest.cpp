/*
 * Checks how the program ends on an I/O error: FatalIoError prints a message or runs the installed
 * hook, then exits with the error number as exit code. EXPECT_EXIT runs its statement in a child
 * process and matches what that wrote to stderr, so a hook installed inside it does not reach the
 * later tests.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dos/Fatal.h"

namespace nubis::dos {
namespace {

void TellingHook(int error, std::string_view operation, std::string_view file) {
  std::fprintf(stderr, "hook saw %d %.*s %.*s\n", error, static_cast<int>(operation.size()),
               operation.data(), static_cast<int>(file.size()), file.data());
}

// A hook that fails at its own file work, as a box that cannot be shown might.
void FailingHook(int error, std::string_view operation, std::string_view file) {
  TellingHook(error, operation, file);
  // This nested call must neither run the hook again nor replace the first error: the test expects
  // one line and exit code 3, not 101.
  FatalIoError(101, "write", "NUBIS.RPT");
}

void IgnoreHook(int, std::string_view, std::string_view) {}

TEST(FatalTest, DefaultHookNamesTheErrorAndTheFile) {
  EXPECT_EXIT(FatalIoError(2, "open", "C:\\NUBIS\\ICAO.DAT"), ::testing::ExitedWithCode(2),
              "^Runtime error 2: File not found \\(open C:\\\\NUBIS\\\\ICAO\\.DAT\\)\n$");
  EXPECT_EXIT(FatalIoError(101, "write", "NUBIS.RPT"), ::testing::ExitedWithCode(101),
              "^Runtime error 101: Disk write error \\(write NUBIS\\.RPT\\)\n$");
}

TEST(FatalTest, InstalledHookRunsInsteadThenTheProgramEnds) {
  EXPECT_EXIT(
      {
        SetFatalHook(TellingHook);
        FatalIoError(5, "rename", "NUBIS01.TXT");
      },
      ::testing::ExitedWithCode(5), "^hook saw 5 rename NUBIS01.TXT\n$");
  EXPECT_EXIT(
      {
        SetFatalHook(FailingHook);
        FatalIoError(3, "chdir", "C:\\OUT");
      },
      ::testing::ExitedWithCode(3), "^hook saw 3 chdir C:\\\\OUT\n$");
}

TEST(FatalTest, CheckEndsTheProgramOnlyOnAnError) {
  const FatalHook previous = SetFatalHook(IgnoreHook);
  Check(0, "open", "ICAO.DAT");
  EXPECT_EXIT(Check(3, "chdir", "C:\\OUT"), ::testing::ExitedWithCode(3), "");
  // Puts the earlier hook back, and the returned one shows that IgnoreHook was still installed.
  EXPECT_EQ(IgnoreHook, SetFatalHook(previous));
}

}  // namespace
}  // namespace nubis::dos
