/*
 * Exercises how the terminal is put back when a program ends: by a call, by the destructor, at
 * exit, on a fatal error, on terminate and on a crash signal. Signal actions, the terminate
 * handler and the fatal hook belong to the whole process, so tests that replace them save the old
 * ones first and reinstall them afterwards. Cases that end the process run as death tests in a
 * child, and what the child writes to stderr shows which steps ran and in what order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "dos/Break.h"
#include "dos/Fatal.h"
#include "tui/TerminalRestore.h"

namespace nubis::tui {
namespace {

void SayRestored() {
  std::fputs("restored\n", stderr);
  std::fflush(stderr);
}

// Null and the pointer value -1 are the two ways terminfo's tigetstr reports that it has no string
// to give. The mouse modes are switched off even when both stand in for capabilities.
TEST(TerminalRestoreTest, ResetStringTurnsEverythingOff) {
  const std::string reset = BuildResetString("\033[m", "\033[?25h", "\033[?1l\033>", "\033[?1049l");
  EXPECT_EQ(
      "\033[?1000l\033[?1002l\033[?1003l\033[?1006l\033[?1015l"
      "\033[m\033[?25h\033[?1l\033>\033[?1049l",
      reset);
  // Absent capabilities are left out; padding is for tputs only.
  EXPECT_EQ("\033[?1000l\033[?1002l\033[?1003l\033[?1006l\033[?1015l\033[?25h\033[?1049l",
            BuildResetString(nullptr, "\033[?25h$<5>", reinterpret_cast<const char*>(-1),
                             "\033[?1049l$<2*/>"));
}

TEST(TerminalRestoreTest, RestoresOnceWhicheverWayComesFirst) {
  static int count = 0;
  // The initializer of a static runs once per process, so a repeated run of the test needs this
  // reset.
  count = 0;
  {
    TerminalRestore restore([] { ++count; });
    EXPECT_FALSE(restore.restored());
    restore.Restore();
    restore.Restore();
    EXPECT_TRUE(restore.restored());
    EXPECT_EQ(1, count);
  }
  EXPECT_EQ(1, count) << "the destructor does not restore again";
  {
    TerminalRestore restore([] { ++count; });
  }
  EXPECT_EQ(2, count) << "the destructor restores when nothing else did";
}

// raise returns after the handler has run, so the request can be read on the next line. Taking it
// also clears it, hence true and then false for each signal.
TEST(TerminalRestoreTest, QuitSignalsBecomeARequest) {
  TerminalRestore restore([] {});
  EXPECT_FALSE(TerminalRestore::TakeQuitRequest());
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    std::raise(signal);
    EXPECT_TRUE(TerminalRestore::TakeQuitRequest()) << "signal " << signal;
    EXPECT_FALSE(TerminalRestore::TakeQuitRequest()) << "signal " << signal;
  }
  EXPECT_FALSE(restore.restored()) << "the program itself ends and restores";
  // The first of them is kept for the exit status.
  EXPECT_EQ(SIGINT, dos::BreakSignal());
  // The remembered signal outlives the restore object and would otherwise be seen by later tests
  // in this process.
  dos::ForgetBreak();
}

// Does nothing, as the tests just compare its address.
void MarkerHandler(int) {}

TEST(TerminalRestoreTest, PreviousHandlersComeBack) {
  struct sigaction marker {};
  marker.sa_handler = MarkerHandler;
  sigemptyset(&marker.sa_mask);
  struct sigaction saved[2];
  sigaction(SIGTERM, &marker, &saved[0]);
  sigaction(SIGSEGV, &marker, &saved[1]);
  const std::terminate_handler savedTerminate = std::get_terminate();
  // Setting a hook hands back the one before it, so the current hook is read by swapping in null
  // and then putting it back.
  const dos::FatalHook savedHook = dos::SetFatalHook(nullptr);
  dos::SetFatalHook(savedHook);
  {
    TerminalRestore restore([] {});
    struct sigaction current {};
    sigaction(SIGTERM, nullptr, &current);
    EXPECT_NE(MarkerHandler, current.sa_handler);
  }
  struct sigaction current {};
  sigaction(SIGTERM, nullptr, &current);
  EXPECT_EQ(MarkerHandler, current.sa_handler);
  sigaction(SIGSEGV, nullptr, &current);
  EXPECT_EQ(MarkerHandler, current.sa_handler);
  EXPECT_EQ(savedTerminate, std::get_terminate());
  EXPECT_EQ(savedHook, dos::SetFatalHook(savedHook));
  sigaction(SIGTERM, &saved[0], nullptr);
  sigaction(SIGSEGV, &saved[1], nullptr);
}

void LaterHook(int, std::string_view, std::string_view) {}

// The destructor may take back its own hook, but not one that somebody else has set in the
// meantime.
TEST(TerminalRestoreTest, AHookInstalledLaterIsKept) {
  const dos::FatalHook saved = dos::SetFatalHook(nullptr);
  dos::SetFatalHook(saved);
  {
    TerminalRestore restore([] {});
    dos::SetFatalHook(LaterHook);
  }
  EXPECT_EQ(LaterHook, dos::SetFatalHook(saved));
}

// The anchored pattern admits the reset string alone: on a crash SayRestored must not run, or
// "restored" would show up too. The default action is set before the object is built, because the
// action found then is the one the signal goes on to.
TEST(TerminalRestoreDeathTest, CrashWritesTheResetAndDiesOfItsSignal) {
  for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
    EXPECT_EXIT(
        {
          std::signal(signal, SIG_DFL);  // what is handed on to: here, the default
          TerminalRestore restore(SayRestored);
          restore.SetEmergencyReset("<reset>", STDERR_FILENO);
          std::raise(signal);
        },
        ::testing::KilledBySignal(signal), "^<reset>$")
        << "signal " << signal;
  }
}

TEST(TerminalRestoreDeathTest, CrashAfterARestoreLeavesTheTerminalAlone) {
  EXPECT_EXIT(
      {
        std::signal(SIGABRT, SIG_DFL);
        TerminalRestore restore(SayRestored);
        restore.SetEmergencyReset("<reset>", STDERR_FILENO);
        restore.Restore();
        std::abort();
      },
      ::testing::KilledBySignal(SIGABRT), ::testing::Not(::testing::HasSubstr("<reset>")));
}

// A string_view need not end in a null byte, so the lengths are passed along as precisions.
void TellingHook(int error, std::string_view operation, std::string_view file) {
  std::fprintf(stderr, "hook saw %d %.*s %.*s\n", error, static_cast<int>(operation.size()),
               operation.data(), static_cast<int>(file.size()), file.data());
}

TEST(TerminalRestoreDeathTest, FatalFileErrorRestoresBeforeThePreviousHookSpeaks) {
  EXPECT_EXIT(
      {
        dos::SetFatalHook(TellingHook);
        TerminalRestore restore(SayRestored);
        dos::FatalIoError(5, "rename", "NUBIS01.TXT");
      },
      ::testing::ExitedWithCode(5), "^restored\nhook saw 5 rename NUBIS01.TXT\n$");
}

// A terminate handler must not return, so it ends in abort.
void PreviousTerminate() {
  std::fputs("previous handler\n", stderr);
  std::abort();
}

TEST(TerminalRestoreDeathTest, TerminateRestoresThenCallsThePreviousHandler) {
  EXPECT_DEATH(
      {
        std::set_terminate(PreviousTerminate);
        TerminalRestore restore(SayRestored);
        std::terminate();
      },
      "restored\nprevious handler\n");
}

TEST(TerminalRestoreDeathTest, ExitRestoresWithoutTheDestructor) {
  EXPECT_EXIT(
      {
        // Static storage, never destroyed: only the exit handler can restore.
        alignas(TerminalRestore) static unsigned char storage[sizeof(TerminalRestore)];
        new (storage) TerminalRestore(SayRestored);
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "^restored\n$");
}

// The empty pattern matches whatever is written; the test asks just that the second object, built
// while the first is alive, ends the process.
TEST(TerminalRestoreDeathTest, OnlyOneAtATime) {
  EXPECT_DEATH(
      {
        TerminalRestore first([] {});
        TerminalRestore second([] {});
      },
      "");
}

}  // namespace
}  // namespace nubis::tui
