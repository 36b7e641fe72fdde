#pragma once
// Gives the terminal back however the program ends. A full-screen program leaves the
// terminal in raw mode, on the alternate screen, with the mouse reporting and the cursor
// hidden; the user's shell is unusable until it is put back. So one object, alive while
// the screen is up, is reached from every way out:
//
// - a normal end (its destructor) and std::exit (an atexit handler);
// - std::terminate (a terminate handler, then the previous one);
// - the fatal file-error path of dos/ (a fatal hook, then the previous hook, which may
//   now print its message on the restored terminal), and the same for a run that a
//   signal ends (dos::InterruptedExit);
// - SIGINT, SIGTERM and SIGHUP only set a flag and note the break (dos/Break.h, which
//   keeps the signal for the exit status): the event loop turns the flag into a quit
//   request, every modal loop ends, and the program ends the normal way;
// - SIGSEGV, SIGABRT, SIGBUS and SIGFPE, where nothing but async-signal-safe calls may
//   run: the handler writes a reset string built in advance, puts the saved terminal
//   modes back, and raises the signal again for its previous handler or the default.
//
// Only one exists at a time; a second one is a programming error and aborts.

#include <functional>
#include <string>
#include <string_view>

namespace nubis::tui {

class TerminalRestore {
 public:
  // `restore` is the normal way back (for ncurses: mouse off, endwin). It runs once, on
  // the first of the ways out; the handlers are installed here.
  explicit TerminalRestore(std::function<void()> restore);
  ~TerminalRestore();
  TerminalRestore(const TerminalRestore&) = delete;
  TerminalRestore& operator=(const TerminalRestore&) = delete;

  // Keeps the modes of the terminal on `fd` for a crash; called before the screen
  // library changes them. Without a terminal there is nothing to keep.
  void SaveTerminalModes(int fd);

  // What a crash writes to `fd`, built once the terminal's capabilities are known.
  void SetEmergencyReset(std::string_view reset, int fd);

  // Runs the restore function unless it has run already.
  void Restore();
  bool restored() const { return restoring_; }

  // True once for every SIGINT, SIGTERM or SIGHUP that arrived since the last call.
  static bool TakeQuitRequest();

 private:
  std::function<void()> restore_;
  bool restoring_ = false;
};

// The emergency reset: mouse reporting off (every mode a terminal may have been given),
// colours and attributes off (sgr0), the cursor shown (cnorm), the keypad back in
// cursor mode (rmkx) and the normal screen back (rmcup). Missing capabilities (null or
// the (char*)-1 of an absent terminfo string) are left out.
// A terminfo string as bytes for a plain write: its padding ("$<50>") left out; empty
// for a missing capability.
std::string PlainCapability(const char* capability);

std::string BuildResetString(const char* sgr0, const char* cnorm, const char* rmkx,
                             const char* rmcup);

}  // namespace nubis::tui
