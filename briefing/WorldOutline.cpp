/*
 * Turns the compiled-in outline text into rings and lines of points; World parses it on the first
 * call and hands out the same object from then on.
 */
#include "briefing/WorldOutline.h"

#include <charconv>
#include <cstddef>
#include <string_view>

namespace nubis {

// The lines of data/WORLD110.DAT (WorldData.cpp, made by the build).
extern const char* const kWorldOutlineLines[];
extern const std::size_t kWorldOutlineLineCount;

namespace {

// A point is stored when its second number arrives, longitude first: "-1800 900 5" gives (-1800,
// 900) and the lone 5 is dropped. Unreadable text ends the list with the points read so far.
std::vector<OutlinePoint> ReadPoints(std::string_view numbers) {
  std::vector<OutlinePoint> points;
  const char* p = numbers.data();
  const char* const end = p + numbers.size();
  int values[2] = {0, 0};
  int have = 0;
  while (p < end) {
    while (p < end && *p == ' ') ++p;
    if (p == end) break;
    int value = 0;
    const auto [next, ec] = std::from_chars(p, end, value);
    if (ec != std::errc() || next == p) break;  // the committed file has no such line
    p = next;
    values[have++] = value;
    if (have == 2) {
      points.push_back({values[0], values[1]});
      have = 0;
    }
  }
  return points;
}

WorldOutline ReadWorld() {
  WorldOutline world;
  for (std::size_t i = 0; i < kWorldOutlineLineCount; ++i) {
    const std::string_view line = kWorldOutlineLines[i];
    // The letter must be followed by a space, so that substr(2) starts at the numbers.
    if (line.size() < 2 || line[1] != ' ') continue;
    if (line[0] == 'L') world.land.push_back(ReadPoints(line.substr(2)));
    if (line[0] == 'B') world.borders.push_back(ReadPoints(line.substr(2)));
  }
  return world;
}

}  // namespace

const WorldOutline& World() {
  static const WorldOutline world = ReadWorld();
  return world;
}

}  // namespace nubis
