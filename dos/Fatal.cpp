#include "dos/Fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dos/Break.h"
#include "dos/FileSystem.h"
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

void PrintInterrupt(int, std::string_view message) {
  std::string line(message);
  line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

FatalHook fatalHook = PrintRuntimeError;
InterruptHook interruptHook = PrintInterrupt;
bool ending = false;
int firstError = 0;
int recovering = 0;  // RecoverFileErrors alive

std::vector<std::string>& TemporaryFiles() {
  static std::vector<std::string> files;
  return files;
}

void DeleteTemporaryFiles() {
  std::vector<std::string>& files = TemporaryFiles();
  // Best effort: the program is on its way out with an error of its own already.
  for (const std::string& file : files) DeleteFile(file);
  files.clear();
}

}  // namespace

RecoverFileErrors::RecoverFileErrors() { ++recovering; }
RecoverFileErrors::~RecoverFileErrors() { --recovering; }

void DeleteAtAbnormalEnd(std::string_view fullDosPath) {
  TemporaryFiles().emplace_back(fullDosPath);
}

void KeepAtAbnormalEnd(std::string_view fullDosPath) {
  std::vector<std::string>& files = TemporaryFiles();
  std::erase(files, std::string(fullDosPath));
}

InterruptHook SetInterruptHook(InterruptHook hook) {
  const InterruptHook previous = interruptHook;
  interruptHook = hook;
  return previous;
}

void InterruptedExit(int signal, std::string_view message) {
  if (ending) std::exit(firstError);
  ending = true;
  firstError = 128 + signal;
  DeleteTemporaryFiles();
  if (interruptHook != nullptr) interruptHook(signal, message);
  std::exit(128 + signal);
}

void EndRunOnBreak() {
  if (const int signal = BreakSignal()) {
    InterruptedExit(signal, std::string("the run was interrupted (") + SignalName(signal) +
                                "); nothing was changed");
  }
}

FatalHook SetFatalHook(FatalHook hook) {
  const FatalHook previous = fatalHook;
  fatalHook = hook;
  return previous;
}

void FatalIoError(int error, std::string_view operation, std::string_view file) {
  // A hook whose own file work fails must not run again; the first error is the one
  // the program ends with.
  if (ending) std::exit(firstError);
  if (recovering > 0) {
    DeleteTemporaryFiles();
    throw FileError{error, std::string(operation), std::string(file)};
  }
  ending = true;
  firstError = error;
  DeleteTemporaryFiles();
  if (fatalHook != nullptr) fatalHook(error, operation, file);
  std::exit(error);
}

}  // namespace nubis::dos
