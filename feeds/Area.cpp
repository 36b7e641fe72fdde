#include "feeds/Area.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace nubis::feeds {

Box AreaBounds(const AreaShape& a, double margin) {
  // x is longitude, y latitude. An area whose longitudes lie more than 180 degrees apart
  // crosses the 180th meridian and goes the short way round, as the run's area test
  // takes it: its "to" longitude is taken a whole round nearer.
  double toLongitude = a.toLongitude;
  if (std::fabs(a.fromLongitude) <= 180.0 && std::fabs(toLongitude) <= 180.0 &&
      std::fabs(toLongitude - a.fromLongitude) > 180.0) {
    toLongitude += toLongitude < a.fromLongitude ? 360.0 : -360.0;
  }
  const double dx = toLongitude - a.fromLongitude;
  const double dy = a.toLatitude - a.fromLatitude;
  const double d = std::hypot(dx, dy);
  const double w = std::max(0.0, a.widthNm) / 2.0 / 60.0;  // half width in degrees
  const double D = std::hypot(d, w);
  const double major = (w + D) / 2.0;  // half the sum of distances to the foci
  const double minor = std::sqrt(std::max(0.0, major * major - d * d / 4.0));
  const double c = d > 0 ? dx / d : 1.0;
  const double s = d > 0 ? dy / d : 0.0;
  const double hx = std::sqrt(major * major * c * c + minor * minor * s * s);
  const double hy = std::sqrt(major * major * s * s + minor * minor * c * c);
  const double cx = (a.fromLongitude + toLongitude) / 2.0;
  const double cy = (a.fromLatitude + a.toLatitude) / 2.0;
  Box b;
  b.south = std::max(-90.0, cy - hy - margin);
  b.north = std::min(90.0, cy + hy + margin);
  b.west = cx - hx - margin;
  b.east = cx + hx + margin;
  return b;
}

std::vector<Box> WrapBoxes(const Box& box) {
  Box b = box;
  // 170..-170 becomes 170..190, which the last line splits into 170..180 and -180..-170.
  if (b.west > b.east) b.east += 360.0;  // given across the date line
  if (b.east - b.west >= 360.0) return {{b.south, -180.0, b.north, 180.0}};
  // Move the box so that its west edge lies in -180..180.
  while (b.west < -180.0) {
    b.west += 360.0;
    b.east += 360.0;
  }
  while (b.west >= 180.0) {
    b.west -= 360.0;
    b.east -= 360.0;
  }
  if (b.east <= 180.0) return {b};
  return {{b.south, b.west, b.north, 180.0}, {b.south, -180.0, b.north, b.east - 360.0}};
}

std::vector<Box> Tiles(const Box& box, double size) {
  // The 1e-9 keeps a rounding error from adding a row: 40 degrees at size 20 stay 2 rows, while 50
  // give 3 of 16.67. A box without height still gives one.
  const int rows = std::max(1, static_cast<int>(std::ceil((box.north - box.south) / size - 1e-9)));
  const int cols = std::max(1, static_cast<int>(std::ceil((box.east - box.west) / size - 1e-9)));
  const double h = (box.north - box.south) / rows;
  const double w = (box.east - box.west) / cols;
  std::vector<Box> tiles;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      Box t;
      t.south = box.south + r * h;
      // The last edge is copied rather than computed, so that rounding leaves no gap at the
      // border.
      t.north = r + 1 == rows ? box.north : box.south + (r + 1) * h;
      t.west = box.west + c * w;
      t.east = c + 1 == cols ? box.east : box.west + (c + 1) * w;
      tiles.push_back(t);
    }
  }
  return tiles;
}

std::vector<Box> Quarters(const Box& b) {
  const double midLat = (b.south + b.north) / 2.0;
  const double midLon = (b.west + b.east) / 2.0;
  return {{b.south, b.west, midLat, midLon},
          {b.south, midLon, midLat, b.east},
          {midLat, b.west, b.north, midLon},
          {midLat, midLon, b.north, b.east}};
}

bool Contains(const Box& b, double latitude, double longitude) {
  if (latitude < b.south || latitude > b.north) return false;
  if (b.west <= b.east) return longitude >= b.west && longitude <= b.east;
  // Across the date line either side will do: 170..-170 holds 175 and -175, but not 0.
  return longitude >= b.west || longitude <= b.east;
}

std::string BoxText(const Box& b) {
  // Rounded outwards, so that the box asked for holds the whole tile.
  const double s = std::floor(b.south * 100.0) / 100.0;
  const double w = std::floor(b.west * 100.0) / 100.0;
  const double n = std::ceil(b.north * 100.0) / 100.0;
  const double e = std::ceil(b.east * 100.0) / 100.0;
  char text[96];
  std::snprintf(text, sizeof text, "%.2f,%.2f,%.2f,%.2f", s, w, n, e);
  return text;
}

std::optional<Box> ParseBox(std::string_view text) {
  double v[4];
  std::string rest(text);
  const char* p = rest.c_str();
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    v[i] = std::strtod(p, &end);
    if (end == p || !std::isfinite(v[i])) return std::nullopt;
    p = end;
    if (i < 3) {
      if (*p != ',') return std::nullopt;
      ++p;
    }
  }
  if (*p != '\0') return std::nullopt;
  const Box b{v[0], v[1], v[2], v[3]};
  if (b.south < -90 || b.north > 90 || b.south > b.north) return std::nullopt;
  // West may exceed east here, as that means a box across the date line.
  if (b.west < -180 || b.west > 180 || b.east < -180 || b.east > 180) return std::nullopt;
  return b;
}

}  // namespace nubis::feeds
