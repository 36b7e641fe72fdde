#pragma once
// The fatal path of file errors: a failing file operation ends the program at once with
// its I/O error number as exit status. Before that, the installed hook runs: the
// full-screen program restores the terminal and may show its box there; the batch front
// end prints what failed on which file.

#include <string>
#include <string_view>

namespace nubis::dos {

// `operation` says what failed ("open", "create", "write", "rename", ...), `file` on
// which file or directory. An empty `operation` makes `file` the whole description
// ("another run is writing in C:\FLTSHOP").
using FatalHook = void (*)(int error, std::string_view operation, std::string_view file);

// Installs the hook; returns the previous one.
FatalHook SetFatalHook(FatalHook hook);

// Runs the hook, then ends the program with `error` as exit status; within a
// RecoverFileErrors it throws FileError instead. Never returns.
[[noreturn]] void FatalIoError(int error, std::string_view operation, std::string_view file);

// Files that must not outlive a program that fails or is interrupted: the temporary
// outputs of a run. FatalIoError and InterruptedExit delete them before anything else.
// Full DOS paths (ExpandPath), so that the current directory does not matter.
void DeleteAtAbnormalEnd(std::string_view fullDosPath);
// The file is no longer temporary (renamed into place, or deleted).
void KeepAtAbnormalEnd(std::string_view fullDosPath);

// The way a program says that a signal ended it: the full-screen program gives the
// terminal back first. The default writes `message` and a line end on stderr.
using InterruptHook = void (*)(int signal, std::string_view message);
InterruptHook SetInterruptHook(InterruptHook hook);

// Ends the program after SIGINT, SIGTERM or SIGHUP: deletes the temporary files, runs
// the hook with `message`, and exits with 128 + the signal number, as a shell reports a
// program that the signal ended.
[[noreturn]] void InterruptedExit(int signal, std::string_view message);

// Where a run can stop in good order (between two lines, after a read that a signal cut
// short): when a signal has been noted as the break, ends the run with InterruptedExit,
// "the run was interrupted (SIGx); nothing was changed"; else returns.
void EndRunOnBreak();

// A file error that the program goes on from. While a RecoverFileErrors lives,
// FatalIoError deletes the temporary files as always and then throws this instead of
// ending the program: the full-screen program tells the user and returns to its desktop
// after a failed run or a failed save. Batch programs never hold one.
struct FileError {
  int error = 0;
  std::string operation;
  std::string file;
};

class RecoverFileErrors {
 public:
  RecoverFileErrors();
  ~RecoverFileErrors();
  RecoverFileErrors(const RecoverFileErrors&) = delete;
  RecoverFileErrors& operator=(const RecoverFileErrors&) = delete;
};

// Every file operation is tested: Check ends the program on a failure.
inline void Check(int error, std::string_view operation, std::string_view file) {
  if (error != 0) FatalIoError(error, operation, file);
}

}  // namespace nubis::dos
