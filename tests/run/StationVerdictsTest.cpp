/*
 * Checks a verdict table against the station directory it is built from, code by code, over all
 * 26^4 = 456,976 codes of four capitals. A table is compared once untouched and once more after
 * verdicts are set, with a map recording the same verdicts as the model of what it must answer.
 * Because the whole code range is walked, a verdict that leaks into another station's entry shows
 * up as well. The directories come from the station file, from seeded random lines and from tiny
 * hand-written lists.
 */
#include "run/StationVerdicts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "decode/StationDirectory.h"
#include "tests/support/RunFixture.h"

namespace nubis {
namespace {

using testing::StationLine;

// What the table must say of every code of four capitals (all the filter looks up): the
// directory's number with the verdict the run gave that station.
void ExpectAgreesWithDirectory(const StationVerdicts& table, const StationDirectory& stations,
                               const std::map<std::uint16_t, std::uint32_t>& said) {
  // Counts every mismatch but prints only the first five, so a badly broken table cannot flood the
  // log with hundreds of thousands of failures.
  int wrong = 0;
  char code[4];
  for (code[0] = 'A'; code[0] <= 'Z'; ++code[0]) {
    for (code[1] = 'A'; code[1] <= 'Z'; ++code[1]) {
      for (code[2] = 'A'; code[2] <= 'Z'; ++code[2]) {
        for (code[3] = 'A'; code[3] <= 'Z'; ++code[3]) {
          const std::uint32_t packed = PackStationCode(code);
          const std::uint16_t n = stations.NumberOfPacked(packed);
          // Number 0 means the directory does not know the code, which the table must answer with
          // kOutside. A known station without a verdict answers with its own number.
          std::uint32_t expected = n == 0 ? StationVerdicts::kOutside : n;
          if (const auto it = said.find(n); n != 0 && it != said.end()) expected = it->second;
          const std::uint32_t found = table.Find(packed);
          if (found != expected && ++wrong <= 5) {
            ADD_FAILURE() << std::string(code, 4) << ": " << found << ", expected " << expected;
          }
        }
      }
    }
  }
  EXPECT_EQ(0, wrong);
}

// Some stations written, some outside, one of them asked about again.
void ExpectVerdictsHeld(const StationDirectory& stations,
                        StationVerdicts::Layout layout = StationVerdicts::Layout::kSmallest) {
  StationVerdicts table(stations, layout);
  std::map<std::uint16_t, std::uint32_t> said;
  ExpectAgreesWithDirectory(table, stations, said);
  // Visits 1, 4, 7, 10 and so on. The odd step flips the parity each time, so 1 is set outside, 4
  // written, 7 outside, 10 written, and two of every three stations keep their number.
  for (std::uint16_t n = 1; n <= stations.stationCount(); n = static_cast<std::uint16_t>(n + 3)) {
    if (n % 2 == 0) {
      table.SetWritten(n);
      said[n] = StationVerdicts::kWritten;
    } else {
      table.SetOutside(n);
      said[n] = StationVerdicts::kOutside;
    }
  }
  // The loop has just marked station 4 as written, so this shows that SetAsk takes a verdict back:
  // erasing it from the model makes the plain number 4 the expected answer.
  if (stations.stationCount() >= 4) {
    table.SetAsk(4);
    said.erase(4);
  }
  ExpectAgreesWithDirectory(table, stations, said);
}

TEST(StationVerdicts, AgreesWithTheShippedDirectoryForEveryCode) {
  std::ifstream in(NUBIS_STATION_FILE, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // A file that cannot be opened gives no lines, and an empty directory would agree with its table
  // without proving anything.
  ASSERT_GT(lines.size(), 100u);
  StationDirectory stations;
  stations.LoadLines(std::vector<std::string_view>(lines.begin(), lines.end()));
  ExpectVerdictsHeld(stations);
}

// Full directories of drawn codes: capitals mostly, near neighbours in their packed form
// (the same last letters), codes listed twice, and codes that are not four capitals
// (small letters, digits, signs), which no station group of a report is read as.
TEST(StationVerdicts, AgreesWithDrawnDirectoriesForEveryCode) {
  // Includes the ASCII neighbours of the letter ranges: @ and [ stand just outside A to Z, the
  // backquote and { just outside a to z.
  const std::string others = "az09-/_[@`{";
  for (unsigned seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::vector<std::string> lines;
    std::vector<std::string> codes;
    for (int i = 0; i < 2000; ++i) {
      std::string code(4, 'A');
      for (char& c : code) c = static_cast<char>('A' + random() % 26);
      const unsigned kind = random() % 20;
      // The first line has no earlier code to repeat, and without the check the remainder by zero
      // would be undefined.
      if (kind == 0 && !codes.empty()) code = codes[random() % codes.size()];
      if (kind == 1) code[random() % 4] = others[random() % others.size()];
      // Gives EAZZ to EZZZ, 26 codes that differ only in the second letter.
      if (kind == 2) code = "E" + std::string(1, static_cast<char>('A' + i % 26)) + "ZZ";
      codes.push_back(code);
      lines.push_back(StationLine("01234", code, 5000, 800, 10, "DRAWN"));
    }
    StationDirectory stations;
    stations.LoadLines(std::vector<std::string_view>(lines.begin(), lines.end()));
    // Repeated codes and codes that are not four capitals each keep a station number of their own,
    // so 2000 lines must count as 2000.
    ASSERT_EQ(2000, stations.stationCount());
    ExpectVerdictsHeld(stations);
    // The other layout must give the same answers from the same directory.
    if (seed == 1) ExpectVerdictsHeld(stations, StationVerdicts::Layout::kEveryCode);
  }
}

// With no station the verdict steps do nothing and every code must be outside. With five, EHAM is
// listed twice, station 4 is written and then asked about again, and ZZZZ is the last code of the
// walk.
TEST(StationVerdicts, SmallAndEmptyDirectories) {
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{}, std::vector<std::string>{StationLine("06240", "EHAM", 5230, 477, -3, "AMSTERDAM")},
        std::vector<std::string>{StationLine("06240", "EHAM", 5230, 477, -3, "AMSTERDAM"),
                                 StationLine("06241", "EHAM", 5230, 477, -3, "AGAIN"),
                                 StationLine("06260", "ehdb", 5210, 518, 2, "DE BILT"),
                                 StationLine("10637", "EDDF", 5003, 857, 111, "FRANKFURT"),
                                 StationLine("10638", "ZZZZ", 5003, 857, 111, "LAST")}}) {
    StationDirectory stations;
    stations.LoadLines(std::vector<std::string_view>(lines.begin(), lines.end()));
    ExpectVerdictsHeld(stations);
  }
}

}  // namespace
}  // namespace nubis
