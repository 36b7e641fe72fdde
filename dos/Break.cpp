#include "dos/Break.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>

namespace nubis::dos {

namespace {

constexpr std::array<int, 3> kBreakSignals = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, kBreakSignals.size()> previousActions;
int guardDepth = 0;

// What the handlers touch: lock-free atomics only.
std::atomic<int> breakSignal{0};
// A pipe that a break makes readable, so that a poll on input ends on it whatever
// thread the signal comes to, and also when it comes just before the poll begins.
std::atomic<int> wakeRead{-1};
std::atomic<int> wakeWrite{-1};
std::once_flag wakeMade;

void Wake() {
  const int fd = wakeWrite.load();
  if (fd < 0) return;
  const int saved = errno;
  // A full pipe is awake already.
  [[maybe_unused]] const ssize_t ignored = write(fd, "!", 1);
  errno = saved;
}

int WakeDescriptor() {
  std::call_once(wakeMade, [] {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
    wakeRead.store(fds[0]);
    wakeWrite.store(fds[1]);
    // A break noted before the pipe was there wakes it now.
    if (breakSignal.load() != 0) Wake();
  });
  return wakeRead.load();
}

void OnBreak(int signal, siginfo_t* info, void* context) {
  NoteBreak(signal);
  // The handler that was there before the guard still hears of it.
  for (std::size_t i = 0; i < kBreakSignals.size(); ++i) {
    if (kBreakSignals[i] != signal) continue;
    const struct sigaction& previous = previousActions[i];
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
      if (previous.sa_sigaction != nullptr && previous.sa_sigaction != OnBreak) {
        previous.sa_sigaction(signal, info, context);
      }
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
      previous.sa_handler(signal);
    }
  }
}

}  // namespace

BreakGuard::BreakGuard() {
  if (guardDepth++ > 0) return;
  WakeDescriptor();
  for (std::size_t i = 0; i < kBreakSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_sigaction = OnBreak;
    sigemptyset(&action.sa_mask);
    for (const int signal : kBreakSignals) sigaddset(&action.sa_mask, signal);
    // No SA_RESTART: a call that waits (on a pipe, a terminal) returns, and the program
    // looks at the break.
    action.sa_flags = SA_SIGINFO;
    sigaction(kBreakSignals[i], &action, &previousActions[i]);
  }
}

BreakGuard::~BreakGuard() {
  // Kept: the depth stays, so that a later guard only nests in this one.
  if (kept_) return;
  if (--guardDepth > 0) return;
  for (std::size_t i = 0; i < kBreakSignals.size(); ++i) {
    sigaction(kBreakSignals[i], &previousActions[i], nullptr);
  }
}

BreakSignalsBlocked::BreakSignalsBlocked() {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int signal : kBreakSignals) sigaddset(&blocked, signal);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
}

BreakSignalsBlocked::~BreakSignalsBlocked() {
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

int BreakGuard::Pending() {
  return BreakSignal();
}

void NoteBreak(int signal) {
  int none = 0;
  breakSignal.compare_exchange_strong(none, signal);
  Wake();
}

int BreakSignal() {
  return breakSignal.load();
}

void ForgetBreak() {
  breakSignal.store(0);
  const int fd = WakeDescriptor();
  if (fd < 0) return;
  char drained[64];
  while (read(fd, drained, sizeof drained) > 0) {
  }
}

bool WaitForInput(int fd) {
  const int wake = WakeDescriptor();
  for (;;) {
    if (BreakSignal() != 0) return false;
    std::array<pollfd, 2> fds = {pollfd{fd, POLLIN, 0}, pollfd{wake, POLLIN, 0}};
    const int ready = poll(fds.data(), wake >= 0 ? 2 : 1, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return true;  // the read reports what is wrong
    }
    if (BreakSignal() != 0) return false;
    if (fds[0].revents != 0) return true;
    // A wake left over from a break that was forgotten since.
    char drained[64];
    while (read(wake, drained, sizeof drained) > 0) {
    }
  }
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default: {
      // Static, so the pointer outlives the call; the next unlisted number overwrites the text.
      static char text[24];
      std::snprintf(text, sizeof text, "signal %d", signal);
      return text;
    }
  }
}

}  // namespace nubis::dos
