#pragma once
// A weather area: the named layout that tells the run which stations to use (two
// positions and a width) and how to write the adventure.

#include <cstdint>

#include "text/Text.h"

namespace nubis {

struct WeatherArea {
  Text<9> name;
  std::uint8_t advLatitude = 0;   // 0 North, 1 South
  std::uint8_t advLongitude = 0;  // 0 East, 1 West
  std::uint8_t options = 0;       // bit 0 standalone run, bit 1 sound check
  Text<9> fromLatitude;           // "N47.28"
  Text<9> fromLongitude;          // "E008.33"
  Text<9> toLatitude;
  Text<9> toLongitude;
  Text<5> width;  // nautical miles
  Text<4> fromIcao;
  Text<4> toIcao;
};

}  // namespace nubis
