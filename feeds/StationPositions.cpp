/*
 * Reads a station list line by line and enters code and position into the caller's map. Lines
 * without a four-character code or with unreadable numbers are skipped. A DOS error ends the
 * reading and is returned, and the entries made before it stay in the map.
 */
#include "feeds/StationPositions.h"

#include <cstdlib>
#include <string>

#include "dos/IoError.h"
#include "dos/TextFile.h"

namespace nubis::feeds {

namespace {

// Columns counted from 1, as the list is described.
std::string Columns(std::string_view line, std::size_t first, std::size_t count) {
  // substr would throw for a start beyond the end of a short line.
  if (line.size() < first) return {};
  return std::string(line.substr(first - 1, count));
}

bool Number(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  while (end && *end == ' ') ++end;
  return end != text.c_str() && end && *end == '\0';
}

}  // namespace

int LoadStationPositions(std::string_view dosPath, std::map<std::string, Position>& positions) {
  dos::TextFile file;
  if (const int e = file.OpenRead(dosPath); e != dos::kOk) return e;
  std::string line;
  while (!file.AtEnd()) {
    if (const int e = file.ReadLine(line, 255); e != dos::kOk) return e;
    const std::string code = Columns(line, 7, 4);
    Position p;
    // " 47" and "45" become " 47.45", read as 47.45; empty columns leave only ".", which Number
    // refuses.
    if (code.size() != 4 || !Number(Columns(line, 12, 3) + "." + Columns(line, 15, 2), p.latitude) ||
        !Number(Columns(line, 18, 4) + "." + Columns(line, 22, 2), p.longitude)) {
      continue;
    }
    positions.emplace(code, p);  // the first line of a code counts, as in the run
  }
  return file.Close();
}

}  // namespace nubis::feeds
