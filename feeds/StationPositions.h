#pragma once
// Where the stations of ICAO.DAT lie, for keeping the reports of an area out of a file of
// the whole world. Only the code and the position are read, from their fixed columns.

#include <map>
#include <string>
#include <string_view>

namespace nubis::feeds {

struct Position {
  double latitude = 0;
  double longitude = 0;
};

// Reads the station list at `dosPath`; returns its DOS error number (0 when read).
int LoadStationPositions(std::string_view dosPath, std::map<std::string, Position>& positions);

}  // namespace nubis::feeds
