#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "briefing/FlightCategory.h"
#include "briefing/RunMap.h"
#include "decode/ReportDecoder.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TempDir.h"

namespace nubis {
namespace {

using testing::RunFixture;
using testing::StationLine;

// Decodes `line` as a run does, for its station put at 0/0, 500 m high, inside the area,
// and gives back what the run's observer was told.
std::vector<MappedStation> Decode(const std::string& line, std::string_view code) {
  testing::TempDir dir;
  RunFixture f;
  f.SetStations({StationLine("00001", "XXXX", 1000, 1000, 0, "OUTSIDE"),
                 StationLine("00002", code, 0, 0, 500, "THE STATION")});
  f.run.state.areaFromLatitude = " 0.00";
  f.run.state.areaFromLongitude = " 0.00";
  f.run.state.areaToLatitude = " 0.00";
  f.run.state.areaToLongitude = " 0.00";
  f.run.state.areaWidthText = "100";
  EXPECT_EQ(0, f.run.adventureFile.Create(dir.Dos("NUBIS00.TXT")));
  RunMapRecorder recorder;
  f.run.observer = &recorder;
  DecodeReport(f.run, line);
  EXPECT_EQ(0, f.run.adventureFile.Close());
  return recorder.stations();
}

bool InCorpus(const std::string& report) {
  std::ifstream corpus(NUBIS_CORPUS_FILE);
  for (std::string line; std::getline(corpus, line);) {
    if (line.find(report) != std::string::npos) return true;
  }
  return false;
}

TEST(FlightCategory, OfRealReportsAsDecoded) {
  const struct {
    const char* report;  // as it stands in the corpus
    FlightCategory category;
  } cases[] = {
      {"LFPG 212030Z 03003KT CAVOK 09/06 Q1031 NOSIG", FlightCategory::kVfr},
      {"MBPV 082000Z 13005KT 9999 SCT016 30/23 Q1011", FlightCategory::kVfr},  // no ceiling
      {"EIKN 092100Z 24011KT 9999 FEW018 BKN031 11/07 Q1015 NOSIG", FlightCategory::kVfr},
      {"BFMN 111500Z 08005KT 9999 BKN030 FEW035TCU 34/17 Q1012", FlightCategory::kMvfr},
      {"DMMM 180837Z 27010KT 9999 BKN013 29/25 Q1011 NOSIG", FlightCategory::kMvfr},
      {"HRYG 100700Z 00000KT 7000 FEW020 SCT090 21/14 Q1023 NOSIG", FlightCategory::kMvfr},
      {"NMMG 180900Z 00000KT 8000 SCT020 SCT070 24/23 Q1009", FlightCategory::kMvfr},
      {"ESSA 081950Z 22021KT 9999 OVC025 06/03 Q0973", FlightCategory::kMvfr},
      {"LFPG 251830Z 17013KT 9999 OVC006 04/03 Q1012 NOSIG", FlightCategory::kIfr},
      {"EEKA 160850Z 15003KT 9999 BKN006 OVC023 M06/M06 Q1040", FlightCategory::kIfr},
      {"EKVG 141531Z 18011KT 9999 SCT004 BKN008 BKN030 10/09 Q1001", FlightCategory::kIfr},
      // The third layer, which the simulator is not given, is the ceiling.
      {"RJDT 290700Z 03009KT 350V060 9999 FEW009 SCT012 BKN015 27/24 Q1007", FlightCategory::kMvfr},
      {"GQNN 171200Z 13015KT 2500 BLSA NSC 31/M03 Q1018 NOSIG", FlightCategory::kIfr},
      // 1600 m is 0.99 statute miles: below one mile.
      {"DNKT 310700Z 05003KT 1600 HZ NSC 23/12 Q1014 NOSIG", FlightCategory::kLifr},
      {"EGHI 071750Z 21010KT 3500 -RADZ BR BKN004 16/15 Q1011", FlightCategory::kLifr},
      {"SAOS 051420Z 18020KT 0500 +DS SCT040 SCT100 26/19 Q1008", FlightCategory::kLifr},
      {"TKPK 171200Z 09016KT 1000 -RA FEW007 SCT014 BKN040 24/23 Q1019", FlightCategory::kLifr},
      // Statute miles and vertical visibility.
      {"CYYB 070900Z AUTO 00000KT 9SM R08/6000FT/ CLR 07/06 A3027", FlightCategory::kVfr},
      {"KORF 131551Z 05016G30KT 10SM OVC006 27/25 A3007", FlightCategory::kIfr},
      {"KHSE 131719Z AUTO 07026G42KT 2 1/2SM +RA BR FEW060 SCT080 BKN110 26/24 A2978",
       FlightCategory::kIfr},
      {"TIST 061553Z AUTO 32051G76KT 1/2SM RA FG OVC014 26/26", FlightCategory::kLifr},
      {"KCLE 091657Z COR 35021KT 3SM -PL SHPL VV004 M03/M04 A2964", FlightCategory::kLifr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    ASSERT_TRUE(InCorpus(c.report)) << "not a report of the corpus";
    const std::string code = std::string(c.report).substr(0, 4);
    const std::vector<MappedStation> told = Decode(c.report, code);
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ(2, told[0].number);
    EXPECT_EQ(code, told[0].code.str());
    EXPECT_EQ(CategoryName(c.category), CategoryName(told[0].category));
  }
}

TEST(FlightCategory, StationsNotWrittenAreNotTold) {
  EXPECT_TRUE(Decode("XXXX 121220Z 24008KT 9999 FEW030 18/09 Q1015", "LSZB").empty());
  EXPECT_TRUE(Decode("LSZB NIL", "LSZB").empty());
}

// A layer as the cloud decoder leaves it: base in metres with the elevation added.
CloudLayer Layer(const char* group, int coverage, int base, int top = 0) {
  CloudLayer layer;
  layer.groupText = group;
  layer.coverage = static_cast<std::uint8_t>(coverage);
  layer.base = static_cast<std::int16_t>(base);
  layer.top = static_cast<std::int16_t>(top);
  return layer;
}

TEST(FlightCategory, LimitsOfCeilingAndVisibility) {
  const struct {
    const char* visibility;  // nullptr: none reported
    std::vector<CloudLayer> layers;
    const char* expected;
  } cases[] = {
      // Visibility alone, at each limit.
      {"0.99", {}, "LIFR"},
      {"1.00", {}, "IFR"},
      {"2.99", {}, "IFR"},
      {"3.00", {}, "MVFR"},
      {"5.00", {}, "MVFR"},
      {"5.01", {}, "VFR"},
      {"6.2", {}, "VFR"},
      {"CAVOK", {Layer("OVC002", 8, 160)}, "VFR"},
      // Ceilings at a station 100 m high (bases 30 m per hundred feet above it).
      {"6.2", {Layer("BKN004", 5, 220)}, "LIFR"},
      {"6.2", {Layer("BKN005", 6, 250)}, "IFR"},
      {"6.2", {Layer("OVC009", 8, 370)}, "IFR"},
      {"6.2", {Layer("OVC010", 8, 400)}, "MVFR"},
      {"6.2", {Layer("BKN030", 5, 1000)}, "MVFR"},
      {"6.2", {Layer("BKN031", 5, 1030)}, "VFR"},
      // A vertical visibility: the sky obscured from the station up to its height.
      {"6.2", {Layer("VV001", 8, 100, 130)}, "LIFR"},
      {"6.2", {Layer("VV010", 8, 100, 400)}, "MVFR"},
      {"6.2", {Layer("VV///", 8, 100, 160)}, "VFR"},  // no height told: no ceiling
      // Scattered is no ceiling; the lowest broken layer is.
      {"6.2", {Layer("SCT003", 3, 190), Layer("BKN008", 5, 340)}, "IFR"},
      {"6.2", {Layer("BKN040", 5, 1300), Layer("OVC012", 8, 460)}, "MVFR"},
      // The older form stands above the station already.
      {"6.2", {Layer("7ST004", 7, 120)}, "LIFR"},
      // A layer without a height tells no ceiling.
      {"6.2", {Layer("BKN///", 6, 400)}, "VFR"},
      // The worse of the two; nothing known, no category.
      {"0.50", {Layer("BKN050", 5, 1600)}, "LIFR"},
      {"4.00", {Layer("OVC007", 8, 310)}, "IFR"},
      {nullptr, {Layer("OVC007", 8, 310)}, "IFR"},
      {nullptr, {Layer("FEW007", 2, 310)}, "unknown"},
      {nullptr, {}, "unknown"},
  };
  for (const auto& c : cases) {
    DecodedReport r;
    r.elevationText = "100";
    r.visibilityFound = c.visibility != nullptr;
    if (c.visibility != nullptr) r.visibilityText = c.visibility;
    for (std::size_t k = 0; k < c.layers.size(); ++k) r.cloudLayers[k] = c.layers[k];
    r.cloudLayerCount = static_cast<std::uint8_t>(c.layers.size());
    SCOPED_TRACE(::testing::Message() << (c.visibility ? c.visibility : "-") << " "
                                      << (c.layers.empty() ? "" : c.layers[0].groupText.str()));
    EXPECT_EQ(c.expected, CategoryName(CategoryOf(r)));
  }
}

}  // namespace
}  // namespace nubis
