// fixed_run: nubis-run with a clock that does not depend on the time of day, so that
// two builds given the same start directory write the same bytes. The benchmarks use
// it to show that a faster build still writes what the one before it wrote.
//
// Usage: fixed_run [--plain] [--one-thread | --threads N [--window BYTES]]
//        [nubis-run arguments]   (in a start directory, like nubis-run)
//
// --plain reads every report the plain way, without the quick look that takes the reports
// a run only counts: the outputs must be the same byte for byte. --one-thread keeps the
// quick look on the run's own thread for every file; --threads N gives it N helper
// threads for every regular file, however small, and --window the bytes each looks at
// in one go (a small window has more edges): the outputs must be those of the plain
// way too.

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "app/BatchRun.h"
#include "dos/Clock.h"

int main(int argc, char** argv) {
  // Every reading of the time moves on by 7 hundredths: the cloud decoder reseeds from
  // the time for each group, and a clock that stood still would give every report the
  // same draws and hide a change in their order.
  nubis::dos::FixedClock clock(nubis::dos::Date{1997, 3, 5, 3},
                               nubis::dos::TimeOfDay{9, 7, 30, 0}, 7);
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool plain = !args.empty() && args[0] == "--plain";
  if (plain) args.erase(args.begin());
  nubis::Run::ParallelReading parallel;
  if (!args.empty() && args[0] == "--one-thread") {
    parallel.minimumSize = static_cast<std::uint64_t>(-1);
    args.erase(args.begin());
  }
  if (args.size() >= 2 && args[0] == "--threads") {
    parallel.minimumSize = 0;
    parallel.threads = static_cast<unsigned>(std::stoul(args[1]));
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() >= 2 && args[0] == "--window") {
    parallel.windowSize = std::stoul(args[1]);
    args.erase(args.begin(), args.begin() + 2);
  }
  return nubis::BatchRunMain(args, std::cout, std::cerr, clock, !plain, &parallel);
}
