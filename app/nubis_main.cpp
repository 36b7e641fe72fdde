// nubis: the full-screen program. Started without arguments in its start directory,
// the one that holds ICAO.DAT and NUBIS06.INI.

#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "tui/CursesBackend.h"
#include "ui/Shell.h"

namespace {

constexpr std::string_view kUsage =
    "usage: nubis\n"
    "       nubis --help | --version\n"
    "The full-screen program: started in its start directory, the one that holds\n"
    "ICAO.DAT and NUBIS06.INI, it turns observation files into adventure sources for\n"
    "Flight Simulator 5.1 (F3 observation file, F9 run, F1 help, Alt-X end).\n"
    "\n"
    "  -h, --help         this text\n"
    "      --version      the program's version\n";

constexpr nubis::cli::Program kProgram{"nubis", kUsage};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  nubis::cli::CommandLine line;
  if (auto status = nubis::cli::ParseCommandLine(kProgram, {}, args, line, std::cout, std::cerr)) {
    return *status;
  }
  if (!line.operands.empty()) {
    return nubis::cli::UsageError(kProgram, "unexpected argument " + line.operands[0], std::cerr);
  }

  std::string error;
  std::unique_ptr<nubis::tui::CursesBackend> backend = nubis::tui::CursesBackend::Open(&error);
  if (!backend) {
    std::cerr << "nubis: " << error << "\n";
    return 1;
  }
  nubis::dos::SystemClock clock;
  std::string printed;
  const int status = nubis::RunNubis(*backend, clock, printed);
  backend->Shutdown();
  std::cout << printed;
  return status;
}
