/*
 * Builds a station line in fixed columns from plain numbers, padding each field with blanks so
 * that the next one starts where it should.
 */
#include "tests/support/RunFixture.h"

#include <cstdio>
#include <cstdlib>

namespace nubis::testing {

std::string StationLine(std::string_view wmo, std::string_view code, int latitudeHundredths,
                        int longitudeHundredths, int elevation, std::string_view name) {
  // Columns: 1-5 WMO, 7-10 code, 12-14 degrees + 15-16 hundredths of latitude, 18-21 +
  // 22-23 of longitude, 25-28 elevation, 33-47 name.
  auto degrees = [](int hundredths, int width) {
    // The sign is added by hand because whole degrees lose it: -45 hundredths give " -0" and then
    // "45". The text must fit the width, as the subtraction is unsigned.
    const int whole = std::abs(hundredths) / 100;
    std::string text = (hundredths < 0 ? "-" : "") + std::to_string(whole);
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
  };
  auto fraction = [](int hundredths) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", std::abs(hundredths) % 100);
    return std::string(b);
  };
  std::string elev = std::to_string(elevation);
  // The elevation may take four characters at most, a minus sign included.
  elev = std::string(4 - elev.size(), ' ') + elev;
  std::string line = std::string(wmo) + " " + std::string(code) + " " +
                     degrees(latitudeHundredths, 3) + fraction(latitudeHundredths) + " " +
                     degrees(longitudeHundredths, 4) + fraction(longitudeHundredths) + " " +
                     elev + "    " + std::string(name);
  // A longer name is cut here as well.
  line.resize(47, ' ');  // the name column is blank-filled to 15 characters
  return line;
}

}  // namespace nubis::testing
