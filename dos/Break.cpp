/*
 * Points three signals at one handler that stores a number in a file-wide flag, and restores the
 * saved actions on destruction; flag and actions are shared, so one guard may live at a time.
 */
#include "dos/Break.h"

#include <array>
#include <csignal>
#include <cstdio>

namespace nubis::dos {

namespace {

constexpr std::array<int, 3> kBreakSignals = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, kBreakSignals.size()> previousActions;
volatile std::sig_atomic_t pendingSignal = 0;

// Only the first signal counts: SIGINT followed by SIGTERM leaves SIGINT pending.
void OnBreak(int signal) {
  if (pendingSignal == 0) pendingSignal = signal;
}

}  // namespace

BreakGuard::BreakGuard() {
  // Cleared before the handlers go in, so that a signal arriving during the loop is kept.
  pendingSignal = 0;
  for (std::size_t i = 0; i < kBreakSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = OnBreak;
    sigemptyset(&action.sa_mask);
    // Reads and writes go on: the run looks at the signal between two lines.
    action.sa_flags = SA_RESTART;
    sigaction(kBreakSignals[i], &action, &previousActions[i]);
  }
}

BreakGuard::~BreakGuard() {
  for (std::size_t i = 0; i < kBreakSignals.size(); ++i) {
    sigaction(kBreakSignals[i], &previousActions[i], nullptr);
  }
  pendingSignal = 0;
}

int BreakGuard::Pending() {
  return pendingSignal;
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
