// The station block against its statements written out the plain way, with library
// conversions and string padding, for values at the edges of every field: a digit, a
// blank or a sign out of place in any of them shows as a difference of bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "adventure/StationBlock.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TempDir.h"

namespace nubis {
namespace {

using testing::RunFixture;

// The plain writing of the block's statements: each line a string, cut at 255
// characters as every line of the adventure is, and ended with CR LF.
class PlainBlock {
 public:
  explicit PlainBlock(const Run& run) : r_(run.report) {
    const RunState& s = run.state;
    Line("  vAD = Air_DISTANCE (" + T(r_.latitudeText) + ", " + T(r_.longitudeText) + ")");
    Line("  IF vAD < vADlast AND WMO != " + T(r_.wmoNumber) + " THEN");
    Line("         WMO     = " + T(r_.wmoNumber) + "      ; Set WMO-Id when entering " +
         T(r_.stationCode) + "-area");
    Line("         vADlast = vAD        ; Save current Air-Distance");
    Line("         WEATHER \"" + T(r_.stationCode) + "/" + T(r_.stationName) + "\"," +
         T(r_.weatherNorthText) + ", " + T(r_.longitudeText) + ", " + T(r_.weatherSouthText) +
         ", " + T(r_.longitudeText));
    Line("         WEATHER_CHAR  1000,  9, 270, 1");
    if (r_.windFound && r_.windReported && r_.windSpeed >= 0 && r_.windSpeed2 >= 0 &&
        r_.windSpeed3 >= 0) {
      Wind('1', "0", T(r_.windLayer1Top), Right(T(r_.windDirectionText), 3, ' '), r_.windSpeed);
      Wind('2', T(r_.windLayer2Base), T(r_.windLayer2Top),
           Right(std::to_string(r_.windDirection2), 3, '0'), r_.windSpeed2);
      Wind('3', T(r_.windLayer2Top), T(r_.windLayer3Top),
           Right(std::to_string(r_.windDirection3), 3, '0'), r_.windSpeed3);
    }
    if (r_.visibilityFound && T(r_.visibilityText) == "CAVOK") {
      Line("         GOSUB HAUWEG");
      Line("         VISIBILITY 6.2");
    } else {
      if (r_.cloudLayerCount < 3) Line("         GOSUB HAUWEG");
      for (int k = 1; k <= r_.cloudLayerCount && k <= 3; ++k) {
        const CloudLayer& c = r_.cloudLayers[k - 1];
        Line("         CLOUDS " + std::to_string(k) + "," + Right(std::to_string(c.base), 5, ' ') +
             "," + Right(std::to_string(c.top), 5, ' ') + "," + Right(T(c.name), 13, ' ') + "," +
             Right(T(c.coverageName), 11, ' ') + "," + Right(std::to_string(c.turbulence), 3, ' ') +
             "," + Right(std::to_string(c.spareValue), 3, ' ') + ", 1");
      }
      if (r_.visibilityFound) Line("         VISIBILITY " + T(r_.visibilityText));
    }
    if (r_.temperatureFound) {
      Temperature('1', T(r_.elevationText), T(r_.temperatureText));
      Temperature('2', T(r_.temperature2Altitude), T(r_.temperature2Text));
      Temperature('3', T(r_.temperature3Altitude), T(r_.temperature3Text));
    }
    if (r_.pressureFound) Line("         BARO_PRESSURE " + T(r_.pressureText) + ", 0");
    if (s.soundCheck) {
      for (std::size_t k = 0; k < 4; ++k) {
        const std::string code = T(r_.stationCode);
        Line("         PLAY \"FS_" + code.substr(std::min(k, code.size()), 1) + ".WAV\"");
      }
    }
    Line("  ELSEIF WMO = " + T(r_.wmoNumber) + " THEN");
    Line("         vADlast = vAD");
    Line("         ENDIF");
  }

  const std::string& text() const { return text_; }

 private:
  static std::string T(std::string_view s) { return std::string(s); }
  // Blanks taken off both ends, `fill` put before up to `width`.
  static std::string Right(std::string s, std::size_t width, char fill) {
    const std::size_t first = s.find_first_not_of(' ');
    s = first == std::string::npos ? std::string()
                                   : s.substr(first, s.find_last_not_of(' ') - first + 1);
    return s.size() < width ? std::string(width - s.size(), fill) + s : s;
  }
  static std::string Left(const std::string& s, std::size_t width) {
    return s.size() < width ? s + std::string(width - s.size(), ' ') : s.substr(0, width);
  }

  void Wind(char layer, const std::string& base, const std::string& top,
            const std::string& direction, std::int16_t speed) {
    Line(std::string("         WINDS ") + layer + ", " + Right(base, 5, ' ') + "," +
         Right(top, 5, ' ') + "," + Left(T(r_.windCharacter), 6) + "," + direction + "," +
         Right(std::to_string(speed), 2, '0') + "," + Right(T(r_.gustFactorText), 3, ' '));
  }
  void Temperature(char layer, const std::string& altitude, const std::string& degrees) {
    Line(std::string("         TEMPERATURE ") + layer + ", " + Right(altitude, 5, ' ') + ", " +
         Right(degrees, 3, ' ') + ", 0");
  }
  void Line(const std::string& line) { text_ += line.substr(0, 255) + "\r\n"; }

  const DecodedReport& r_;
  std::string text_;
};

// Values at the edges of each field: empty, blank, one character, the longest the field
// holds, signs, zeros and the widths where padding stops.
const std::vector<std::string_view> kPositions = {"0.00",  "-0.45",  "4.77",   "-179.99",
                                                  "89.99", "-89.99", "100.00", "-1234567.89"};
const std::vector<std::string_view> kWmoNumbers = {"06240", "00000", "99999", "1", ""};
const std::vector<std::string_view> kCodes = {"EHAM", "K", "ZZZ", ""};
const std::vector<std::string_view> kNames = {"AMSTERDAM      ", "  LEADING", "", "ABCDEFGHIJKLMNO",
                                              "'QUOTED'"};
const std::vector<std::string_view> kHeights = {"0", "753", "", "  7 ", "99999", "-1234", " "};
// A text longer than its field with blanks before it ("   ABCDEF") is cut of them too.
const std::vector<std::string_view> kDirectionTexts = {"050",
                                                       "27",
                                                       "5",
                                                       "",
                                                       "  9 ",
                                                       "360",
                                                       "INT(RANDOM*360)+1",
                                                       " INT(RANDOM*360)+1",
                                                       "ABCDEFGHIJKLMNOPQRST",
                                                       "   ABCDEF"};
const std::vector<std::string_view> kCharacters = {"steady", "gusty", "", "g", "gusty!", " s "};
const std::vector<std::string_view> kGusts = {"0", "116", "", "-1530", "123456", " 5 ", "  1234"};
const std::vector<std::string_view> kCloudNames = {"Cumulus     ", "Stratocumulus", "",
                                                   "  Userdefined", " "};
const std::vector<std::string_view> kCoverages = {"Broken6   ", " ",        "",
                                                  "Scattered3", "Overcast", "ABCDEFGHIJ"};
const std::vector<std::string_view> kVisibilities = {
    "CAVOK", "6.2", "", "CAVOKX", " CAVOK", "0.00", "ABCDEFGHIJKLMNOPQRST"};
const std::vector<std::string_view> kTemperatures = {"-05", "18", "0", "", "-70", " 5 ", "M05"};
const std::vector<std::string_view> kAltitudes = {"5003", "10003", "", "3", "-1234", " 9 "};
const std::vector<std::string_view> kPressures = {"29.92", "", "0.00", "999999", "30.0"};

// Numbers: zero, one digit, the widths of each field and one past them, both signs, and
// the largest and smallest of each type.
std::vector<std::int32_t> EdgeNumbers(std::int32_t lowest, std::int32_t highest) {
  std::vector<std::int32_t> numbers;
  for (std::int32_t n :
       {0,    1,   -1,   5,    -5,    9,    -9,    10,    -10,    99,    -99,   100,
        -100, 999, -999, 1000, -1000, 9999, -9999, 10000, -10000, 99999, -99999}) {
    if (n >= lowest && n <= highest) numbers.push_back(n);
  }
  numbers.push_back(lowest);
  numbers.push_back(highest);
  numbers.push_back(lowest + 1);
  numbers.push_back(highest - 1);
  return numbers;
}

template <typename T>
const T& Pick(const std::vector<T>& values, std::uint32_t& state) {
  state = state * 1103515245u + 12345u;
  return values[(state >> 8) % values.size()];
}

// Fills the report from the tables: each field walks through its own table, so that
// values meet in many combinations.
void FillReport(Run& run, std::uint32_t seed) {
  DecodedReport& r = run.report;
  std::uint32_t s = seed;
  static const std::vector<std::int32_t> int16s = EdgeNumbers(-32768, 32767);
  static const std::vector<std::int32_t> uint8s = EdgeNumbers(0, 255);
  static const std::vector<std::int32_t> speeds = EdgeNumbers(-32768, 32767);
  const auto i16 = [&] { return static_cast<std::int16_t>(Pick(int16s, s)); };
  const auto u8 = [&] { return static_cast<std::uint8_t>(Pick(uint8s, s)); };
  r.latitudeText = Pick(kPositions, s);
  r.longitudeText = Pick(kPositions, s);
  r.weatherNorthText = Pick(kPositions, s);
  r.weatherSouthText = Pick(kPositions, s);
  r.wmoNumber = Pick(kWmoNumbers, s);
  r.stationCode = Pick(kCodes, s);
  r.stationName = Pick(kNames, s);
  r.elevationText = Pick(kAltitudes, s);
  r.windFound = (seed & 7) != 0;
  r.windReported = (seed & 15) != 1;
  // Mostly speeds a wind can have; now and then a negative one, which writes no wind.
  const auto speed = [&] {
    const std::int32_t n = Pick(speeds, s);
    return static_cast<std::int16_t>((s & 31) == 0 ? n : (n < 0 ? -(n + 1) : n));
  };
  r.windSpeed = speed();
  r.windSpeed2 = speed();
  r.windSpeed3 = speed();
  r.windDirectionText = Pick(kDirectionTexts, s);
  r.windDirection2 = i16();
  r.windDirection3 = i16();
  r.windCharacter = Pick(kCharacters, s);
  r.gustFactorText = Pick(kGusts, s);
  r.windLayer1Top = Pick(kHeights, s);
  r.windLayer2Base = Pick(kHeights, s);
  r.windLayer2Top = Pick(kHeights, s);
  r.windLayer3Top = Pick(kHeights, s);
  r.visibilityFound = (seed & 3) != 0;
  r.visibilityText = Pick(kVisibilities, s);
  r.temperatureFound = (seed & 5) != 0;
  r.temperatureText = Pick(kTemperatures, s);
  r.temperature2Text = Pick(kTemperatures, s);
  r.temperature3Text = Pick(kTemperatures, s);
  r.temperature2Altitude = Pick(kAltitudes, s);
  r.temperature3Altitude = Pick(kAltitudes, s);
  r.pressureFound = (seed & 6) != 0;
  r.pressureText = Pick(kPressures, s);
  // Every count of layers, and counts beyond the three slots.
  r.cloudLayerCount = static_cast<std::uint8_t>(seed % 6 == 5 ? 64 : seed % 6);
  for (CloudLayer& c : r.cloudLayers) {
    c.base = i16();
    c.top = i16();
    c.name = Pick(kCloudNames, s);
    c.coverageName = Pick(kCoverages, s);
    c.turbulence = u8();
    c.spareValue = u8();
  }
  run.state.soundCheck = (seed % 5) == 0;
}

// The blocks of reports 0..count-1 of a table walk, written into one adventure file.
std::string WrittenBlocks(RunFixture& f, std::uint32_t first, std::uint32_t count,
                          std::string& expected) {
  testing::TempDir dir;
  EXPECT_EQ(0, f.run.adventureFile.Create(dir.Dos("NUBIS00.TXT")));
  for (std::uint32_t k = first; k < first + count; ++k) {
    FillReport(f.run, k);
    WriteStationBlock(f.run);
    expected += PlainBlock(f.run).text();
  }
  EXPECT_EQ(0, f.run.adventureFile.Close());
  return dir.ReadFile("NUBIS00.TXT");
}

// The first line where two texts differ, for the message of a failure.
std::string FirstDifference(const std::string& written, const std::string& expected) {
  std::size_t at = 0;
  while (at < written.size() && at < expected.size() && written[at] == expected[at]) ++at;
  const std::size_t lineStart =
      expected.rfind('\n', at) == std::string::npos ? 0 : expected.rfind('\n', at) + 1;
  return "written:  " + written.substr(lineStart, 100) +
         "\nexpected: " + expected.substr(lineStart, 100);
}

TEST(StationBlockFormat, EveryFieldAtItsEdgesIsWrittenAsThePlainStatements) {
  RunFixture f;
  std::string expected;
  const std::string written = WrittenBlocks(f, 0, 3000, expected);
  ASSERT_EQ(expected.size(), written.size()) << FirstDifference(written, expected);
  EXPECT_TRUE(written == expected) << FirstDifference(written, expected);
}

// Every number a cloud layer's height, a wind direction or speed, a turbulence can hold
// near the edges of its width, in one field after the other.
TEST(StationBlockFormat, NumbersAcrossTheirWidthsAreWrittenAsThePlainStatements) {
  RunFixture f;
  testing::TempDir dir;
  ASSERT_EQ(0, f.run.adventureFile.Create(dir.Dos("NUBIS00.TXT")));
  std::string expected;
  FillReport(f.run, 2);  // a wind, a visibility, a temperature and two layers
  DecodedReport& r = f.run.report;
  r.windFound = r.windReported = true;
  r.cloudLayerCount = 3;
  std::vector<std::int32_t> numbers;
  for (std::int32_t n = -1100; n <= 1100; ++n) numbers.push_back(n);
  for (std::int32_t n :
       {9999, 10000, 10001, -9999, -10000, -10001, 32767, 32766, -32768, -32767, 12345, -23456}) {
    numbers.push_back(n);
  }
  for (std::int32_t n : numbers) {
    const auto n16 = static_cast<std::int16_t>(n);
    r.cloudLayers[0].base = n16;
    r.cloudLayers[1].top = n16;
    r.cloudLayers[2].base = static_cast<std::int16_t>(-n16 - 1);
    r.windDirection2 = n16;
    r.windDirection3 = static_cast<std::int16_t>(-n16 - 1);
    r.windSpeed = static_cast<std::int16_t>(n16 < 0 ? -(n16 + 1) : n16);
    r.windSpeed2 = static_cast<std::int16_t>(r.windSpeed / 10);
    r.windSpeed3 = static_cast<std::int16_t>(r.windSpeed / 100);
    r.cloudLayers[0].turbulence = static_cast<std::uint8_t>(n);
    r.cloudLayers[2].spareValue = static_cast<std::uint8_t>(n / 3);
    WriteStationBlock(f.run);
    expected += PlainBlock(f.run).text();
  }
  ASSERT_EQ(0, f.run.adventureFile.Close());
  const std::string written = dir.ReadFile("NUBIS00.TXT");
  ASSERT_EQ(expected.size(), written.size()) << FirstDifference(written, expected);
  EXPECT_TRUE(written == expected) << FirstDifference(written, expected);
}

}  // namespace
}  // namespace nubis
