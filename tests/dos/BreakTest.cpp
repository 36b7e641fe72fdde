#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dos/Break.h"
#include "dos/IoError.h"
#include "dos/TextFile.h"
#include "tests/support/TempDir.h"

namespace nubis::dos {
namespace {

using testing::TempDir;

pid_t ThreadId() {
  return static_cast<pid_t>(syscall(SYS_gettid));
}

// True once the thread sleeps: the reader's only sleep is its wait for input.
bool Sleeping(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t end = text.rfind(')');
  return end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'S';
}

// Forgets the break a case made, whatever the case's end.
struct BreakForgotten {
  ~BreakForgotten() { ForgetBreak(); }
};

enum class Breaker { kNoted, kSignalled };

struct WaitCase {
  const char* what;
  bool writer;          // a writer opens the pipe (and stalls, the pipe open)
  const char* written;  // what it writes before it stalls
  Breaker breaker;
  int signal;
};

// A run that reads a pipe whose writer is slow or gone must still be stoppable: the
// wait for input ends on a break, and the read fails instead of waiting on. The signal
// comes from another thread, to the process: whichever thread takes it, the wait ends.
TEST(BreakTest, ABreakEndsAWaitForInput) {
  const WaitCase cases[] = {
      {"no writer yet, a break noted", false, "", Breaker::kNoted, SIGINT},
      {"no writer yet, SIGTERM", false, "", Breaker::kSignalled, SIGTERM},
      {"a writer that stalls after a line, SIGINT", true, "EGLL 051050Z=\n", Breaker::kSignalled,
       SIGINT},
      {"a writer that stalls in a line, SIGHUP", true, "EGLL 05", Breaker::kSignalled, SIGHUP},
      {"a writer that stalls after a line, a break noted", true, "EGLL 051050Z=\n",
       Breaker::kNoted, SIGTERM},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_EQ(0, mkfifo(dir.Host("LIVE.OB").c_str(), 0600));
    BreakGuard guard;
    BreakForgotten forgotten;
    TextFile file;
    // Opening does not wait for a writer.
    ASSERT_EQ(kOk, file.OpenRead(dir.Dos("LIVE.OB")));
    int writer = -1;
    if (c.writer) {
      writer = open(dir.Host("LIVE.OB").c_str(), O_WRONLY | O_NONBLOCK);
      ASSERT_GE(writer, 0);
      const std::string written = c.written;
      ASSERT_EQ(static_cast<ssize_t>(written.size()), write(writer, written.data(), written.size()));
    }
    std::string line;
    if (std::string(c.written).find('\n') != std::string::npos) {
      ASSERT_EQ(kOk, file.ReadLine(line, 80));
      EXPECT_EQ("EGLL 051050Z=", line);
    }
    const pid_t reader = ThreadId();
    std::thread breaker([&] {
      while (!Sleeping(reader)) std::this_thread::yield();
      if (c.breaker == Breaker::kNoted) {
        NoteBreak(c.signal);
      } else {
        kill(getpid(), c.signal);
      }
    });
    // A read that a break ended is no end of the file: it fails.
    EXPECT_FALSE(file.AtEnd());
    EXPECT_EQ(kDiskReadError, file.ReadLine(line, 80));
    breaker.join();
    EXPECT_EQ(c.signal, BreakGuard::Pending());
    if (writer >= 0) close(writer);
  }
}

// Without a break a pipe is read as a file: every line, then the end; a writer that
// comes and goes without a word gives an empty file. A break noted before a read ends it
// at once.
TEST(BreakTest, APipeIsReadToItsEnd) {
  TempDir dir;
  ASSERT_EQ(0, mkfifo(dir.Host("LIVE.OB").c_str(), 0600));
  for (const std::string& given : {std::string("EGLL 1=\r\nEGSS 2=\r\nEGKB"), std::string()}) {
    SCOPED_TRACE(given);
    TextFile file;
    ASSERT_EQ(kOk, file.OpenRead(dir.Dos("LIVE.OB")));
    const pid_t reader = ThreadId();
    std::thread writer([&] {
      // Piece by piece, once the reader waits for each.
      const int fd = open(dir.Host("LIVE.OB").c_str(), O_WRONLY);
      for (std::size_t at = 0; at < given.size(); at += 5) {
        while (!Sleeping(reader)) std::this_thread::yield();
        const std::string piece = given.substr(at, 5);
        EXPECT_EQ(static_cast<ssize_t>(piece.size()), write(fd, piece.data(), piece.size()));
      }
      close(fd);
    });
    std::vector<std::string> lines;
    while (!file.AtEnd()) {
      std::string line;
      ASSERT_EQ(kOk, file.ReadLine(line, 80));
      lines.push_back(line);
    }
    writer.join();
    const std::vector<std::string> expected =
        given.empty() ? std::vector<std::string>{}
                      : std::vector<std::string>{"EGLL 1=", "EGSS 2=", "EGKB"};
    EXPECT_EQ(expected, lines);
  }

  BreakForgotten forgotten;
  TextFile file;
  ASSERT_EQ(kOk, file.OpenRead(dir.Dos("LIVE.OB")));
  NoteBreak(SIGINT);
  std::string line;
  EXPECT_EQ(kDiskReadError, file.ReadLine(line, 80));
}

int markerCalls = 0;
void Marker(int) { ++markerCalls; }

// The handler that was there before the guards hears of every signal too, and is back
// when the outermost guard ends; an inner guard changes nothing; the first signal is the
// break.
TEST(BreakTest, GuardsNestAndPassTheSignalOn) {
  BreakForgotten forgotten;
  struct sigaction marker {};
  marker.sa_handler = Marker;
  sigemptyset(&marker.sa_mask);
  struct sigaction saved {};
  sigaction(SIGTERM, &marker, &saved);
  markerCalls = 0;
  {
    BreakGuard outer;
    {
      BreakGuard inner;
      std::raise(SIGTERM);
    }
    EXPECT_EQ(1, markerCalls);
    struct sigaction current {};
    sigaction(SIGTERM, nullptr, &current);
    EXPECT_NE(Marker, current.sa_handler) << "the inner guard's end leaves the outer's";
    std::raise(SIGTERM);
    std::raise(SIGINT);
    EXPECT_EQ(2, markerCalls);
    EXPECT_EQ(SIGTERM, BreakGuard::Pending());
  }
  struct sigaction current {};
  sigaction(SIGTERM, nullptr, &current);
  EXPECT_EQ(Marker, current.sa_handler);
  sigaction(SIGTERM, &saved, nullptr);
}

}  // namespace
}  // namespace nubis::dos
