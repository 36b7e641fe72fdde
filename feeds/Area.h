#pragma once
// Boxes of latitude and longitude: the one around a weather area's ellipse, the boxes a
// box becomes where it crosses the date line, and the tiles in which a box is asked for.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nubis::feeds {

// Degrees; south <= north; west <= east except for a box given across the date line.
struct Box {
  double south = 0;
  double west = 0;
  double north = 0;
  double east = 0;
};

// A weather area as the run tests it: the ellipse with foci at the two positions that
// passes at half the width beside each of them, in a plane of degrees in which a
// nautical mile is a minute and longitudes do not shrink; an area whose longitudes lie
// more than 180 degrees apart crosses the 180th meridian the short way round.
struct AreaShape {
  double fromLatitude = 0;
  double fromLongitude = 0;
  double toLatitude = 0;
  double toLongitude = 0;
  double widthNm = 0;
};

// The box around the area's ellipse, `margin` degrees wider on every side; latitudes
// end at the poles, longitudes may run past 180 (WrapBoxes takes them back).
Box AreaBounds(const AreaShape& area, double margin);

// The box as boxes within -180..180 that the service understands: one, or two where it
// crosses the date line (past 180, or given with west > east); the whole round when it
// reaches around.
std::vector<Box> WrapBoxes(const Box& box);

// The box cut into tiles of at most `size` degrees a side.
std::vector<Box> Tiles(const Box& box, double size);
// A tile's four quarters.
std::vector<Box> Quarters(const Box& box);

bool Contains(const Box& box, double latitude, double longitude);

// "S,W,N,E" with two decimals, as the service takes it.
std::string BoxText(const Box& box);
// "S,W,N,E" as a user types it; nothing for a text that is no such box.
std::optional<Box> ParseBox(std::string_view text);

}  // namespace nubis::feeds
