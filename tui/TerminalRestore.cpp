#include "tui/TerminalRestore.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "dos/Break.h"
#include "dos/Fatal.h"

namespace nubis::tui {

namespace {

// What the signal handlers may touch: plain storage filled in before they can run.
// No std::string here, no locks, no allocation.
TerminalRestore* active = nullptr;
std::array<char, 512> resetBytes;
volatile std::sig_atomic_t resetLength = 0;
int resetFd = -1;
struct termios savedModes;
volatile std::sig_atomic_t haveSavedModes = 0;
int savedModesFd = -1;
volatile std::sig_atomic_t restoredNormally = 0;
std::atomic<bool> quitRequested{false};

constexpr std::array<int, 3> kQuitSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 4> kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
constexpr std::size_t kSignalCount = kQuitSignals.size() + kCrashSignals.size();

std::array<int, kSignalCount> handledSignals;
std::array<struct sigaction, kSignalCount> previousActions;

std::terminate_handler previousTerminate = nullptr;
dos::FatalHook previousFatalHook = nullptr;
dos::InterruptHook previousInterruptHook = nullptr;
bool atExitRegistered = false;

void OnQuitSignal(int signal) {
  quitRequested.store(true);
  // Kept for the exit status, and a wait for input ends on it.
  dos::NoteBreak(signal);
}

void OnCrashSignal(int signal) {
  if (restoredNormally == 0) {
    if (resetLength > 0 && write(resetFd, resetBytes.data(), resetLength) < 0) {
      // Nothing more can be done for the terminal from here.
    }
    if (haveSavedModes != 0) tcsetattr(savedModesFd, TCSANOW, &savedModes);
  }
  // Hand the signal on, so that a sanitizer still reports and the exit status still
  // names the signal. SA_NODEFER lets the raise take effect at once.
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (handledSignals[i] == signal) sigaction(signal, &previousActions[i], nullptr);
  }
  raise(signal);
}

void OnTerminate() {
  if (active != nullptr) active->Restore();
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

void OnFatalIoError(int error, std::string_view operation, std::string_view file) {
  if (active != nullptr) active->Restore();
  if (previousFatalHook != nullptr) previousFatalHook(error, operation, file);
}

void OnInterrupt(int signal, std::string_view message) {
  if (active != nullptr) active->Restore();
  if (previousInterruptHook != nullptr) previousInterruptHook(signal, message);
}

void OnExit() {
  if (active != nullptr) active->Restore();
}

void InstallSignalHandlers() {
  std::size_t i = 0;
  for (const int signal : kQuitSignals) {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a waiting read returns, and the loop sees the flag
    handledSignals[i] = signal;
    sigaction(signal, &action, &previousActions[i++]);
  }
  for (const int signal : kCrashSignals) {
    struct sigaction action {};
    action.sa_handler = OnCrashSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    handledSignals[i] = signal;
    sigaction(signal, &action, &previousActions[i++]);
  }
}

// Puts back the previous handlers, but only where ours are still installed: whoever
// replaced one of ours after us keeps theirs.
void UninstallSignalHandlers() {
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction current {};
    sigaction(handledSignals[i], nullptr, &current);
    if (current.sa_handler == OnQuitSignal || current.sa_handler == OnCrashSignal) {
      sigaction(handledSignals[i], &previousActions[i], nullptr);
    }
  }
}

void AppendCapability(std::string& out, const char* capability) {
  if (capability == nullptr || capability == reinterpret_cast<const char*>(-1)) return;
  // Padding ("$<5>") is for tputs, not for a plain write.
  for (const char* p = capability; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      if (const char* end = std::strchr(p, '>'); end != nullptr) {
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
}

}  // namespace

TerminalRestore::TerminalRestore(std::function<void()> restore) : restore_(std::move(restore)) {
  if (active != nullptr) std::abort();
  active = this;
  restoredNormally = 0;
  resetLength = 0;
  haveSavedModes = 0;
  quitRequested.store(false);
  InstallSignalHandlers();
  previousTerminate = std::set_terminate(OnTerminate);
  previousFatalHook = dos::SetFatalHook(OnFatalIoError);
  previousInterruptHook = dos::SetInterruptHook(OnInterrupt);
  if (!atExitRegistered) {
    atExitRegistered = true;
    std::atexit(OnExit);
  }
}

TerminalRestore::~TerminalRestore() {
  Restore();
  UninstallSignalHandlers();
  if (std::get_terminate() == OnTerminate) std::set_terminate(previousTerminate);
  const dos::FatalHook current = dos::SetFatalHook(previousFatalHook);
  if (current != OnFatalIoError) dos::SetFatalHook(current);
  const dos::InterruptHook currentInterrupt = dos::SetInterruptHook(previousInterruptHook);
  if (currentInterrupt != OnInterrupt) dos::SetInterruptHook(currentInterrupt);
  resetLength = 0;
  haveSavedModes = 0;
  active = nullptr;
}

void TerminalRestore::SaveTerminalModes(int fd) {
  haveSavedModes = 0;
  if (tcgetattr(fd, &savedModes) != 0) return;
  savedModesFd = fd;
  haveSavedModes = 1;
}

void TerminalRestore::SetEmergencyReset(std::string_view reset, int fd) {
  resetLength = 0;
  const std::size_t length = std::min(reset.size(), resetBytes.size());
  std::copy_n(reset.begin(), length, resetBytes.begin());
  resetFd = fd;
  resetLength = static_cast<std::sig_atomic_t>(length);
}

void TerminalRestore::Restore() {
  if (restoring_) return;
  restoring_ = true;
  if (restore_) restore_();
  // Only now: a crash inside the restore function still gets the emergency reset.
  restoredNormally = 1;
}

bool TerminalRestore::TakeQuitRequest() {
  return quitRequested.exchange(false);
}

std::string PlainCapability(const char* capability) {
  std::string bytes;
  AppendCapability(bytes, capability);
  return bytes;
}

std::string BuildResetString(const char* sgr0, const char* cnorm, const char* rmkx,
                             const char* rmcup) {
  std::string reset = "\033[?1000l\033[?1002l\033[?1003l\033[?1006l\033[?1015l";
  AppendCapability(reset, sgr0);
  AppendCapability(reset, cnorm);
  AppendCapability(reset, rmkx);
  AppendCapability(reset, rmcup);
  return reset;
}

}  // namespace nubis::tui
