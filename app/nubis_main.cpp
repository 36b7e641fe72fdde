// nubis: the full-screen program. Started without arguments in its start directory,
// the one that holds ICAO.DAT and NUBIS06.INI.

#include <iostream>
#include <string>

#include "tui/CursesBackend.h"
#include "ui/Shell.h"

int main() {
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
