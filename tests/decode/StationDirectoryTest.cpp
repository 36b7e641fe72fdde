#include "decode/StationDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "decode/StationSelection.h"
#include "text/TextUtil.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TempDir.h"

namespace nubis {
namespace {

using testing::RecordingSink;
using testing::StationLine;

TEST(StationDirectory, ReadsFixedColumnsAndKeepsEmptyLines) {
  // Columns 1-5 hold the WMO number, 7-10 the code, 25-28 the elevation and 33-47 the name.
  // Positions are in hundredths without a point: columns 12-16 " 5230" become " 52.30", columns
  // 18-23 "   477" become "   4.77".
  const std::string eham = "06240 EHAM  5230    477   -3    AMSTERDAM      trailing text";
  StationDirectory dir;
  // The line built by StationLine is a temporary that is gone after this statement, so the records
  // read below must hold their own text.
  dir.LoadLines({eham, "", StationLine("33345", "UKKK", -3356, -12222, 167, "KIEV")});

  ASSERT_EQ(3, dir.stationCount());
  const StationRecord& a = dir.station(1);
  EXPECT_EQ("06240", a.wmoNumber.view());
  EXPECT_EQ("EHAM", a.icaoCode.view());
  EXPECT_EQ(" 52.30", a.latitudeText.view());
  EXPECT_EQ("   4.77", a.longitudeText.view());
  EXPECT_EQ("  -3", a.elevationText.view());
  EXPECT_EQ("AMSTERDAM      ", a.name.view());  // trailing blanks kept
  EXPECT_FALSE(a.written);

  // An empty line occupies an entry of its own.
  EXPECT_EQ("", dir.station(2).icaoCode.view());
  // The point is inserted between two column ranges that are both empty here, so it stands alone.
  EXPECT_EQ(".", dir.station(2).latitudeText.view());
  EXPECT_EQ("-33.56", dir.station(3).latitudeText.view());
  EXPECT_EQ("-122.22", dir.station(3).longitudeText.view());
}

TEST(StationDirectory, ControlCharactersOfALineAreReadAsBlanksAndCounted) {
  StationDirectory dir;
  const StationDirectory::Skipped skipped = dir.LoadLines(
      {StationLine("06240", "EHAM", 5230, 477, -3, "AMS\x1b[2JTERDAM"),
       StationLine("06631", "LSZB", 4691, 750, 510, "BERN"),
       // A control character in the WMO number: no longer five digits, so skipped.
       "0\x07" "240 EHAB  5230    477   -3    AMSTERDAM",
       StationLine("03772", "EGLL", 5148, -45, 25, std::string("LON\0DON\x7f", 8))});
  ASSERT_EQ(3, dir.stationCount());
  EXPECT_EQ("AMS [2JTERDAM  ", dir.station(1).name.view());
  EXPECT_EQ("BERN           ", dir.station(2).name.view());
  EXPECT_EQ("LON DON        ", dir.station(3).name.view());
  EXPECT_EQ(3u, dir.controlLines().count);
  EXPECT_EQ(1u, dir.controlLines().firstLine);
  EXPECT_EQ(1u, skipped.count);
  EXPECT_EQ(3u, skipped.firstLine);
  // Each load counts its own lines.
  dir.LoadLines({StationLine("06631", "LSZB", 4691, 750, 510, "BERN")});
  EXPECT_EQ(0u, dir.controlLines().count);
}

TEST(StationDirectory, FindStationTakesTheFirstExactFourLetterMatch) {
  StationDirectory dir;
  // Both lines carry the same code but differ in number, position and name, so each text checked
  // below tells which line was taken.
  dir.LoadLines({StationLine("06240", "EHAM", 5230, 477, 3, "FIRST"),
                 StationLine("99999", "EHAM", 1000, 1000, 9, "SECOND")});
  DecodedReport report;
  EXPECT_EQ(1, dir.FindStation("EHAM", report));
  EXPECT_EQ("FIRST          ", report.stationName.view());
  EXPECT_EQ("06240", report.wmoNumber.view());
  EXPECT_EQ(" 52.30", report.latitudeText.view());
  EXPECT_EQ("   4.77", report.longitudeText.view());

  // The lookup neither pads, trims, cuts nor changes case. SelectStation accepts "LSZBX" only
  // because it goes by the first four characters.
  const struct {
    const char* code;
  } misses[] = {{"EHA"}, {"EHAMX"}, {""}, {"eham"}, {"EHAM "}};
  for (const auto& m : misses) {
    SCOPED_TRACE(m.code);
    DecodedReport untouched;
    untouched.stationName = "KEPT";
    EXPECT_EQ(0, dir.FindStation(m.code, untouched));
    EXPECT_EQ("KEPT", untouched.stationName.view());  // a miss changes nothing
  }
}

TEST(StationDirectory, FindStationRemovesOnlyLeadingMinusSigns) {
  // Removal stops at the first character that is not a minus: "--12" loses both signs, while "
  // -5" keeps its sign because a blank comes first. Blanks are never trimmed, so "-3  " gives "3
  // ".
  const struct {
    const char* elevation;  // columns 25-28
    const char* expected;
  } cases[] = {{"--12", "12"}, {"  -5", "  -5"}, {" 450", " 450"}, {"-3  ", "3  "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elevation);
    // The literal is 24 characters long, which puts the elevation in column 25. The four blanks
    // added after it bring the name to column 33.
    std::string line = "06240 EHAM  5230    477 " + std::string(c.elevation);
    line.resize(28, ' ');
    line += "    AMSTERDAM";
    StationDirectory dir;
    dir.LoadLines({line});
    DecodedReport report;
    ASSERT_EQ(1, dir.FindStation("EHAM", report));
    EXPECT_EQ(c.expected, report.elevationText.view());
  }
}

// The WMO number and the elevation go into the adventure as they stand: a station line
// whose fields are not of their form is not loaded; a line that names no station is.
TEST(StationDirectory, SkipsStationLinesWhoseFieldsAreNotOfTheirForm) {
  const std::string good = StationLine("06240", "EHAM", 5230, 477, -3, "AMSTERDAM");
  // Columns count from 1, as in the file layout. The field overwrites as many characters as it
  // has, so the columns after it do not shift.
  auto with = [&good](std::size_t column, std::string_view field) {
    std::string line = good;
    line.replace(column - 1, field.size(), field);
    return line;
  };
  // An elevation may have several leading minus signs and blanks at either end, but it needs a
  // digit and no blank between digits. The number fields are checked only when columns 7-10 hold a
  // whole code, which is why "06240 EH" passes and "XXXXX EHAM" does not.
  const struct {
    std::string line;
    bool loaded;
  } cases[] = {
      {good, true},
      {with(1, "9\";X "), false},
      {with(1, "0624 "), false},
      {with(1, " 6240"), false},
      {with(25, "1;\"X"), false},
      {with(25, "----"), false},
      {with(25, "    "), false},
      {with(25, "1 2 "), false},
      {with(25, "--12"), true},
      {with(25, "-3  "), true},
      {"", true},             // no station: keeps its entry
      {"06240 EH", true},     // a code no report can name
      {"XXXXX EHAM", false},  // cut before the elevation
      {with(33, "\"QUOTED\" NAME"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.loaded, StationDirectory::IsLoadable(c.line));
  }

  // Loaded from a file: the skipped lines are told once, with the first line number;
  // a double quote in a name becomes an apostrophe.
  testing::TempDir dir;
  testing::CurrentDirectoryGuard guard;
  dir.WriteFile("ICAO.DAT", good + "\r\n" + with(33, "\"QUOTED\" NAME") + "\r\n" +
                                with(1, "9\";X ") + "\r\n" + with(25, "1;\"X") + "\r\n");
  // Load takes no path and looks in the current directory. A missing file ends the whole program,
  // so the test must stop here if the change of directory fails.
  ASSERT_EQ(0, chdir(dir.path().c_str()));
  RecordingSink sink;
  StationDirectory stations;
  stations.Load(&sink);
  ASSERT_EQ(2, stations.stationCount());
  EXPECT_EQ("'QUOTED' NAME  ", stations.station(2).name.view());
  ASSERT_EQ(1u, sink.messages.size());
  EXPECT_EQ(
      "2 line(s) of ICAO.DAT skipped:\rWMO number not 5 digits or\relevation not a whole "
      "number.\rThe first is line 3.",
      sink.messages[0].text);
}

TEST(StationDirectory, LoadReadsIcaoDatSkippingTheRestOfLongLines) {
  testing::TempDir dir;
  testing::CurrentDirectoryGuard guard;
  std::string longLine = StationLine("06240", "EHAM", 5230, 477, 3, "AMSTERDAM");
  // If the tail of the long line were read as a line of its own, it would either raise the station
  // count or be reported as skipped; the checks below exclude both.
  longLine.resize(300, 'x');
  // The name is in lower case here and in upper case in the other tests; Load has to find both.
  dir.WriteFile("icao.dat", longLine + "\n" + StationLine("06260", "EHDB", 5210, 518, 2, "DE BILT") +
                                "\r\n");
  ASSERT_EQ(0, chdir(dir.path().c_str()));

  RecordingSink sink;
  StationDirectory stations;
  stations.Load(&sink);
  ASSERT_EQ(2, stations.stationCount());
  EXPECT_EQ("EHAM", stations.station(1).icaoCode.view());
  EXPECT_EQ("EHDB", stations.station(2).icaoCode.view());
  EXPECT_EQ("DE BILT        ", stations.station(2).name.view());
  EXPECT_TRUE(sink.messages.empty());
}

TEST(StationDirectory, KeepsTheFirst2000StationsAndSaysSoOnce) {
  testing::TempDir dir;
  testing::CurrentDirectoryGuard guard;
  std::string file;
  for (int i = 0; i < 2003; ++i) {
    const std::string code = {static_cast<char>('A' + i / 676 % 26),
                              static_cast<char>('A' + i / 26 % 26),
                              static_cast<char>('A' + i % 26), 'X'};
    file += StationLine("01000", code, 5000, 500, 10, "STATION") + "\r\n";
  }
  dir.WriteFile("ICAO.DAT", file);
  ASSERT_EQ(0, chdir(dir.path().c_str()));

  RecordingSink sink;
  StationDirectory stations;
  stations.Load(&sink);
  EXPECT_EQ(2000, stations.stationCount());
  ASSERT_EQ(1u, sink.messages.size());
  EXPECT_EQ("error", sink.messages[0].kind);
  DecodedReport report;
  EXPECT_EQ(2000, stations.FindStation("CYXX", report));  // line 2000 is loaded
  EXPECT_EQ(0, stations.FindStation("CYYX", report));     // line 2001 is not
}

// The index against a search from the top, over a full table: 2000 lines whose codes
// repeat (each code on two to four lines, codes alike but for one letter), with short
// codes and codes that are no letters among them. Every code asked for must give the
// number and the texts of its first line.
TEST(StationDirectory, TheIndexFindsTheFirstLineOfEveryCodeInAFullTable) {
  std::vector<std::string> lines;
  std::vector<std::string> codes;
  for (int i = 0; lines.size() < kMaxStations; ++i) {
    // With 700 values over 2000 lines, codes come round again two or three times. The last letter
    // changes only from n = 676 on, so "AAZA" and "AAZB" differ in that letter alone.
    const int n = i % 700;
    std::string code = {static_cast<char>('A' + n / 26 % 26), static_cast<char>('A' + n % 26),
                        'Z', static_cast<char>('A' + n / 676)};
    if (i % 97 == 0) code = "AB";   // a short line's code
    // Four characters make a code for the directory even if they are not letters; SelectStation is
    // what turns such groups away.
    if (i % 89 == 0) code = "12 4";
    codes.push_back(code);
    lines.push_back(StationLine(std::to_string(10000 + i), code, 100 * (i % 90), -i, i % 3000,
                                "STATION " + std::to_string(i)));
    if (code.size() < 4) lines.back().resize(9);  // cut inside the code
  }
  StationDirectory dir;
  // The views point into lines, so it must be complete before they are made: a later push_back
  // could move the strings.
  dir.LoadLines(std::vector<std::string_view>(lines.begin(), lines.end()));
  ASSERT_EQ(kMaxStations, dir.stationCount());

  std::vector<std::string> asked = codes;
  for (const char* missing : {"ZZZZ", "AAZB", "AB", "AB  ", "12 4X", "", "aaza"}) {
    asked.push_back(missing);
  }
  for (const std::string& code : asked) {
    SCOPED_TRACE(code);
    std::uint16_t first = 0;
    // This plain scan supplies the expected number, so it does not matter whether a code asked for
    // is in the table. Codes that are not four characters long are expected to miss.
    for (std::uint16_t n = 1; n <= dir.stationCount() && first == 0; ++n) {
      if (code.size() == 4 && dir.station(n).icaoCode.view() == code) first = n;
    }
    DecodedReport report;
    ASSERT_EQ(first, dir.FindStation(code, report));
    if (first == 0) continue;
    EXPECT_EQ(dir.station(first).wmoNumber.view(), report.wmoNumber.view());
    EXPECT_EQ(dir.station(first).name.view(), report.stationName.view());
    EXPECT_EQ(dir.station(first).latitudeText.view(), report.latitudeText.view());
    // The seconds kept for each station are compared exactly, so they must come from the same
    // conversion as PositionToSeconds.
    EXPECT_EQ(PositionToSeconds(dir.station(first).latitudeText), dir.latitudeSeconds(first));
    EXPECT_EQ(PositionToSeconds(dir.station(first).longitudeText), dir.longitudeSeconds(first));
  }
}

TEST(StationDirectory, LoadingAgainReplacesTheIndex) {
  StationDirectory dir;
  dir.LoadLines({StationLine("06240", "EHAM", 5230, 477, 3, "AMSTERDAM"),
                 StationLine("06260", "EHDB", 5210, 518, 2, "DE BILT")});
  // EHDB moves from number 2 to 1, so an index left over from the first load would show in either
  // lookup below.
  dir.LoadLines({StationLine("06260", "EHDB", 5210, 518, 2, "DE BILT")});
  DecodedReport report;
  EXPECT_EQ(0, dir.FindStation("EHAM", report));
  EXPECT_EQ(1, dir.FindStation("EHDB", report));
  dir.LoadLines({});
  EXPECT_EQ(0, dir.FindStation("EHDB", report));
  // A directory that was never loaded must already answer lookups with a miss.
  StationDirectory empty;
  EXPECT_EQ(0, empty.FindStation("EHDB", report));
}

TEST(StationDirectoryDeathTest, MissingIcaoDatEndsTheProgramWithFileNotFound) {
  testing::TempDir dir;
  testing::CurrentDirectoryGuard guard;
  ASSERT_EQ(0, chdir(dir.path().c_str()));
  StationDirectory stations;
  // The death test runs Load in a child process, so the exit with code 2 does not end the test
  // program.
  EXPECT_EXIT(stations.Load(nullptr), ::testing::ExitedWithCode(2), "");
}

}  // namespace
}  // namespace nubis

namespace nubis {
namespace {

using testing::RecordingSink;
using testing::StationLine;

// Every record and position of a loaded station file against a reader written out here
// from the rules of the file: lines end at LF (a CR right before it goes with the line
// end when the line is not cut before it), the text ends at a Ctrl-Z, each line is read
// up to its 64th character, control characters are blanks, and the fields stand in
// fixed columns.
namespace reference {

struct Station {
  std::string wmo, code, name, latitude, longitude, elevation;
};

struct Directory {
  std::vector<Station> stations;
  std::uint32_t controlCount = 0, controlFirst = 0;
  std::uint32_t skippedCount = 0;
  bool full = false;
};

std::string Columns(const std::string& line, std::size_t first, std::size_t count) {
  return first - 1 < line.size() ? line.substr(first - 1, count) : std::string();
}

Directory Read(std::string bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < bytes.size()) {
    const std::size_t lf = bytes.find('\n', from);
    std::string line = bytes.substr(from, lf == std::string::npos ? lf : lf - from);
    from = lf == std::string::npos ? bytes.size() : lf + 1;
    if (lf != std::string::npos && !line.empty() && line.back() == '\r' &&
        line.size() <= kStationLineLength) {
      line.pop_back();
    }
    lines.push_back(line.substr(0, kStationLineLength));
  }
  Directory d;
  std::uint32_t number = 0;
  for (std::string line : lines) {
    ++number;
    if (d.stations.size() == kMaxStations) {
      d.full = true;
      break;
    }
    bool controls = false;
    for (char& c : line) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7f) {
        c = ' ';
        controls = true;
      }
    }
    if (controls && d.controlCount++ == 0) d.controlFirst = number;
    if (!StationDirectory::IsLoadable(line)) {
      ++d.skippedCount;
      continue;
    }
    Station s{Columns(line, 1, 5),
              Columns(line, 7, 4),
              Columns(line, 33, 15),
              Columns(line, 12, 3) + "." + Columns(line, 15, 2),
              Columns(line, 18, 4) + "." + Columns(line, 22, 2),
              Columns(line, 25, 4)};
    for (char& c : s.name) {
      if (c == '"') c = '\'';
    }
    d.stations.push_back(s);
  }
  return d;
}

double Degrees(const std::string& text) {
  double value = 0;
  return ReadReal(text, value) ? value : 0;
}

// The same double to the last bit, the sign of a zero included.
::testing::AssertionResult SameBits(double expected, double actual) {
  if (std::memcmp(&expected, &actual, sizeof expected) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << expected << " expected, " << actual << " read";
}

}  // namespace reference

void ExpectLoadsAsTheReferenceReads(const std::string& bytes) {
  testing::TempDir dir;
  testing::CurrentDirectoryGuard guard;
  dir.WriteFile("ICAO.DAT", bytes);
  ASSERT_EQ(0, chdir(dir.path().c_str()));
  RecordingSink sink;
  StationDirectory loaded;
  loaded.Load(&sink);
  const reference::Directory expected = reference::Read(bytes);

  ASSERT_EQ(expected.stations.size(), loaded.stationCount());
  for (std::uint16_t n = 1; n <= loaded.stationCount(); ++n) {
    SCOPED_TRACE("station " + std::to_string(n));
    const reference::Station& e = expected.stations[n - 1];
    const StationRecord& r = loaded.station(n);
    EXPECT_EQ(e.wmo, r.wmoNumber.view());
    EXPECT_EQ(e.code, r.icaoCode.view());
    EXPECT_EQ(e.name, r.name.view());
    EXPECT_EQ(e.latitude, r.latitudeText.view());
    EXPECT_EQ(e.longitude, r.longitudeText.view());
    EXPECT_EQ(e.elevation, r.elevationText.view());
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(reference::SameBits(PositionToSeconds(e.latitude), loaded.latitudeSeconds(n)));
    EXPECT_TRUE(reference::SameBits(PositionToSeconds(e.longitude), loaded.longitudeSeconds(n)));
    EXPECT_TRUE(reference::SameBits(reference::Degrees(e.latitude), loaded.latitudeDegrees(n)));
    EXPECT_TRUE(
        reference::SameBits(reference::Degrees(e.longitude), loaded.longitudeDegrees(n)));
    if (e.code.size() == 4) {
      DecodedReport report;
      const std::uint16_t found = loaded.FindStation(e.code, report);
      ASSERT_NE(0, found);
      EXPECT_LE(found, n);
    }
  }
  EXPECT_EQ(expected.controlCount, loaded.controlLines().count);
  EXPECT_EQ(expected.controlFirst, loaded.controlLines().firstLine);
  const std::size_t messages = (expected.skippedCount != 0 ? 1u : 0u) +
                               (expected.controlCount != 0 ? 1u : 0u) + (expected.full ? 1u : 0u);
  EXPECT_EQ(messages, sink.messages.size());
}

TEST(StationDirectory, TheShippedStationListsLoadAsTheirColumnsRead) {
  for (const std::string path : {NUBIS_STATION_FILE, NUBIS_DEMO_STATION_FILE}) {
    SCOPED_TRACE(path);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    ExpectLoadsAsTheReferenceReads(bytes);
  }
}

TEST(StationDirectory, UnusualLinesLoadAsTheirColumnsRead) {
  const std::string eham = "06240 EHAM  5230    477   -3    AMSTERDAM";
  std::string longLine = eham + std::string(23, 'x') + "\r" + "yy";
  std::string exactly64 = eham + std::string(64 - eham.size(), 'z');
  const std::vector<std::string> lines = {
      eham,
      "",
      "06241 EHAB  -030  -0012   12    NEGATIVE",
      "06242 EHAC -0000 -00000  -12    MINUS ZEROS",
      "06243 EHAD  +1.5  1 2 3    7    ODD POSITIONS",
      "06244 EHAE  ab.cd  xy.zw   7    LETTERS",
      "06245 EHAF 99999 999999 9999    LARGEST \"Q\"",
      "06246 EHAG  52\r30    477    3    CR INSIDE",
      "06247 EHAH  5230\t   477    3    TAB\x7f",
      "0624X EHAI  5230    477    3    BAD WMO",
      "06248 EH",
      "06249 EHAJ  52",
      "06250 EHAK  5230    477    3    SHORT NAME",
      // Lines that reach the name's last column (47) and lines one short of it.
      "06251 EHAL  5230    477   -3    NAME \"WITH\" QUOT",
      "06252 EHAM  5230    477   -3    ENDS IN QUOTE \"",
      "06253 EHAN  5230    477   -3    FORTY-SIX CHRS",
      // Positions of the forms next to the usual one.
      "06254 EHAO   -05    -05    0    NO WHOLE DIGITS",
      "06255 EHAP  -000  -0000    0    NEGATIVE ZEROS ",
      "06256 EHAQ  - 05  +0012    0    SIGNS APART    ",
      "06257 EHAR    05      5    0    NO BLANK SIGN  ",
      // Positions with one decimal, of lines cut short (their codes have a blank, so
      // that they are loaded).
      "06258 EH    523",
      "06259 EH    5230    47",
      longLine,
      exactly64,
      exactly64 + "\r",
      // Control characters where the sixteen-byte steps meet, and in the last byte.
      exactly64.substr(0, 15) + "\x01" + exactly64.substr(16),
      exactly64.substr(0, 16) + "\x7f" + exactly64.substr(17),
      exactly64.substr(0, 31) + "\x1f" + exactly64.substr(32),
      exactly64.substr(0, 63) + "\x02",
      eham.substr(0, 15) + "\x1b",
      eham.substr(0, 16) + "\x1b",
      "   ",
      "\r",
  };
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  ExpectLoadsAsTheReferenceReads(file);
  ExpectLoadsAsTheReferenceReads(file + eham);             // no line end at the end
  ExpectLoadsAsTheReferenceReads(file + "\x1a" + file);    // a Ctrl-Z ends the text
  ExpectLoadsAsTheReferenceReads(file.substr(0, file.size() - 1));  // a lone CR at the end
}

// A file larger than one read, with lines of every length up to twice the 64 read, and
// more than 2000 lines.
TEST(StationDirectory, ALargeFileOfMixedLinesLoadsAsItsColumnsRead) {
  std::mt19937 random(2027);
  const std::string alphabet = "0123456789 -ABCDEFGHIJKLMNOPQRSTUVWXYZ.\"\r";
  std::string file;
  for (int i = 0; i < 2300; ++i) {
    std::string line;
    if (random() % 4 != 0) {
      line = StationLine(std::to_string(10000 + i), std::string(1, 'A' + i % 26) + "B" +
                             std::string(1, 'A' + i / 26 % 26) + "D",
                         static_cast<int>(random() % 18000) - 9000,
                         static_cast<int>(random() % 36000) - 18000,
                         static_cast<int>(random() % 5000) - 100, "PLACE " + std::to_string(i));
    }
    const std::size_t length = random() % 130;
    while (line.size() < length) line += alphabet[random() % alphabet.size()];
    file += line + (random() % 3 == 0 ? "\n" : "\r\n");
  }
  ASSERT_GT(file.size(), std::size_t{128 * 1024});
  ExpectLoadsAsTheReferenceReads(file);
}

}  // namespace
}  // namespace nubis
