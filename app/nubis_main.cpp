// nubis: the full-screen program. Started without arguments in its start directory,
// the one that holds ICAO.DAT and NUBIS06.INI.

#include <iostream>
#include <string>
#include <vector>

#include "app/StartDirectory.h"
#include "cli/CommandLine.h"
#include "dos/Fatal.h"
#include "dos/IoError.h"
#include "text/Controls.h"
#include "tui/CursesBackend.h"
#include "ui/Shell.h"

namespace {

constexpr std::string_view kUsage =
    "usage: nubis\n"
    "       nubis --init [DIR]\n"
    "       nubis --help | --version\n"
    "The full-screen program: started in its start directory, the one that holds\n"
    "ICAO.DAT and NUBIS06.INI, it turns observation files into adventure sources for\n"
    "Flight Simulator 5.1 (F3 observation file, F9 run, F1 help, Alt-X end).\n"
    "\n"
    "      --init [DIR]   make DIR (default: here) a start directory from the installed\n"
    "                     data: ICAO.DAT, NUBIS06.INI with the demo's areas, OBS, ADV,\n"
    "                     FLTSHOP (on the DOS drive when NUBIS_DRIVE_C is set); keeps\n"
    "                     every file that is there\n"
    "  -h, --help         this text\n"
    "      --version      the program's version\n";

constexpr nubis::cli::Program kProgram{"nubis", kUsage};
constexpr nubis::cli::Option kOptions[] = {{"init", false}};

// After the terminal is given back: what failed, and for a missing station list how
// to get one.
void ReportFatal(int error, std::string_view operation, std::string_view file) {
  std::cout.flush();
  // Without an operation the file text says it all ("another run is writing in ...").
  if (operation.empty()) {
    std::cerr << "nubis: " << nubis::VisibleText(file) << " (DOS error " << error << ")\n";
    std::cerr.flush();
    return;
  }
  std::cerr << "nubis: cannot " << nubis::VisibleText(operation) << " "
            << nubis::VisibleText(file) << ": "
            << nubis::dos::IoErrorText(error) << " (DOS error " << error << ")\n";
  if (file == "ICAO.DAT" && error == nubis::dos::kFileNotFound) {
    std::cerr << nubis::MissingStationListAdvice("nubis") << "\n";
  }
  std::cerr.flush();
}

// Said on the terminal the program has given back (TerminalRestore runs first).
void ReportInterrupt(int, std::string_view message) {
  std::cerr << "nubis: " << nubis::VisibleText(message) << "\n";
  std::cerr.flush();
}

// The program but for the end of its standard output.
int RunProgram(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  nubis::cli::CommandLine line;
  if (auto status = nubis::cli::ParseCommandLine(kProgram, kOptions, args, line, std::cout, std::cerr)) {
    return *status;
  }
  if (line.Has("init")) {
    if (line.operands.size() > 1) return nubis::cli::UsageError(kProgram, "--init takes one directory", std::cerr);
    return nubis::InitStartDirectory("nubis", line.operands.empty() ? "" : line.operands[0],
                                     std::cout, std::cerr);
  }
  if (!line.operands.empty()) {
    return nubis::cli::UsageError(kProgram, "unexpected argument " + line.operands[0], std::cerr);
  }

  nubis::dos::SetFatalHook(ReportFatal);
  nubis::dos::SetInterruptHook(ReportInterrupt);
  std::string error;
  std::unique_ptr<nubis::tui::CursesBackend> backend = nubis::tui::CursesBackend::Open(&error);
  if (!backend) {
    std::cerr << "nubis: " << error << "\n";
    return 1;
  }
  nubis::dos::SystemClock clock;
  std::string printed;
  std::string said;
  int status = nubis::RunNubis(*backend, clock, printed, &said);
  backend->Shutdown();
  std::cout << printed;
  std::cout.flush();
  if (!said.empty()) std::cerr << "nubis: " << said << "\n";
  std::cerr.flush();
  // A signal on the way out, after Alt-X, still counts.
  if (status == 0) status = nubis::ExitStatusAfterSignals(true);
  return status;
}
}  // namespace

int main(int argc, char** argv) {
  nubis::cli::SayBrokenPipes();
  return nubis::cli::FinishStandardOutput("nubis", RunProgram(argc, argv));
}
