// nubis-run: the weather run from the command line.

#include <stdio_ext.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/BatchRun.h"
#include "app/StartDirectory.h"
#include "cli/CommandLine.h"
#include "dos/Break.h"
#include "dos/Fatal.h"
#include "dos/FileSystem.h"
#include "dos/IoError.h"
#include "text/Controls.h"

namespace {

// A batch run does not pause for boxes that nobody reads.
class BatchClock : public nubis::dos::SystemClock {
 public:
  void Delay(unsigned) override {}
};

void ReportFatal(int error, std::string_view operation, std::string_view file) {
  std::cout.flush();
  // Without an operation the file text says it all ("another run is writing in ...").
  if (operation.empty()) {
    std::cerr << "nubis-run: " << nubis::VisibleText(file) << " (DOS error " << error << ")\n";
    std::cerr.flush();
    return;
  }
  // A directory refused as a file would read "access denied" and leave the user guessing.
  const std::string_view why = nubis::dos::DirectoryExists(file)
                                   ? std::string_view("it is a directory, not a file")
                                   : nubis::dos::IoErrorText(error);
  std::cerr << "nubis-run: cannot " << nubis::VisibleText(operation) << " "
            << nubis::VisibleText(file) << ": " << why << " (DOS error "
            << error << ")\n";
  if (file == "ICAO.DAT" && error == nubis::dos::kFileNotFound) {
    std::cerr << nubis::MissingStationListAdvice("nubis-run") << "\n";
  }
  std::cerr.flush();
}

void ReportInterrupt(int, std::string_view message) {
  std::cout.flush();
  std::cerr << "nubis-run: " << nubis::VisibleText(message) << "\n";
  std::cerr.flush();
}

}  // namespace

int main(int argc, char** argv) {
  nubis::cli::SayBrokenPipes();
  nubis::dos::SetFatalHook(ReportFatal);
  nubis::dos::SetInterruptHook(ReportInterrupt);
  std::vector<std::string> args(argv + 1, argv + argc);
  BatchClock clock;
  const int status = nubis::BatchRunMain(args, std::cout, std::cerr, clock);
  // A signal that came after the run's files were in place: the run has said so. What a
  // standard output that stopped taking it (a reader that stalls) did not get is not
  // waited for, here or at the exit: the signal asked the program to stop.
  if (status == 0 && nubis::dos::BreakSignal() != 0 && (std::ferror(stdout) != 0 || !std::cout)) {
    __fpurge(stdout);
    return 0;
  }
  return nubis::cli::FinishStandardOutput("nubis-run", status);
}
