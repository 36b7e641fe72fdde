#include "decode/StationSelection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/RunFixture.h"

namespace nubis {
namespace {

using testing::RunFixture;
using testing::StationLine;

double Seconds(double degrees) { return degrees * 3600.0; }

TEST(AreaTest, EllipseAroundTheLineBetweenTheTwoPositions) {
  // From 47.00/8.00 to 47.00/10.00, 60 miles wide: the distances of a station to the
  // two positions may add up to w + D = 1800 + 7421.59 arc-seconds.
  const struct {
    double lat, lon;
    bool inside;
  } cases[] = {
      {47.50, 9.00, true},    // 8049.84
      {48.00, 9.00, false},   // 10182.34
      {47.00, 10.25, true},   // 9000.00: 15 miles beyond the to position
      {47.00, 10.50, false},  // 10800.00
      {47.00, 7.75, true},    // as far beyond the from position: the test is symmetric
      {47.25, 8.00, true},    // 15 miles abeam the from position, well inside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lat << "/" << c.lon);
    EXPECT_EQ(c.inside, IsInsideArea(PositionToSeconds(" 47.00"), PositionToSeconds(" 008.00"),
                                     PositionToSeconds(" 47.00"), PositionToSeconds(" 010.00"),
                                     Seconds(c.lat), Seconds(c.lon), 60));
  }
}

TEST(AreaTest, SamePositionsGiveACircleWithItsEdgeInside) {
  const double lat = Seconds(47), lon = Seconds(8);
  EXPECT_TRUE(IsInsideArea(lat, lon, lat, lon, lat + 3000, lon, 100));
  EXPECT_TRUE(IsInsideArea(lat, lon, lat, lon, lat, lon - 3000, 100));
  EXPECT_FALSE(IsInsideArea(lat, lon, lat, lon, lat + 3001, lon, 100));
  // Width 0: only the straight line between the positions.
  EXPECT_TRUE(IsInsideArea(lat, lon, lat, lon + 7200, lat, lon + 3600, 0));
  EXPECT_FALSE(IsInsideArea(lat, lon, lat, lon + 7200, lat + 1, lon + 3600, 0));
}

// Areas whose two longitudes lie more than 180 degrees apart cross the 180th meridian
// and measure the short way round; all others measure longitudes as they are. Each case
// worked out by hand: width 60 gives w = 1800 arc-seconds, and a route of 2 degrees
// reaches (w + D - d) / 2 = 1010.8 arc-seconds (16.8 miles) beyond each end and
// sqrt(4610.8^2 - 3600^2) = 2881 arc-seconds (48 miles) to either side of its middle.
TEST(AreaTest, AnAreaAcrossTheDateLineMeasuresTheShortWayRound) {
  const struct {
    const char* what;
    double fromLat, fromLon, toLat, toLon;
    int width;
    double lat, lon;
    bool inside;
  } cases[] = {
      // E179 to W179: 2 degrees across the meridian.
      {"on the meridian", 0, 179, 0, -179, 60, 0, 180, true},
      {"on the meridian named west", 0, 179, 0, -179, 60, 0, -180, true},
      {"30 miles north of the middle", 0, 179, 0, -179, 60, 0.5, 180, true},
      {"60 miles north of the middle", 0, 179, 0, -179, 60, 1, -180, false},
      {"15 miles beyond the to end", 0, 179, 0, -179, 60, 0, -178.75, true},
      {"30 miles beyond the to end", 0, 179, 0, -179, 60, 0, -178.5, false},
      {"15 miles beyond the from end", 0, 179, 0, -179, 60, 0, 178.75, true},
      {"30 miles beyond the from end", 0, 179, 0, -179, 60, 0, 178.5, false},
      {"the long way's middle", 0, 179, 0, -179, 60, 0, 0, false},
      {"the long way's middle, wide", 0, 179, 0, -179, 30000, 0, 0, true},
      // The same area the other way round: the test is symmetric.
      {"westbound, on the meridian", 0, -179, 0, 179, 60, 0, 180, true},
      {"westbound, beyond the end", 0, -179, 0, 179, 60, 0, 178.75, true},
      {"westbound, the long way", 0, -179, 0, 179, 60, 0, 1, false},
      // E100 to W100: 160 degrees the short way, through 180, not through 0.
      {"through 180, its middle", 0, 100, 0, -100, 60, 0, 180, true},
      {"through 180, far side", 0, 100, 0, -100, 60, 0, 0, false},
      {"through 180, on the route", 10, 100, -10, -100, 60, 0, 180, true},
      // From and to exactly 180 degrees apart do not cross: the route runs through 0.
      {"180 apart, through 0", 0, 90, 0, -90, 60, 0, 0, true},
      {"180 apart, not through 180", 0, 90, 0, -90, 60, 0, 180, false},
      // An area that does not cross keeps longitudes that do not wrap: a station just
      // across the meridian from its end is 359.8 degrees away.
      {"short of the meridian", 0, 170, 0, 179.9, 60, 0, -179.9, false},
      {"short of the meridian, its end", 0, 170, 0, 179.9, 60, 0, 179.9, true},
      // Longitudes past 180 name no side of the meridian: as they are.
      {"past 180", 0, 999, 0, -999, 60, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.inside, IsInsideArea(Seconds(c.fromLat), Seconds(c.fromLon), Seconds(c.toLat),
                                     Seconds(c.toLon), Seconds(c.lat), Seconds(c.lon),
                                     static_cast<std::int16_t>(c.width)));
  }
}

TEST(AreaTest, TheShortWayRoundIsWithinHalfARound) {
  const struct {
    double longitude, other, difference;  // degrees
  } cases[] = {
      {-179, 179, 2},    {179, -179, -2},  {180, -180, 0},  {10, -20, 30},
      {-170, 170, 20},   {0, 180, -180},   {90, -90, 180},  {100, -100, -160},
      {541, 0, -179},    {-901, 0, 179},   {725, 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.longitude << " - " << c.other);
    EXPECT_DOUBLE_EQ(Seconds(c.difference),
                     ShortLongitudeDifference(Seconds(c.longitude), Seconds(c.other)));
  }
  EXPECT_TRUE(CrossesDateLine(Seconds(179), Seconds(-179)));
  EXPECT_TRUE(CrossesDateLine(Seconds(-0.01), Seconds(180)));
  EXPECT_FALSE(CrossesDateLine(Seconds(0), Seconds(180)));
  EXPECT_FALSE(CrossesDateLine(Seconds(-90), Seconds(90)));
  EXPECT_FALSE(CrossesDateLine(Seconds(999), Seconds(-999)));
}

TEST(AreaTest, PositionTextsAreSignedDecimalDegrees) {
  EXPECT_DOUBLE_EQ(-33.56 * 3600, PositionToSeconds("-33.56"));
  EXPECT_DOUBLE_EQ(47.28 * 3600, PositionToSeconds(" 47.28"));
  EXPECT_DOUBLE_EQ(-8.5 * 3600, PositionToSeconds("-008.50"));
  // Only the first 9 characters count.
  EXPECT_DOUBLE_EQ(12.345678 * 3600, PositionToSeconds("12.3456789999"));
}

class SelectStationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.SetStations({StationLine("06631", "LSZB", 4691, 750, 510, "BERN"),
                   StationLine("06670", "LSZH", 4748, 853, 432, "ZURICH"),
                   StationLine("06240", "EHAM", 5230, 477, -3, "AMSTERDAM")});
    // A circle of 100 miles radius around 47.00/8.00.
    f.run.state.areaFromLatitude = " 47.00";
    f.run.state.areaFromLongitude = " 008.00";
    f.run.state.areaToLatitude = " 47.00";
    f.run.state.areaToLongitude = " 008.00";
    f.run.state.areaWidthText = "200";
  }

  void ExpectCounters(int read, int written, int excluded, int duplicate) {
    EXPECT_EQ(read, f.run.counters.linesRead);
    EXPECT_EQ(written, f.run.counters.stationsWritten);
    EXPECT_EQ(excluded, f.run.counters.stationsExcluded);
    EXPECT_EQ(duplicate, f.run.counters.stationsDuplicate);
  }

  RunFixture f;
};

TEST_F(SelectStationTest, CountsEveryOutcome) {
  EXPECT_FALSE(SelectStation(f.run, "LSZ1"));  // not letters: nothing counted
  EXPECT_FALSE(SelectStation(f.run, "lszb"));
  ExpectCounters(0, 0, 0, 0);

  EXPECT_TRUE(SelectStation(f.run, "LSZBX"));  // the first four characters
  EXPECT_EQ("LSZB", f.run.report.stationCode.view());
  ExpectCounters(1, 1, 0, 0);

  EXPECT_FALSE(SelectStation(f.run, "LSZB"));  // written already
  ExpectCounters(2, 1, 1, 1);
  EXPECT_FALSE(SelectStation(f.run, "ABC"));  // too short to be found
  ExpectCounters(3, 1, 2, 1);
  EXPECT_FALSE(SelectStation(f.run, ""));  // an empty group is counted too
  ExpectCounters(4, 1, 3, 1);
  EXPECT_FALSE(SelectStation(f.run, "EHAM"));  // outside the area
  ExpectCounters(5, 1, 4, 1);
  EXPECT_FALSE(f.run.stations.station(3).written);  // so it is tested again next time
  EXPECT_FALSE(SelectStation(f.run, "EDDF"));  // not in the directory
  ExpectCounters(6, 1, 5, 1);
  EXPECT_TRUE(SelectStation(f.run, "LSZH"));
  ExpectCounters(7, 2, 5, 1);
}

TEST_F(SelectStationTest, RejectionClearsTheStationTexts) {
  f.run.report.stationName = "OLD";
  f.run.report.latitudeText = "1.00";
  EXPECT_FALSE(SelectStation(f.run, "EDDF"));
  EXPECT_EQ("", f.run.report.stationName.view());
  EXPECT_EQ("", f.run.report.latitudeText.view());
}

TEST_F(SelectStationTest, WritesSignedOutputPositionsAndWeatherLineEnds) {
  const struct {
    int latHundredths, lonHundredths;
    int latSign, lonSign;
    const char *lat, *lon, *north, *south;
  } cases[] = {
      {4728, 853, 1, 1, "47.28", "8.53", "67.28", "27.28"},
      {4728, 853, -1, 1, "-47.28", "8.53", "-67.28", "-27.28"},
      {4728, 853, 1, -1, "47.28", "-8.53", "67.28", "27.28"},
      {7500, 853, 1, 1, "75.00", "8.53", "89.99", "55.00"},  // 95 is cut at the pole
      {7000, 853, 1, 1, "70.00", "8.53", "89.99", "50.00"},  // 90 is not below 90
      // A southern station's line runs through it: 20 degrees to either side.
      {-3356, -12222, 1, 1, "-33.56", "-122.22", "-13.56", "-53.56"},
      {-7500, 1000, 1, 1, "-75.00", "10.00", "-55.00", "-89.99"},
      {-3356, 1000, -1, 1, "33.56", "10.00", "13.56", "53.56"},
      {0, 0, -1, -1, "0.00", "0.00", "-20.00", "20.00"},  // never "-0.00"
      // Below one degree either side, the longest longitude, and the cuts in the south.
      {-5, -1, 1, -1, "-0.05", "0.01", "19.95", "-20.05"},
      {9, 5, 1, 1, "0.09", "0.05", "20.09", "-19.91"},
      {6999, -17999, -1, 1, "-69.99", "-179.99", "-89.99", "-49.99"},
      {-7000, 17999, -1, -1, "70.00", "-179.99", "50.00", "89.99"},  // -90 is not above -90
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.latHundredths << " sign " << c.latSign);
    RunFixture g;
    g.SetStations({StationLine("01234", "ABCD", c.latHundredths, c.lonHundredths, 100, "X")});
    // A huge width: every station is inside; 40000 is kept to 32767, not wrapped.
    g.run.state.areaWidthText = "40000";
    g.run.state.latitudeSign = static_cast<std::int16_t>(c.latSign);
    g.run.state.longitudeSign = static_cast<std::int16_t>(c.lonSign);
    ASSERT_TRUE(SelectStation(g.run, "ABCD"));
    EXPECT_EQ(c.lat, g.run.report.latitudeText.view());
    EXPECT_EQ(c.lon, g.run.report.longitudeText.view());
    EXPECT_EQ(c.north, g.run.report.weatherNorthText.view());
    EXPECT_EQ(c.south, g.run.report.weatherSouthText.view());
  }
}

TEST_F(SelectStationTest, SouthernAreaComparesWithTheSignOnTheFraction) {
  // -33.56 lies 0.06 degrees (3.6 miles) south of -33.50: inside a circle of 4 miles
  // radius, outside one of 3.
  RunFixture g;
  g.SetStations({StationLine("94767", "YSSY", -3356, 15117, 6, "SYDNEY")});
  g.run.state.areaFromLatitude = "-33.50";
  g.run.state.areaFromLongitude = " 151.17";
  g.run.state.areaToLatitude = "-33.50";
  g.run.state.areaToLongitude = " 151.17";
  g.run.state.areaWidthText = "6";
  EXPECT_FALSE(SelectStation(g.run, "YSSY"));
  g.run.state.areaWidthText = "8";
  EXPECT_TRUE(SelectStation(g.run, "YSSY"));
}


// The area is read from its texts once and kept while they stay the same; a change of
// any one of them must be seen at the next report, in the same run or in another.
TEST_F(SelectStationTest, AChangeOfAnyAreaTextIsSeenAtTheNextReport) {
  RunFixture other;
  other.SetStations({StationLine("06240", "EHAM", 5230, 477, -3, "AMSTERDAM")});
  other.run.state.areaFromLatitude = " 52.30";
  other.run.state.areaFromLongitude = " 004.77";
  other.run.state.areaToLatitude = " 52.30";
  other.run.state.areaToLongitude = " 004.77";
  other.run.state.areaWidthText = "10";

  RunState& s = f.run.state;
  Text<9>* const texts[] = {&s.areaFromLatitude, &s.areaFromLongitude, &s.areaToLatitude,
                            &s.areaToLongitude};
  for (Text<9>* text : texts) {
    SCOPED_TRACE(text->str());
    // Bern (46.91/7.50) lies 33 miles from 47.00/8.00: outside a circle of 30 miles.
    s.areaWidthText = "60";
    EXPECT_FALSE(SelectStation(f.run, "LSZB"));
    // Moving one end of the area towards Bern puts it inside.
    const Text<9> kept = *text;
    *text = text == texts[0] || text == texts[2] ? " 46.80" : " 007.50";
    EXPECT_TRUE(SelectStation(f.run, "LSZB"));
    // Another run with its own area in between, and this one's answer stays its own.
    EXPECT_TRUE(SelectStation(other.run, "EHAM"));
    other.run.stations.ClearWritten();
    f.run.stations.ClearWritten();
    EXPECT_TRUE(SelectStation(f.run, "LSZB"));
    f.run.stations.ClearWritten();
    *text = kept;
  }
}

// TwoDecimals writes what printf's "%.2f" writes, halves on exact binary values rounded
// to even, for positions and far beyond them.
TEST(TwoDecimalsTest, WritesWhatPrintfWrites) {
  std::vector<double> values = {0.005,  0.015, 0.025,    0.125,  0.375,   2.675, 1.005,
                                -0.001, -0.005, -0.125,  89.99,  -89.99,  1e15,  -1e15,
                                4503599627370495.5, 4503599627370496.0, 1e300, -1e300,
                                5e-324, -5e-324, 1e-3,   69.995, -20.005, 180.0};
  for (int h = -36000; h <= 36000; h += 7) values.push_back(h / 100.0);
  for (int k = -200000; k <= 200000; k += 13) values.push_back(k * 0.005);
  for (double v = 1e-6; v < 1e18; v *= 1.37) {
    values.push_back(v);
    values.push_back(-v);
  }
  for (double v : values) {
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.2f", v);
    ASSERT_EQ(std::string(printed), TwoDecimals(v).view()) << std::hexfloat << v;
  }
  EXPECT_EQ("0.00", TwoDecimals(-0.0).view());
  // What does not fit 64 bytes of printf is cut there.
  EXPECT_EQ(63u, TwoDecimals(1e300).size());
}

}  // namespace
}  // namespace nubis
