#pragma once
// Ctrl-C and its kin. The program's handlers of SIGINT, SIGTERM and SIGHUP note the
// first of them as the break (NoteBreak); the program looks at it where it can stop in
// good order, and a wait for input (WaitForInput) ends on it, so that a run reading a
// pipe whose writer has stalled can still be stopped.
//
// While a BreakGuard lives, the three signals only note the break (and then call the
// handler that was there before, if any: the full-screen program's, which turns them
// into a quit request). A run looks at the break between two lines and ends in good
// order (its temporary files deleted, a word on stderr) instead of dying half-way.
// Guards nest: an inner one changes nothing, and the handlers that were there before
// the outermost come back when it ends.

#include <signal.h>

namespace nubis::dos {

class BreakGuard {
 public:
  BreakGuard();
  ~BreakGuard();
  BreakGuard(const BreakGuard&) = delete;
  BreakGuard& operator=(const BreakGuard&) = delete;

  // The break: the first signal noted, or 0.
  static int Pending();

  // For a program that only ends once its work is done: the handlers stay the guard's
  // after it, until the program exits, so that a signal on the way out (while the
  // standard output is flushed) is noted like any other and changes nothing.
  void KeepUntilExit() { kept_ = true; }

 private:
  bool kept_ = false;
};

// While one lives, the three signals are blocked in the thread that made it (and the
// mask it had comes back when it ends). Threads started meanwhile begin with them
// blocked, so that a signal goes to a thread that looks at the break: for threads that
// help with a piece of work and leave the break to the thread that started them.
class BreakSignalsBlocked {
 public:
  BreakSignalsBlocked();
  ~BreakSignalsBlocked();
  BreakSignalsBlocked(const BreakSignalsBlocked&) = delete;
  BreakSignalsBlocked& operator=(const BreakSignalsBlocked&) = delete;

 private:
  sigset_t previous_;  // the thread's signal mask before
};

// For a signal handler (async-signal-safe): notes `signal` as the break unless one is
// noted already, and wakes every WaitForInput.
void NoteBreak(int signal);

// The first signal noted, or 0.
int BreakSignal();

// Forgets the break, for a program (a test) that goes on after one.
void ForgetBreak();

// Waits until `fd` has something to read (data, its end or an error: the read says
// which) and returns true; returns false at once when a break is noted, before or while
// it waits.
bool WaitForInput(int fd);

// "SIGINT", "SIGTERM", "SIGHUP", or "signal N".
const char* SignalName(int signal);

}  // namespace nubis::dos
