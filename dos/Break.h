#pragma once
// Ctrl-C and its kin during a run. While a BreakGuard lives, SIGINT, SIGTERM and SIGHUP
// only note their number; the run looks at it between two lines and ends in good order
// (its temporary files deleted, a word on stderr) instead of dying half-way. Before and
// after, the handlers that were there before are back (the default, or the full-screen
// program's own, which turns the signals into a quit request).

namespace nubis::dos {

class BreakGuard {
 public:
  BreakGuard();
  ~BreakGuard();
  BreakGuard(const BreakGuard&) = delete;
  BreakGuard& operator=(const BreakGuard&) = delete;

  // The first signal that arrived while the guard lives, or 0.
  static int Pending();
};

// "SIGINT", "SIGTERM", "SIGHUP", or "signal N".
const char* SignalName(int signal);

}  // namespace nubis::dos
