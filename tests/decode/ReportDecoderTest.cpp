#include "decode/ReportDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/RunFixture.h"
#include "tests/support/StatementForm.h"
#include "tests/support/TempDir.h"

namespace nubis {
namespace {

using testing::RunFixture;
using testing::StationLine;

// A run whose adventure file is open in a scratch directory, with LSZB inside a large
// area and EDDF far outside it.
class DecodeReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.SetStations({StationLine("06631", "LSZB", 4691, 750, 510, "BERN"),
                   StationLine("10637", "EDDF", 5003, 857, 111, "FRANKFURT")});
    f.run.state.areaFromLatitude = " 46.91";
    f.run.state.areaFromLongitude = " 7.50";
    f.run.state.areaToLatitude = " 46.91";
    f.run.state.areaToLongitude = " 7.50";
    f.run.state.areaWidthText = "100";
    ASSERT_EQ(0, f.run.adventureFile.Create(dir.Dos("NUBIS00.TXT")));
  }

  std::string Adventure() {
    EXPECT_EQ(0, f.run.adventureFile.Close());
    return dir.ReadFile("NUBIS00.TXT");
  }

  testing::TempDir dir;
  RunFixture f;
};

const std::string kBern = "LSZB/BERN           ";

TEST(DecodeReport, ClassifiesGroupsInTheirOrder) {
  const struct {
    const char* line;
    std::string listing;  // empty: no listing line
  } cases[] = {
      {"LSZB 121220Z 24008KT 200V270 9999 FEW030 18/09 Q1015 NOSIG",
       kBern + " 24008KT 200V270 9999 18/09 Q1015 FEW030"},
      {"LSZB NIL", ""},
      {"LSZB 121220Z NIL", ""},  // a missing report, after the time as well
      {"METAR LSZB 121220Z 24008KT", kBern + " 24008KT"},
      {"ABCDEF LSZBX", kBern},  // no 4-character group: the last one is the station
      {"ABCDEF LSZBX 121220Z 24008KT", ""},  // ... here 24008KT, not letters
      {"LSZB 121220Z", kBern},
      {"LSZB 121220Z 9999 FEW030", kBern + " 9999 FEW030"},  // no wind, 9999 is visibility
      {"LSZB 121220Z AUTO 24008KT 9999", kBern + " 24008KT 9999"},  // AUTO is passed over
      {"LSZB 1220 24008KT", kBern + " 24008KT"},        // a whole number is the time
      {"LSZB 12/20 24008KT", kBern + " 12/20 24008KT"},  // no time: 12/20 is a temperature
      {"LSZB 1220Z 24008KT 9999 Q1013 A2992 18/09", kBern + " 24008KT 9999 Q1013"},
      // 1500 reads as no pressure, a second 9999 neither.
      {"LSZB 1220Z 24008KT 9999 1500 Q1013", kBern + " 24008KT 9999 Q1013"},
      {"LSZB 1220Z 24008KT 9999 9999 1013", kBern + " 24008KT 9999"},  // before a temperature
      {"LSZB 1220Z 24008KT 9999 18/09 1013", kBern + " 24008KT 9999 18/09 1013"},
      {"LSZB 1220Z 24008KT 9999 18/09 1013 Q1015", kBern + " 24008KT 9999 18/09 Q1015"},
      {"LSZB 1220Z 24008KT 9999 BECMG 3000 Q1015", kBern + " 24008KT 9999"},
      {"LSZB 1220Z 24008KT 9999 M05/M10 12/08", kBern + " 24008KT 9999 M05/M10 12/08"},
      {"LSZB 1220Z 24008KT 9999 05/M10", kBern + " 24008KT 9999 05/M10"},
      {"LSZB 1220Z 24008KT 9999 TEMPO 3000", kBern + " 24008KT 9999"},
      {"LSZB 1220Z 24008KT 9999 PROB30 3000", kBern + " 24008KT 9999"},
      {"LSZB 1220Z 24008KT 9999 NOSIGN 3000", kBern + " 24008KT 9999"},
      {"LSZB 1220Z 24008KT 9999 GRADU 3000", kBern + " 24008KT 9999"},
      {"LSZB 1220Z 24008KT RMK 9999", kBern + " 24008KT"},  // remarks end the report
      {"LSZB 1220Z 24008KT ABCDEFGHIJKLMNOPQRSTUVWXYZ 12ABCDEFGHIJKLMNOPQRSTUVWX",
       kBern + " 24008KT 12ABCDEFGHIJKLMNOPQR"},  // groups are cut to 20 characters
      // A line ending in a blank counts one group more: the last pass looks at the
      // first 20 characters of the whole line, which are of no group's form.
      {"12345 LSZB 1220Z 24008KT ", kBern + " 24008KT"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    RunFixture g;
    g.stations.LoadLines({StationLine("06631", "LSZB", 4691, 750, 510, "BERN")});
    g.run.state.areaWidthText = "32767";
    testing::TempDir scratch;
    ASSERT_EQ(0, g.run.adventureFile.Create(scratch.Dos("NUBIS00.TXT")));
    DecodeReport(g.run, c.line);
    EXPECT_EQ(c.listing, g.run.report.listingLine.view());
    EXPECT_EQ(0, g.run.adventureFile.Close());
  }
}

TEST_F(DecodeReportTest, DecodesOnlyTheFirstGroupOfEachKind) {
  DecodeReport(f.run, "LSZB 121220Z 24008KT 9999 3000 BKN020 18/09 12/08 Q1015 Q0999");
  const DecodedReport& r = f.run.report;
  EXPECT_EQ(8, r.windSpeed);
  EXPECT_EQ("6.2", r.visibilityText.view());
  EXPECT_EQ("29.97", r.pressureText.view());  // Q1015; the second Q group ends the report
  EXPECT_EQ("18", r.temperatureText.view());
  EXPECT_EQ(kBern + " 24008KT 9999 18/09 12/08 Q1015 BKN020", r.listingLine.view());
}

TEST_F(DecodeReportTest, VariableSectorAfterTheWindSetsTheDirectionText) {
  DecodeReport(f.run, "LSZB 121220Z 24008KT 240V300 9999");
  EXPECT_EQ("INT(RANDOM*61)+240", f.run.report.windDirectionText.view());
  EXPECT_EQ(240, f.run.report.windDirection);
  // Elsewhere in the report such a group has no effect.
  f.stations.ClearWritten();
  DecodeReport(f.run, "LSZB 121220Z 24008KT 9999 240V300");
  EXPECT_EQ("240", f.run.report.windDirectionText.view());
  EXPECT_EQ(kBern + " 24008KT 9999", f.run.report.listingLine.view());
}

TEST_F(DecodeReportTest, ResetsThePerReportStateAfterEachReport) {
  DecodeReport(f.run, "LSZB 121220Z 24008KT 9999 BKN020 18/09 Q1015");
  const DecodedReport& r = f.run.report;
  EXPECT_FALSE(r.windFound);
  EXPECT_FALSE(r.visibilityFound);
  EXPECT_FALSE(r.temperatureFound);
  EXPECT_FALSE(r.pressureFound);
  EXPECT_EQ(0, r.cloudLayerCount);
  for (const CloudLayer& c : r.cloudLayers) {
    EXPECT_TRUE(c.code.empty());
    EXPECT_TRUE(c.name.empty());
    EXPECT_EQ(0, c.base);
    EXPECT_EQ(0, c.top);
    EXPECT_EQ(0, c.coverage);
  }
  EXPECT_EQ("BKN020", r.cloudLayers[0].groupText.view());  // left as it was
  // The decoded values stay until a decoder writes them again.
  EXPECT_EQ("29.97", r.pressureText.view());
}

TEST_F(DecodeReportTest, WritesTheHeaderBeforeTheFirstSelectedStationOnly) {
  DecodeReport(f.run, "EDDF 121220Z 24008KT");  // outside: no header yet
  EXPECT_FALSE(f.run.state.adventureHeaderWritten);
  DecodeReport(f.run, "LSZB 121220Z 24008KT");
  EXPECT_TRUE(f.run.state.adventureHeaderWritten);
  f.stations.ClearWritten();
  DecodeReport(f.run, "LSZB 121250Z 25010KT");
  const std::string text = Adventure();
  EXPECT_EQ(text.find("NUBIS_MAIN:"), text.rfind("NUBIS_MAIN:"));
  EXPECT_LT(text.find("NUBIS_MAIN:"), text.find("Air_DISTANCE"));
  EXPECT_NE(text.find("Air_DISTANCE"), text.rfind("Air_DISTANCE"));  // two blocks
}

// One report through the decoder at a station of 100 m in the north, in an area that
// holds it; the adventure's lines without CR LF.
struct Decoded {
  std::string listing;
  std::string text;
  std::vector<std::string> lines;
  bool written = false;
};

Decoded DecodeAlone(const std::string& report, int elevation = 100) {
  std::string code;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = std::min(report.find(' ', at), report.size());
    if (end - at == 4) {
      code = report.substr(at, 4);
      break;
    }
    at = end + 1;
  }
  RunFixture g;
  const std::string station = StationLine("01234", code, 4700, 800, elevation, "STATION");
  g.stations.LoadLines({station});
  g.run.state.areaWidthText = "32767";
  testing::TempDir scratch;
  EXPECT_EQ(0, g.run.adventureFile.Create(scratch.Dos("NUBIS00.TXT")));
  DecodeReport(g.run, report);
  EXPECT_EQ(0, g.run.adventureFile.Close());
  Decoded d;
  d.listing = std::string(g.run.report.listingLine.view());
  d.text = scratch.ReadFile("NUBIS00.TXT");
  d.lines = testing::CrLfLines(d.text);
  d.written = g.run.counters.stationsWritten == 1;
  return d;
}

bool HasLine(const Decoded& d, std::string_view line) {
  return std::find(d.lines.begin(), d.lines.end(), line) != d.lines.end();
}

bool HasStatement(const Decoded& d, std::string_view keyword) {
  return std::any_of(d.lines.begin(), d.lines.end(), [&](const std::string& l) {
    return l.starts_with("         " + std::string(keyword));
  });
}

// The forms of today's reports, in real reports: what is listed, and the statements the
// simulator gets (whole lines; "-WORD" for a statement that must not be there).
TEST(DecodeReport, ReadsTheFormsOfTodaysReports) {
  const std::string kStation = "/STATION        ";
  const struct {
    const char* report;
    const char* listing;  // after the station code and name
    std::vector<std::string> lines;
  } cases[] = {
      // Modifiers before and after the time are passed over and not listed.
      {"METAR EGLC 280750Z AUTO 07008KT 9999 NCD M04/M07 Q1018 R/SNOCLO",
       " 07008KT 9999 M04/M07 Q1018",
       {"         WINDS 1,     0,  850,steady,070,08,  0", "         GOSUB HAUWEG",
        "         VISIBILITY 6.2", "         TEMPERATURE 1,   100, -04, 0",
        "         BARO_PRESSURE 30.06, 0"}},
      {"METAR KTPA 102242Z COR 08004KT 10SM TS OVC026CB 28/22 A2998 RMK AO2 LTG DSNT NE-SE",
       " 08004KT 10SM 28/22 A2998 OVC026CB",
       {"         WINDS 1,     0,  850,steady,080,04,  0", "         VISIBILITY 10.00",
        "         BARO_PRESSURE 29.98, 0"}},
      {"EFKS 221150Z AUTO 23010KT 190V260 8000 DZ OVC005 05/04 Q0994",
       " 23010KT 190V260 8000 05/04 Q0994 OVC005",
       {"         WINDS 1,     0,  850,steady,INT(RANDOM*71)+190,10,  0",
        "         VISIBILITY 4.97", "         TEMPERATURE 1,   100,  05, 0",
        "         BARO_PRESSURE 29.35, 0"}},
      {"METAR LSZB CCA 121220Z 24008KT 9999 FEW030 18/09 Q1015", " 24008KT 9999 18/09 Q1015 FEW030",
       {"         WINDS 1,     0,  850,steady,240,08,  0"}},
      // Statute miles, whole and in fractions, also over two groups.
      {"METAR KLGA 111951Z 04004KT 2 1/2SM HZ BKN008 OVC015 23/21 A3012 RMK AO2 SFC VIS 4",
       " 04004KT 2 1/2SM 23/21 A3012 BKN008 OVC015",
       {"         VISIBILITY 2.50", "         BARO_PRESSURE 30.12, 0"}},
      {"METAR KRSP 211554Z AUTO 19010G14KT M1/4SM FG VV001 17/17 A3020 RMK AO2 SLP225",
       " 19010G14KT M1/4SM 17/17 A3020 VV001",
       {"         WINDS 1,     0,  850,gusty ,190,10, 73", "         VISIBILITY 0.25",
        "         CLOUDS 1,  100,  130,      Stratus,   Overcast,  0,  0, 1"}},
      // Metres a second converted, three-digit speeds and gusts read whole.
      {"METAR UKLI 101730Z 28003MPS 230V310 9999 FEW025CB BKN046 15/13 Q1020 TEMPO VRB10G15MPS",
       " 28003MPS 230V310 9999 15/13 Q1020 FEW025TCU BKN046",  // no room for the CB
       {"         WINDS 1,     0,  850,steady,INT(RANDOM*81)+230,06,  0",
        "         WINDS 2,   850, 2600,steady,290,07,  0"}},
      {"METAR UUEE 221200Z 27008G13MPS 9999 BKN020 M02/M05 Q1012 NOSIG",
       " 27008G13MPS 9999 M02/M05 Q1012 BKN020",
       {"         WINDS 1,     0,  850,gusty ,270,16, 92"}},
      {"METAR KPHL 040256Z AUTO 170100G135KT 130V210 1/2SM FC +TS BKN050 M26/ A2991 RMK A02",
       " 170100G135KT 130V210 1/2SM M26/ A2991 BKN050",
       {"         WINDS 1,     0,  850,gusty ,INT(RANDOM*81)+130,100, 66",
        "         WINDS 3,  2600, 8600,gusty ,190,130, 66", "         VISIBILITY 0.50"}},
      // Calm: three layers at 00, so that the wind before does not stay.
      {"KSEE 181947Z 000000KT 10SM SKC 22/10 A2999", " 000000KT 10SM 22/10 A2999 SKC",
       {"         WINDS 1,     0,  850,steady,000,00,  0",
        "         WINDS 2,   850, 2600,steady,010,00,  0",
        "         WINDS 3,  2600, 8600,steady,020,00,  0"}},
      // Kilometres, and P with metres (6000 m or more), as metres.
      {"NFNM 082000Z 15005KT 40KM FEW028 25/21 Q1014", " 15005KT 40KM 25/21 Q1014 FEW028",
       {"         VISIBILITY 24.86", "         BARO_PRESSURE 29.94, 0"}},
      {"KPHX 281156Z 12004KT 16KM CLR 15/05 A2996", " 12004KT 16KM 15/05 A2996 CLR",
       {"         VISIBILITY 9.94"}},
      {"ITAT 110000Z 34003MPS P5000 OVC100 21/10 Q1008 NOSIG", " 34003MPS P5000 21/10 Q1008 OVC100",
       {"         VISIBILITY 3.11"}},
      {"UMKK 171200Z 12008G13MPS P6000 OVC011 M05/M08 Q1026 NOSIG",
       " 12008G13MPS P6000 M05/M08 Q1026 OVC011", {"         VISIBILITY 3.73"}},
      // A bare four-digit pressure: only after the temperature, and only in a report
      // without a pressure group of its own.
      {"YMCB 031200Z 10016KT 9999 BKN018 2725 Q1012", " 10016KT 9999 Q1012 BKN018",
       {"         BARO_PRESSURE 29.88, 0"}},
      {"FNBC 031400Z 24007KT 8000 FEW010 OVC013 19/15 75 1015 NSG",
       " 24007KT 8000 19/15 75 1015 FEW010 OVC013", {"         BARO_PRESSURE 29.97, 0"}},
      {"WCGE 241500Z 18014KT CAVOK 17/10 1018", " 18014KT CAVOK 17/10 1018",
       {"         BARO_PRESSURE 30.06, 0"}},
      // CAVOK clears the sky and gives 10 km; NSC clears it too.
      {"METAR UKHH 111430Z 12006MPS CAVOK 25/02 Q1019 R07/0///72 TEMPO 10009G16MPS",
       " 12006MPS CAVOK 25/02 Q1019",
       {"         GOSUB HAUWEG", "         VISIBILITY 6.2", "-CLOUDS"}},
      {"METAR UHSS 092030Z 14001MPS 9999 NSC 05/05 Q1021 R01/70D NOSIG RMK QFE765/1020",
       " 14001MPS 9999 05/05 Q1021", {"         GOSUB HAUWEG", "         VISIBILITY 6.2"}},
      // Vertical visibility: the sky obscured from the station up to its height, or 60 m
      // when the height is not told.
      {"METAR LLBG 110620Z 19014KT 1200 R08/2000 R26/2000 DS VV012 12/M00 Q1010 BECMG 2500",
       " 19014KT 1200 12/M00 Q1010 VV012",
       {"         VISIBILITY 0.75", "         GOSUB HAUWEG",
        "         CLOUDS 1,  100,  460,      Stratus,   Overcast,  0,  0, 1"}},
      {"EGHI 150650Z 06001KT 0500 R20/1000 FG VV/// 11/10 Q1003", " 06001KT 0500 11/10 Q1003 VV///",
       {"         VISIBILITY 0.31", "         GOSUB HAUWEG",
        "         CLOUDS 1,  100,  160,      Stratus,   Overcast,  0,  0, 1"}},
      // Slashes: a wind group that reports no wind, no pressure from Q////.
      {"EGPC 241950Z AUTO /////KT //// ///////// ///// Q////", " /////KT",
       {"-WINDS", "-BARO_PRESSURE", "-VISIBILITY", "         GOSUB HAUWEG"}},
      // A wind group may come later than the first group; a gust slash is no wind.
      {"LSZB 121220Z 9999 24008KT 18/09 Q1015", " 9999 24008KT 18/09 Q1015",
       {"         WINDS 1,     0,  850,steady,240,08,  0"}},
      {"LSZB 121220Z 27010G//KT 9999 Q1015", " 9999 Q1015", {"-WINDS"}},
      // A sector that is not dddVddd keeps the wind's own direction and is not listed.
      {"LSZB 121220Z 24008KT -60V320 9999", " 24008KT 9999",
       {"         WINDS 1,     0,  850,steady,240,08,  0"}},
      // Report text that is no group of its form never reaches a statement.
      {"LSZB 121220Z \"X;12KT 9999", " 9999", {"-WINDS"}},
      {"LSZB 121220Z 24008KT 9999 Q.1018 +1/05", " 24008KT 9999 +1/05",
       {"-BARO_PRESSURE", "-TEMPERATURE"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    const Decoded d = DecodeAlone(c.report);
    ASSERT_TRUE(d.written);
    EXPECT_EQ(d.listing.substr(0, 4) + kStation + c.listing, d.listing);
    for (const std::string& line : c.lines) {
      if (line[0] == '-') {
        EXPECT_FALSE(HasStatement(d, line.substr(1))) << line;
      } else {
        EXPECT_TRUE(HasLine(d, line)) << line;
      }
    }
    EXPECT_EQ("", testing::CheckStatementForms(d.text));
  }
}

// Real reports of the densest fog (VV000, under 100 ft), at stations above and below sea
// level: a stratus 30 m deep from the ground, whose base is never below sea level.
TEST(DecodeReport, VerticalVisibilityStandsOnTheGroundAndNeverBelowSeaLevel) {
  const char* const kEgva =
      "SPECI EGVA 130810Z AUTO 00000KT 0400 R09/0500V0800 FG VV000 08/08 A3023 RMK AO2 SLP242 $";
  const char* const kCybn = "SPECI CYBN 121023Z AUTO 22002KT 1 1/4SM VV000 05/05 A3026";
  const struct {
    const char* report;
    int elevation;
    const char* clouds;
  } cases[] = {
      {kEgva, 87, "         CLOUDS 1,   87,  117,      Stratus,   Overcast,  0,  0, 1"},
      {kEgva, -3, "         CLOUDS 1,    0,   27,      Stratus,   Overcast,  0,  0, 1"},
      {kCybn, 0, "         CLOUDS 1,    0,   30,      Stratus,   Overcast,  0,  0, 1"},
      {kCybn, -22, "         CLOUDS 1,    0,    8,      Stratus,   Overcast,  0,  0, 1"},
      {"METAR KRSP 211554Z AUTO 19010G14KT M1/4SM FG VV001 17/17 A3020 RMK AO2 SLP225", -21,
       "         CLOUDS 1,    0,    9,      Stratus,   Overcast,  0,  0, 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.report) + " at " + std::to_string(c.elevation) + " m");
    const Decoded d = DecodeAlone(c.report, c.elevation);
    ASSERT_TRUE(d.written);
    EXPECT_TRUE(HasLine(d, c.clouds));
    EXPECT_TRUE(HasLine(d, "         GOSUB HAUWEG"));
    EXPECT_EQ("", testing::CheckStatementForms(d.text));
  }
}

// A forecast is counted as a report of no station: read and excluded, nothing written,
// and the station's observation after it is still written. The observation's own words
// may hold TAF anywhere but first.
TEST(DecodeReport, AForecastIsNoStationsReport) {
  const struct {
    const char* report;
    bool written;
  } cases[] = {
      {"TAF EGLL 051100Z 0512/0612 14010KT 9999 BKN030 TEMPO 0514/0518 4000 SHRA", false},
      {"TAF AMD EGLL 051130Z 0512/0612 14012G22KT 6000 BKN008", false},
      {"METAR EGLL 051050Z 14012G22KT 2000 +TSRA FG BKN008 SCT025CB OVC050 18/17 Q1010", true},
      {"EGLL 051050Z 14012G22KT 9999 BKN030 18/17 Q1010 RMK TAF AMD", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    RunFixture g;
    g.stations.LoadLines({StationLine("03772", "EGLL", 5148, -45, 25, "LONDON/HEATHROW")});
    g.run.state.areaWidthText = "32767";
    testing::TempDir scratch;
    ASSERT_EQ(0, g.run.adventureFile.Create(scratch.Dos("NUBIS00.TXT")));
    DecodeReport(g.run, c.report);
    const RunCounters& n = g.run.counters;
    EXPECT_EQ(1, n.linesRead);
    EXPECT_EQ(c.written ? 1 : 0, n.stationsWritten);
    EXPECT_EQ(c.written ? 0 : 1, n.stationsExcluded);
    EXPECT_EQ(0, n.stationsDuplicate);
    EXPECT_EQ(c.written, !g.run.report.listingLine.empty());
    EXPECT_EQ(c.written, g.run.state.adventureHeaderWritten);
    // The observation that follows is the station's first.
    g.run.report.listingLine.clear();
    DecodeReport(g.run, "EGLL 051120Z 14010KT 3000 -SHRA BKN010 17/16 Q1010");
    EXPECT_EQ(c.written ? 1 : 0, n.stationsDuplicate);
    EXPECT_EQ(1, n.stationsWritten);
    ASSERT_EQ(0, g.run.adventureFile.Close());
    const std::string text = scratch.ReadFile("NUBIS00.TXT");
    std::size_t blocks = 0;
    for (std::size_t at = 0; (at = text.find("Air_DISTANCE", at)) != std::string::npos; ++at) {
      ++blocks;
    }
    EXPECT_EQ(1u, blocks);
  }
}

// Every cloud group is read; when there are more than the slots kept (two, three with a
// cumulonimbus), the lowest, the ceiling and the lowest cumulonimbus are among them, in
// the slots and the listing lowest first. The station is 100 m high.
TEST(DecodeReport, KeepsTheCeilingAmongTheCloudLayers) {
  const struct {
    const char* report;
    const char* clouds;  // the listing's cloud groups
    std::vector<int> bases;
  } cases[] = {
      {"METAR KONT 132253Z VRB05KT 10SM SCT060 SCT100 BKN180 BKN250 17/04 A3001 RMK AO2",
       " SCT060 BKN180", {1900, 5500}},
      {"BIEG 141500Z 00000KT 9999 FEW010 SCT048 BKN070 07/04 Q0991", " FEW010 BKN070", {400, 2200}},
      {"NGTA 120600Z 07011KT 40KM DZ FEW019 SCT040 BKN100 OVC300 27/24 Q1006", " FEW019 BKN100",
       {670, 3100}},
      {"METAR CYRB 092000Z 08020KT 15SM FEW025 FEW038 BKN061 BKN070 M02/M04 A2945 RMK SC1SC1SC3AC2",
       " FEW025 BKN061", {850, 1930}},
      // The lowest layer is the ceiling: the next lowest with it.
      {"SPECI KPOB 142229Z AUTO 07031G46KT 8SM -RA FEW020 BKN028 BKN038 OVC050 24/21 M RMK AO2",
       " FEW020 BKN028", {700, 940}},
      {"METAR CYHI 171900Z CCA 34019KT 10SM -SN FEW011 BKN030 BKN040 BKN060 BKN150 M05/M09 A2994",
       " FEW011 BKN030", {430, 1000}},
      // With a cumulonimbus three are kept; this one has no room below the ceiling and,
      // a towering cumulus now, gives its slot to the denser layer above.
      {"SPECI COR RCFN 142242Z 35013G28KT 270V040 1000 R04/P2000 +SHRA FEW006 FEW012CB BKN015 "
       "OVC030 25/24 Q1005 NOSIG",
       " FEW006 BKN015", {280, 550}},
      // Three layers with a cumulonimbus, as they always were.
      {"METAR OIII 021300Z 27048G60KT 4000 +TSRA +DSSS SCT025CB SCT030 BKN070 23/11 Q1014 A2995",
       " SCT025TCU BKN070", {850, 2200}},
      {"METAR VIDP 021000Z 13009KT 3500 HZ FEW040 FEW040CB SCT100 38/20 Q1004",
       " FEW040 FEW040CB SCT100", {1300, 1300, 3100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    const Decoded d = DecodeAlone(c.report);
    ASSERT_TRUE(d.written);
    EXPECT_TRUE(d.listing.ends_with(c.clouds)) << d.listing;
    std::vector<int> bases;
    for (const std::string& line : d.lines) {
      if (line.starts_with("         CLOUDS ")) bases.push_back(std::stoi(line.substr(18, 5)));
    }
    EXPECT_EQ(c.bases, bases);
  }
}

// Upper winds back south of the equator and veer north of it, whichever hemisphere the
// adventure's latitudes are set to.
TEST(DecodeReport, UpperWindsTurnByTheStationsHemisphere) {
  const struct {
    const char* report;
    std::int16_t sign;
    const char* layer2;
    const char* layer3;
  } cases[] = {
      {"METAR YSSY 092100Z 25007KT 9999 FEW032 14/05 Q1024", 1,
       "         WINDS 2,   756, 2506,steady,240,08,  0",
       "         WINDS 3,  2506, 8506,steady,230,09,  0"},
      {"METAR YSSY 092100Z 25007KT 9999 FEW032 14/05 Q1024", -1,
       "         WINDS 2,   756, 2506,steady,240,08,  0",
       "         WINDS 3,  2506, 8506,steady,230,09,  0"},
      {"EGLL 212250Z AUTO 23013KT 9999 BKN016 12/09 Q1012 NOSIG", 1,
       "         WINDS 2,   775, 2525,steady,240,15,  0",
       "         WINDS 3,  2525, 8525,steady,250,17,  0"},
      {"EGLL 212250Z AUTO 23013KT 9999 BKN016 12/09 Q1012 NOSIG", -1,
       "         WINDS 2,   775, 2525,steady,240,15,  0",
       "         WINDS 3,  2525, 8525,steady,250,17,  0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.report) + " sign " + std::to_string(c.sign));
    RunFixture g;
    g.stations.LoadLines({StationLine("94767", "YSSY", -3395, 15118, 6, "SYDNEY"),
                          StationLine("03772", "EGLL", 5147, -46, 25, "LONDON/HEATHROW")});
    g.run.state.areaWidthText = "32767";
    g.run.state.latitudeSign = c.sign;
    testing::TempDir scratch;
    ASSERT_EQ(0, g.run.adventureFile.Create(scratch.Dos("NUBIS00.TXT")));
    DecodeReport(g.run, c.report);
    ASSERT_EQ(0, g.run.adventureFile.Close());
    const std::vector<std::string> lines = testing::CrLfLines(scratch.ReadFile("NUBIS00.TXT"));
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), c.layer2));
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), c.layer3));
  }
}

// Missing reports, with modifiers and the time before NIL: nothing is counted.
TEST(DecodeReport, NilAfterTheTimeAndModifiersIsAMissingReport) {
  for (const char* report : {"SVMC 211703Z AUTO NIL", "METAR ZZZZ 041115Z NIL", "LSZB NIL",
                             "LSZB COR 121220Z NIL", "LSZB AUTO NIL"}) {
    SCOPED_TRACE(report);
    RunFixture g;
    g.stations.LoadLines({StationLine("01234", "SVMC", 100, -6700, 100, "S"),
                          StationLine("01235", "ZZZZ", 100, -6700, 100, "Z"),
                          StationLine("01236", "LSZB", 100, -6700, 100, "L")});
    g.run.state.areaWidthText = "32767";
    DecodeReport(g.run, report);
    EXPECT_EQ(0, g.run.counters.stationsWritten + g.run.counters.stationsExcluded);
    EXPECT_TRUE(g.run.report.listingLine.empty());
  }
}

// Every real report of the corpus goes through the decoder without harm. The directory
// holds the first 2000 of the corpus's stations, all inside the area.
TEST(DecodeCorpus, EveryRealReportDecodes) {
  std::ifstream corpus(NUBIS_CORPUS_FILE);
  ASSERT_TRUE(corpus.good()) << NUBIS_CORPUS_FILE;
  std::vector<std::string> reports;
  std::set<std::string> codes;
  for (std::string line; std::getline(corpus, line);) {
    reports.push_back(line);
    for (const char* p = line.c_str(); *p != 0;) {
      const char* start = p;
      while (*p != 0 && *p != ' ') ++p;
      if (p - start == 4) {
        codes.insert(std::string(start, 4));
        break;
      }
      while (*p == ' ') ++p;
    }
  }
  ASSERT_GT(reports.size(), 2000u);

  RunFixture g;
  std::vector<std::string> lines;
  int n = 0;
  for (const std::string& code : codes) {
    ++n;
    lines.push_back(StationLine("01000", code, (n * 37) % 18000 - 9000, (n * 91) % 36000 - 18000,
                                n % 3000, "STATION"));
  }
  std::vector<std::string_view> views(lines.begin(), lines.end());
  g.stations.LoadLines(views);
  g.run.state.areaWidthText = "32767";
  testing::TempDir scratch;
  ASSERT_EQ(0, g.run.adventureFile.Create(scratch.Dos("NUBIS00.TXT")));
  for (const std::string& report : reports) {
    DecodeReport(g.run, Str(report));
    g.run.report.listingLine.clear();
  }
  EXPECT_EQ(0, g.run.adventureFile.Close());
  const RunCounters& c = g.run.counters;
  EXPECT_EQ(c.linesRead, c.stationsWritten + c.stationsExcluded);
  EXPECT_GE(c.stationsExcluded, c.stationsDuplicate);
  EXPECT_GT(c.stationsWritten, 1500);
  EXPECT_LE(c.stationsWritten, 2000);
  const std::string adventure = scratch.ReadFile("NUBIS00.TXT");
  std::size_t blocks = 0;
  for (std::size_t at = 0; (at = adventure.find("Air_DISTANCE", at)) != std::string::npos; ++at) {
    ++blocks;
  }
  EXPECT_EQ(static_cast<std::size_t>(c.stationsWritten), blocks);
  // Whatever the reports hold, the statements hold only numbers and their fixed words.
  EXPECT_EQ("", testing::CheckStatementForms(adventure));
}

}  // namespace
}  // namespace nubis
