// The weather in force along real routes: the corpus's reports through the decoder and
// the writer, the adventure run by the checker as the simulator runs it, one pass of
// the main loop every quarter of a nautical mile.

#include "tests/support/WeatherInForce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "adventure/AdventureFrame.h"
#include "decode/ReportDecoder.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TempDir.h"

namespace nubis::testing {
namespace {

// ---------------------------------------------------------------------------------------
// The checker itself, on adventures small enough to follow by hand.

std::string Adventure(const std::vector<std::string>& main) {
  std::string text = "START_NUBIS:\r\n  WMO     = 0\r\n  vADlast = 50\r\n  NORTH_LATITUDE\r\n"
                     "  EAST_LONGITUDE\r\n;\r\nNUBIS_MAIN:\r\n";
  for (const std::string& line : main) text += line + "\r\n";
  text += "  WAIT 5\r\nGOTO NUBIS_MAIN\r\nHauweg:\r\n  CLOUDS 3, DELETE\r\n"
          "  CLOUDS 2, DELETE\r\n  CLOUDS 1, DELETE\r\nRETURN\r\n";
  return text;
}

std::vector<std::string> Block(const std::string& wmo, const std::string& code,
                               const std::string& position,
                               const std::vector<std::string>& weather) {
  std::vector<std::string> lines = {
      "  vAD = Air_DISTANCE (" + position + ")",
      "  IF vAD < vADlast AND WMO != " + wmo + " THEN",
      "         WMO     = " + wmo + "      ; Set WMO-Id when entering " + code + "-area",
      "         vADlast = vAD        ; Save current Air-Distance"};
  for (const std::string& w : weather) lines.push_back("         " + w);
  lines.insert(lines.end(), {"  ELSEIF WMO = " + wmo + " THEN", "         vADlast = vAD",
                             "         ENDIF"});
  return lines;
}

const std::string kLayer = ",  900, 1500,      Cumulus, Scattered3, 50,  0, 1";

// Two stations one degree of latitude (60 NM) apart on a meridian; the aircraft flies
// from the first to the second.
struct TwoStations {
  std::vector<std::string> first;
  std::vector<std::string> second;
  int foreignAtEnd;  // the slot, 1..3, holding the first station's layer at the end; 0: none
};

TEST(WeatherInForceChecker, TellsWhoSetTheCloudsInForce) {
  const std::vector<std::string> twoLayers = {"CLOUDS 1" + kLayer, "CLOUDS 2" + kLayer};
  const TwoStations cases[] = {
      // One layer after two: the second station's sky keeps the first one's layer 2.
      {twoLayers, {"CLOUDS 1" + kLayer}, 2},
      {twoLayers, {"GOSUB HAUWEG", "CLOUDS 1" + kLayer}, 0},
      {twoLayers, {"GOSUB HAUWEG"}, 0},
      {twoLayers, {"CLOUDS 2, DELETE", "CLOUDS 1" + kLayer}, 0},
      {{"CLOUDS 3" + kLayer}, {"CLOUDS 1" + kLayer, "CLOUDS 2" + kLayer}, 3},
      {twoLayers, {"CLOUDS 1" + kLayer, "CLOUDS 2" + kLayer, "CLOUDS 3" + kLayer}, 0},
  };
  for (const TwoStations& c : cases) {
    std::vector<std::string> main = Block("01001", "AAAA", "10.00, 20.00", c.first);
    const std::vector<std::string> second = Block("01002", "BBBB", "11.00, 20.00", c.second);
    main.insert(main.end(), second.begin(), second.end());
    const std::string source = Adventure(main);
    SCOPED_TRACE(source);
    WeatherInForce w(source);
    ASSERT_EQ("", w.problem());
    ASSERT_EQ(2u, w.blocks().size());
    EXPECT_EQ("AAAA", w.blocks()[0].code);
    EXPECT_EQ(-1, w.stationInForce());
    w.Pass(10.1, 20.0);
    EXPECT_EQ(0, w.stationInForce());
    w.Pass(10.9, 20.0);
    EXPECT_EQ(1, w.stationInForce());
    for (int slot = 1; slot <= 3; ++slot) {
      const int setter = w.clouds()[static_cast<std::size_t>(slot - 1)].block;
      EXPECT_EQ(slot == c.foreignAtEnd, setter == 0) << "slot " << slot;
    }
  }
}

// The switch follows the adventure's own test: nearer than the distance of the station
// in force, and only within 50 miles at first.
TEST(WeatherInForceChecker, SwitchesAsTheBlocksTestSays) {
  std::vector<std::string> main = Block("01001", "AAAA", "10.00, 20.00", {"VISIBILITY 1.00"});
  const std::vector<std::string> second =
      Block("01002", "BBBB", "12.00, 20.00", {"VISIBILITY 2.00"});
  main.insert(main.end(), second.begin(), second.end());
  WeatherInForce w(Adventure(main));
  ASSERT_EQ("", w.problem());
  const struct {
    double latitude;
    int inForce;
  } passes[] = {
      {8.0, -1},   // 120 NM from the nearest: nothing yet
      {9.5, 0},    // 30 NM from AAAA
      {10.9, 0},   // still nearer AAAA (54 NM) than BBBB (66 NM)
      {11.1, 1},   // nearer BBBB
      {10.95, 1},  // BBBB's distance is confirmed first: AAAA, nearer by 6 NM,
      {10.95, 0},  // waits for the next pass, as the blocks run in order
  };
  for (const auto& p : passes) {
    SCOPED_TRACE(p.latitude);
    w.Pass(p.latitude, 20.0);
    EXPECT_EQ(p.inForce, w.stationInForce());
    if (p.inForce >= 0) {
      EXPECT_EQ(p.inForce, w.visibility().block);
    }
  }
}

TEST(WeatherInForceChecker, ReadsTheHemispheresOfTheHeader) {
  std::string source = Adventure(Block("01001", "AAAA", "33.95, 151.18", {}));
  source.replace(source.find("NORTH_LATITUDE"), 14, "SOUTH_LATITUDE");
  WeatherInForce w(source);
  ASSERT_EQ("", w.problem());
  EXPECT_DOUBLE_EQ(-33.95, w.blocks()[0].latitude);
  w.Pass(33.95, 151.18);  // the same figures in the north: far away
  EXPECT_EQ(-1, w.stationInForce());
  w.Pass(-33.9, 151.18);
  EXPECT_EQ(0, w.stationInForce());
}

TEST(WeatherInForceChecker, MeasuresOnTheGlobe) {
  EXPECT_NEAR(60.0, NauticalMiles(10, 20, 11, 20), 0.05);
  EXPECT_NEAR(60.0, NauticalMiles(0, 179.5, 0, -179.5), 0.05);  // across the 180th meridian
  double lat = 0;
  double lon = 0;
  PointOnRoute(0, 179.5, 0, -179.5, 0.5, lat, lon);
  EXPECT_NEAR(0, lat, 1e-9);
  EXPECT_NEAR(180, std::fabs(lon), 1e-9);
}

// ---------------------------------------------------------------------------------------
// Real routes over the corpus.

// The station lists that ship with the program: code -> ICAO.DAT line.
std::map<std::string, std::string> ShippedStations() {
  std::map<std::string, std::string> lines;
  for (const auto& entry : std::filesystem::directory_iterator(NUBIS_STATIONS_DIR)) {
    std::ifstream in(entry.path(), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() >= 10) lines[line.substr(6, 4)] = line;
    }
  }
  return lines;
}

std::vector<std::string> CorpusReports() {
  std::ifstream in(NUBIS_CORPUS_FILE);
  std::vector<std::string> reports;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) reports.push_back(line);
  }
  return reports;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string FirstFourLetterGroup(const std::string& report) {
  for (const std::string& w : Words(report)) {
    if (w.size() == 4) return w;
  }
  return "";
}

bool Digits(const std::string& s, std::size_t from, std::size_t count) {
  if (s.size() < from + count) return false;
  for (std::size_t i = from; i < from + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// The report's ceiling as the pilot reads it: the lowest broken or overcast layer of the
// body (BKN030, OVC008CB), or a vertical visibility; heights in hundreds of feet. False
// when the report has none, or a CAVOK.
bool ReportCeiling(const std::string& report, bool& vertical, int& hundredsOfFeet) {
  bool found = false;
  bool pastPressure = false;
  for (const std::string& w : Words(report)) {
    if (w == "RMK" || w == "TEMPO" || w == "BECMG" || w.starts_with("NOSIG") ||
        w.starts_with("PROB") || w == "INTER") {
      break;
    }
    if (w == "CAVOK") return false;
    // Past the pressure group come only the trends and remarks, in whatever words
    // (FM1130 in Australia).
    if (pastPressure) break;
    pastPressure = (w.size() == 5 && (w[0] == 'Q' || w[0] == 'A') && Digits(w, 1, 4));
    const bool layer = (w.starts_with("BKN") || w.starts_with("OVC")) && Digits(w, 3, 3);
    const bool vv = w.starts_with("VV") && w.size() == 5 && Digits(w, 2, 3);
    if (!layer && !vv) continue;
    const int height = std::stoi(w.substr(vv ? 2 : 3, 3));
    if (!found || height < hundredsOfFeet) {
      hundredsOfFeet = height;
      vertical = vv;
    }
    found = true;
  }
  return found;
}

struct Route {
  const char* name;
  const char* from;  // station codes
  const char* to;
  int width;  // nautical miles
  bool south;
  bool west;
  int leastStationsInForce;
};

struct Flown {
  std::string adventure;
  std::map<std::string, std::string> reports;  // code -> the report written
  std::map<std::string, int> elevations;
  std::set<std::string> corpusStations;  // the directory of the run
};

double Degrees(const std::string& line, std::size_t from, std::size_t count) {
  return std::stoi(line.substr(from, count)) / 100.0;
}

std::string AreaText(double degrees) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%.2f", degrees < 0 ? "-" : " ", std::fabs(degrees));
  return text;
}

// Every corpus report through one run of the route's area; the first report of each
// station is the one written.
Flown FlyRoute(const Route& route, const std::map<std::string, std::string>& shipped,
               const std::vector<std::string>& corpus) {
  std::set<std::string> codes;
  for (const std::string& r : corpus) {
    const std::string code = FirstFourLetterGroup(r);
    if (shipped.count(code) && codes.size() < 2000) codes.insert(code);
  }
  std::vector<std::string> lines;
  for (const std::string& c : codes) lines.push_back(shipped.at(c));
  std::vector<std::string_view> views(lines.begin(), lines.end());

  RunFixture f;
  f.stations.LoadLines(views);
  Flown flown;
  flown.corpusStations = codes;
  const std::string& from = shipped.at(route.from);
  const std::string& to = shipped.at(route.to);
  f.run.state.areaFromLatitude = AreaText(Degrees(from, 11, 6));
  f.run.state.areaFromLongitude = AreaText(Degrees(from, 17, 7));
  f.run.state.areaToLatitude = AreaText(Degrees(to, 11, 6));
  f.run.state.areaToLongitude = AreaText(Degrees(to, 17, 7));
  f.run.state.areaWidthText = std::to_string(route.width);
  f.run.state.latitudeSign = route.south ? -1 : 1;
  f.run.state.longitudeSign = route.west ? -1 : 1;
  f.run.state.standaloneRun = true;
  f.run.state.bulletinTime = "01/0000";
  TempDir dir;
  EXPECT_EQ(0, f.run.adventureFile.Create(dir.Dos("NUBIS00.TXT")));
  for (const std::string& report : corpus) {
    const int written = f.run.counters.stationsWritten;
    DecodeReport(f.run, Str(report));
    if (f.run.counters.stationsWritten > written) {
      const std::string code(f.run.report.stationCode.view());
      flown.reports[code] = report;
      flown.elevations[code] = std::stoi(shipped.at(code).substr(24, 5));
    }
    f.run.report.listingLine.clear();
  }
  WriteAdventureClosing(f.run);
  EXPECT_EQ(0, f.run.adventureFile.Close());
  flown.adventure = dir.ReadFile("NUBIS00.TXT");
  return flown;
}

double ShortWay(double degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}

// The distance of a position from the line between two others in the plane of
// latitude and longitude, one nautical mile a minute of either.
double PlaneMilesFromSegment(double lat, double lon, double fromLat, double fromLon,
                             double toLat, double toLon) {
  const double bx = ShortWay(toLon - fromLon);
  const double by = toLat - fromLat;
  const double px = ShortWay(lon - fromLon);
  const double py = lat - fromLat;
  const double squared = bx * bx + by * by;
  double t = squared > 0 ? (px * bx + py * by) / squared : 0;
  t = std::fmax(0.0, std::fmin(1.0, t));
  return std::hypot(px - t * bx, py - t * by) * 60;
}

constexpr double kStep = 0.25;        // nautical miles between passes of the main loop
constexpr int kPassesPerCheck = 20;   // the station in force is checked every 5 NM
constexpr double kFirstSwitch = 50;   // the start value of vADlast
// The distances the blocks compare are those of this pass and the one before: the
// station in force may lag the nearest by what the aircraft flew in between.
constexpr double kLag = 2 * kStep;

// The direction of layer 2 or 3 as a turn from the surface direction.
int Turned(int direction, int turn) {
  int t = direction + turn;
  if (t > 360) t -= 360;
  if (t <= 0) t += 360;
  return t;
}

const Route kRoutes[] = {
    {"North America, New York to Chicago", "KJFK", "KORD", 100, false, true, 8},
    {"Europe, London to Zurich", "EGLL", "LSZH", 100, false, false, 6},
    {"south of the equator, Brisbane to Sydney", "YBBN", "YSSY", 250, true, false, 3},
    {"south and west, Mendoza to Montevideo", "SAME", "SUMU", 250, true, true, 3},
    {"across the 180th meridian, Nadi to Apia", "NFFN", "NSFA", 150, true, false, 3},
};

TEST(WeatherInForce, RealRoutesFlyTheWeatherOfTheNearestStation) {
  const std::map<std::string, std::string> shipped = ShippedStations();
  const std::vector<std::string> corpus = CorpusReports();
  ASSERT_GT(shipped.size(), 2000u);
  ASSERT_GT(corpus.size(), 2000u);
  for (const Route& route : kRoutes) {
    SCOPED_TRACE(route.name);
    const Flown flown = FlyRoute(route, shipped, corpus);
    WeatherInForce w(flown.adventure);
    ASSERT_EQ("", w.problem());
    const std::vector<AdventureBlock>& blocks = w.blocks();
    ASSERT_GE(blocks.size(), static_cast<std::size_t>(route.leastStationsInForce));

    const std::string& from = shipped.at(route.from);
    const std::string& to = shipped.at(route.to);
    const double fromLat = Degrees(from, 11, 6);
    const double fromLon = Degrees(from, 17, 7);
    const double toLat = Degrees(to, 11, 6);
    const double toLon = Degrees(to, 17, 7);
    const double length = NauticalMiles(fromLat, fromLon, toLat, toLon);
    const int passes = static_cast<int>(std::ceil(length / kStep));
    std::set<int> inForceSeen;
    int foreignClouds = 0;
    int wrongStation = 0;
    for (int p = 0; p <= passes; ++p) {
      double lat = 0;
      double lon = 0;
      PointOnRoute(fromLat, fromLon, toLat, toLon, static_cast<double>(p) / passes, lat, lon);
      w.Pass(lat, lon);
      const int inForce = w.stationInForce();
      inForceSeen.insert(inForce);
      for (std::size_t slot = 0; slot < 3; ++slot) {
        const ValueInForce& cloud = w.clouds()[slot];
        if (cloud.block >= 0 && cloud.block != inForce && foreignClouds++ < 5) {
          ADD_FAILURE() << "at " << p * kStep << " NM: cloud layer " << slot + 1 << " of "
                        << blocks[static_cast<std::size_t>(cloud.block)].code << " under "
                        << (inForce >= 0 ? blocks[static_cast<std::size_t>(inForce)].code
                                         : std::string("no station"))
                        << ": " << cloud.statement;
        }
      }
      if (p % kPassesPerCheck != 0) continue;
      std::size_t nearest = 0;
      for (std::size_t b = 1; b < blocks.size(); ++b) {
        if (NauticalMiles(lat, lon, blocks[b].latitude, blocks[b].longitude) <
            NauticalMiles(lat, lon, blocks[nearest].latitude, blocks[nearest].longitude)) {
          nearest = b;
        }
      }
      const double nearestMiles =
          NauticalMiles(lat, lon, blocks[nearest].latitude, blocks[nearest].longitude);
      const double inForceMiles =
          inForce < 0 ? kFirstSwitch
                      : NauticalMiles(lat, lon, blocks[static_cast<std::size_t>(inForce)].latitude,
                                      blocks[static_cast<std::size_t>(inForce)].longitude);
      if (inForceMiles > nearestMiles + kLag && wrongStation++ < 5) {
        ADD_FAILURE() << "at " << p * kStep << " NM: "
                      << (inForce >= 0 ? blocks[static_cast<std::size_t>(inForce)].code
                                       : std::string("no station"))
                      << " in force at " << inForceMiles << " NM, " << blocks[nearest].code
                      << " is " << nearestMiles << " NM away";
      }
    }
    // The area is the route's: the stations close to it are written, none far from it
    // (an area across the 180th meridian measured the long way round kept neither).
    // Measured as the area is, in degrees of latitude and longitude alike, 60 NM each,
    // longitudes the short way round.
    for (const auto& [code, line] : shipped) {
      if (!flown.corpusStations.count(code)) continue;
      const double closest = PlaneMilesFromSegment(Degrees(line, 11, 6), Degrees(line, 17, 7),
                                                   fromLat, fromLon, toLat, toLon);
      const bool written = flown.reports.count(code) != 0;
      if (closest < route.width / 4.0) {
        EXPECT_TRUE(written) << code << " is " << closest << " NM from the route";
      }
      if (closest > 2.0 * route.width) {
        EXPECT_FALSE(written) << code << " is " << closest << " NM from the route";
      }
    }

    EXPECT_EQ(0, foreignClouds);
    EXPECT_EQ(0, wrongStation);
    inForceSeen.erase(-1);
    EXPECT_GE(inForceSeen.size(), static_cast<std::size_t>(route.leastStationsInForce));

    for (const AdventureBlock& block : blocks) {
      SCOPED_TRACE(block.code + ": " + flown.reports.at(block.code));
      // The ceiling of the report is among the layers the block writes.
      bool vertical = false;
      int height = 0;
      if (ReportCeiling(flown.reports.at(block.code), vertical, height)) {
        const int elevation = flown.elevations.at(block.code);
        bool written = false;
        for (const std::string& s : block.statements) {
          if (!s.starts_with("CLOUDS ") || s.ends_with("DELETE")) continue;
          const int base = std::stoi(s.substr(9, 5));
          const int top = std::stoi(s.substr(15, 5));
          const bool dense = s.find("Broken") != std::string::npos ||
                             s.find("Overcast") != std::string::npos ||
                             s.find("Dense") != std::string::npos;
          if (dense && (vertical ? base == elevation && top == elevation + height * 30
                                 : base == elevation + height * 30)) {
            written = true;
          }
        }
        EXPECT_TRUE(written) << "no layer at the ceiling";
      }
      // Layers 2 and 3 back south of the equator, veer north of it.
      std::vector<int> directions;
      for (const std::string& s : block.statements) {
        if (!s.starts_with("WINDS ")) continue;
        const std::size_t at = s.find("steady,") != std::string::npos ? s.find("steady,") + 7
                                                                     : s.find("gusty ,") + 7;
        const std::string direction = s.substr(at, 3);
        directions.push_back(Digits(direction, 0, 3) ? std::stoi(direction) : -1);
      }
      if (directions.size() == 3 && directions[0] >= 0) {
        const int turn = block.latitude < 0 ? -10 : 10;
        EXPECT_EQ(Turned(directions[0], turn), directions[1]);
        EXPECT_EQ(Turned(directions[0], 2 * turn), directions[2]);
      }
    }
  }
}

}  // namespace
}  // namespace nubis::testing
