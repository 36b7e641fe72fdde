#pragma once
// The fatal path of file errors: a failing file operation ends the program at once with
// its I/O error number as exit status. Before that, the installed hook runs: the
// full-screen program restores the terminal and may show its box there; the batch front
// end prints what failed on which file.

#include <string_view>

namespace nubis::dos {

// `operation` says what failed ("open", "create", "write", "rename", ...), `file` on
// which file or directory.
using FatalHook = void (*)(int error, std::string_view operation, std::string_view file);

// Installs the hook; returns the previous one.
FatalHook SetFatalHook(FatalHook hook);

// Runs the hook, then ends the program with `error` as exit status. Never returns.
[[noreturn]] void FatalIoError(int error, std::string_view operation, std::string_view file);

// Every file operation is tested: Check ends the program on a failure.
inline void Check(int error, std::string_view operation, std::string_view file) {
  if (error != 0) FatalIoError(error, operation, file);
}

}  // namespace nubis::dos
