#pragma once
// Natural Earth's 1:110m land and country borders (public domain), as data/WORLD110.DAT
// holds them; the build compiles that file into the program.

#include <vector>

namespace nubis {

struct OutlinePoint {
  int longitudeTenths = 0;  // tenths of a degree, east positive
  int latitudeTenths = 0;   // tenths of a degree, north positive
};

struct WorldOutline {
  std::vector<std::vector<OutlinePoint>> land;     // closed rings
  std::vector<std::vector<OutlinePoint>> borders;  // open lines between countries
};

// Read once, on first use.
const WorldOutline& World();

}  // namespace nubis
