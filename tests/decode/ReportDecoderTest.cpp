#include "decode/ReportDecoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "tests/support/RunFixture.h"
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
      {"LSZB 121220Z NIL", kBern + " NIL"},  // NIL is not right after the station
      {"METAR LSZB 121220Z 24008KT", kBern + " 24008KT"},
      {"ABCDEF LSZBX", kBern},  // no 4-character group: the last one is the station
      {"ABCDEF LSZBX 121220Z 24008KT", ""},  // ... here 24008KT, not letters
      {"LSZB 121220Z", kBern},
      {"LSZB 121220Z 9999 FEW030", kBern + " 9999 FEW030"},          // 9999 is the wind
      {"LSZB 121220Z AUTO 24008KT 9999", kBern + " AUTO 24008KT 9999"},  // 9999: pressure
      {"LSZB 1220 24008KT", kBern + " 24008KT"},        // a whole number is the time
      {"LSZB 12/20 24008KT", kBern + " 12/20 24008KT"},  // no time: 12/20 is the wind
      {"LSZB 1220Z 24008KT 9999 Q1013 A2992 18/09", kBern + " 24008KT 9999 Q1013"},
      {"LSZB 1220Z 24008KT 9999 1500 Q1013", kBern + " 24008KT 9999 1500"},
      {"LSZB 1220Z 24008KT 9999 BECMG 3000 Q1015", kBern + " 24008KT 9999 3000"},
      {"LSZB 1220Z 24008KT 9999 M05/M10 12/08", kBern + " 24008KT 9999 M05/M10 12/08"},
      {"LSZB 1220Z 24008KT 9999 05/M10", kBern + " 24008KT 9999 05/M10"},
      {"LSZB 1220Z 24008KT 9999 TEMPO 3000", kBern + " 24008KT 9999"},
      {"LSZB 1220Z 24008KT 9999 PROB30 3000", kBern + " 24008KT 9999"},
      {"LSZB 1220Z 24008KT 9999 NOSIGN 3000", kBern + " 24008KT 9999"},
      {"LSZB 1220Z 24008KT 9999 GRADU 3000", kBern + " 24008KT 9999"},
      {"LSZB 1220Z 24008KT RMK 9999", kBern + " 24008KT 9999"},  // passed over before Q
      {"LSZB 1220Z 24008KT ABCDEFGHIJKLMNOPQRSTUVWXYZ 12ABCDEFGHIJKLMNOPQRSTUVWX",
       kBern + " 24008KT 12ABCDEFGHIJKLMNOPQR"},  // groups are cut to 20 characters
      // A line ending in a blank counts one group more: the last pass looks at the
      // first 20 characters of the whole line.
      {"12345 LSZB 1220Z 24008KT ", kBern + " 24008KT 12345 LSZB 1220Z 240"},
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
  EXPECT_EQ("30.00", r.pressureText.view());  // 3000 came first, as a bare pressure
  EXPECT_EQ("18", r.temperatureText.view());
  EXPECT_EQ(kBern + " 24008KT 9999 3000 18/09 12/08 BKN020", r.listingLine.view());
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
}

}  // namespace
}  // namespace nubis
