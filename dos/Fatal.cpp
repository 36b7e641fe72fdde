#include "dos/Fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/IoError.h"

namespace nubis::dos {

namespace {

// What the program says when nobody has installed anything better: the run-time
// error line of old, with the operation and the file that failed.
void PrintRuntimeError(int error, std::string_view operation, std::string_view file) {
  std::string line = "Runtime error " + std::to_string(error) + ": ";
  line += IoErrorText(error);
  std::string where(operation);
  if (!where.empty() && !file.empty()) where += ' ';
  where += file;
  if (!where.empty()) line += " (" + where + ")";
  line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

FatalHook fatalHook = PrintRuntimeError;
bool ending = false;
int firstError = 0;

}  // namespace

FatalHook SetFatalHook(FatalHook hook) {
  const FatalHook previous = fatalHook;
  fatalHook = hook;
  return previous;
}

void FatalIoError(int error, std::string_view operation, std::string_view file) {
  // A hook whose own file work fails must not run again; the first error is the one
  // the program ends with.
  if (ending) std::exit(firstError);
  ending = true;
  firstError = error;
  if (fatalHook != nullptr) fatalHook(error, operation, file);
  std::exit(error);
}

}  // namespace nubis::dos
