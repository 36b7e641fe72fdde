#pragma once
// A start directory from the installed data: what `nubis --init` and `nubis-run --init`
// make, and what both say when the station list is missing.

#include <ostream>
#include <string>
#include <string_view>

namespace nubis {

// Where the installed data is: PREFIX/share/nubis beside the program's PREFIX/bin (or
// its PREFIX/lib/nubis), or the source tree when the program runs from its build tree.
struct InstalledData {
  std::string root;         // empty when nothing was found
  std::string stationList;  // the default ICAO.DAT
  std::string stationsDir;  // the other station lists
  std::string demoDir;      // the demo start directory (its settings, observation files)
};
InstalledData FindInstalledData();

// Makes `directory` (the current one when empty) a start directory: the default station
// list as ICAO.DAT, a NUBIS06.INI with the three working directories and the demo's
// areas, the working directories themselves and the demo's observation files. Whatever
// is there already is kept as it is. Says what it did on `out`, what failed on `err`;
// returns the exit status (0, or 1 when something could not be made).
int InitStartDirectory(std::string_view program, const std::string& directory,
                       std::ostream& out, std::ostream& err);

// What to do when ICAO.DAT is missing: one or two lines naming `program --init` and
// the installed station lists.
std::string MissingStationListAdvice(std::string_view program);

}  // namespace nubis
