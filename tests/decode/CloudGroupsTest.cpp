#include "decode/CloudGroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decode/GroupText.h"
#include "tests/support/RunFixture.h"

namespace nubis {
namespace {

using testing::RunFixture;

// Times of day spread over hours, minutes, seconds and hundredths, so that every byte of
// the seed changes from one to the next.
std::vector<dos::TimeOfDay> ClockTimes(int count) {
  // The factors 7 and 13 share no divisor with 60, nor 37 with 100, so minutes and seconds repeat
  // only after 60 entries and hundredths after 100. Entry 3 is 3:21:39.11, since 3 * 37 = 111
  // wraps to 11.
  std::vector<dos::TimeOfDay> times;
  for (int i = 0; i < count; ++i) {
    times.push_back({static_cast<std::uint16_t>(i % 24), static_cast<std::uint16_t>(i * 7 % 60),
                     static_cast<std::uint16_t>(i * 13 % 60),
                     static_cast<std::uint16_t>(i * 37 % 100)});
  }
  return times;
}

// Names the time in a failure trace, so that a failing draw can be repeated. The numbers are not
// padded: 9:07:30.00 reads "at 9:7:30.0".
std::string TimeName(const dos::TimeOfDay& t) {
  std::ostringstream s;
  s << "at " << t.hour << ':' << t.minute << ':' << t.second << '.' << t.hundredths;
  return s.str();
}

// A fresh run whose clock stands at `time`, for a station `elevation` metres high.
struct CloudRun : RunFixture {
  // The base class builds the run first and its clock is replaced afterwards, before a decoder can
  // read it. The elevation goes in as text, because the report holds it that way; some cases use
  // values such as 99999 that exceed sixteen bits.
  CloudRun(const dos::TimeOfDay& time, const char* elevation) {
    clock = dos::FixedClock(dos::Date{1997, 3, 5, 3}, time);
    run.report.elevationText = elevation;
  }
  // Slots count from 1, as in the decoder's layer count, while the array counts from 0. Slot 0
  // would read before the array.
  const CloudLayer& Slot(int slot) const { return run.report.cloudLayers[slot - 1]; }
};

// A CB layer describes its coverage in three bands instead of by okta: 3 and 4 oktas both give
// "Scattered ". The words are padded to ten characters because the tests compare the whole stored
// field.
std::string CumulonimbusCoverageWord(int coverage) {
  if (coverage <= 2) return "Wide      ";
  if (coverage <= 4) return "Scattered ";
  return "Dense     ";
}

// ---------------------------------------------------------------------------------------
// Groups taken as cloud layers.

struct TakenCase {
  const char* name;
  const char* group;
  const char* elevation;
  // Both bounds are inclusive, in metres. A height counts hundreds of feet and is taken times 30,
  // then the elevation is added: BKN020 at 100 m gives 20 * 30 + 100 = 700. The older form, with
  // the oktas first, adds no elevation, so 3SC025 at 300 m stays at 750.
  int baseLow;
  int baseHigh;
  std::vector<std::pair<int, std::string>> coverages;  // each possible coverage, its word
  std::string code;                                    // empty: chosen on completion
  // A row of the type table, or kNoCloudType. It can be set while the code is still empty:
  // SCT030CU gives row 6 but leaves the code to the completion.
  int typeIndex;
  std::string groupText;
};

// Decodes each group in a fresh run at 40 times of day. Every single result must lie within the
// row's limits, and the results together must show that the random parts vary.
TEST(DecodeCloudGroupTest, TakesCloudGroups) {
  // clang-format off
  const std::vector<TakenCase> cases = {
      {"BKN020 at 100 m", "BKN020", "100", 700, 700,
       {{5, "Broken5   "}, {6, "Broken6   "}}, "", kNoCloudType, "BKN020"},
      {"SCT030CB at 0 m", "SCT030CB", "0", 900, 900, {{3, "Scattered "}}, "CB", 2, "SCT030CB"},
      {"FEW100TCU at 250 m", "FEW100TCU", "250", 3250, 3250, {{2, "Scattered2"}}, "TC", 10,
       "FEW100TCU"},
      {"SKC: random base from the station up", "SKC", "400", 400, 12999,
       {{1, "Clear     "}}, "CI", 4, "SKC"},
      {"CLR: random base from the station up", "CLR", "2000", 2000, 12999,
       {{1, "Clear     "}}, "CI", 4, "CLR"},
      {"SKC000 at 0 m: base 0 gives a cirrus height", "SKC000", "0", 4800, 13900,
       {{1, "Clear     "}}, "CI", 4, "SKC000"},
      {"3SC025: older form, no elevation added", "3SC025", "300", 750, 750,
       {{3, "Scattered3"}}, "SC", 8, "3SC025"},
      {"9ST010: older form amount 9 is 8 oktas", "9ST010", "0", 300, 300,
       {{8, "Overcast  "}}, "ST", 9, "9ST010"},
      {"5CB030: older-form CB keeps the plain coverage word", "5CB030", "0", 900, 900,
       {{5, "Broken5   "}}, "CB", 2, "5CB030"},
      {"3SC999: older form, height x 30 does not wrap", "3SC999", "0", 29970, 29970,
       {{3, "Scattered3"}}, "SC", 8, "3SC999"},
      {"OVC999 at 9999 m: base clamped", "OVC999", "9999", 32767, 32767,
       {{8, "Overcast  "}}, "", kNoCloudType, "OVC999"},
      {"BKN without height at 13000 m: base on the station", "BKN", "13000", 13000, 13000,
       {{5, "Broken5   "}, {6, "Broken6   "}}, "", kNoCloudType, "BKN"},
      {"FEW without height at 20000 m", "FEW", "20000", 20000, 20000,
       {{2, "Scattered2"}}, "", kNoCloudType, "FEW"},
      {"OVC without height at 99999 m: base clamped", "OVC", "99999", 32767, 32767,
       {{8, "Overcast  "}}, "", kNoCloudType, "OVC"},
      {"FEW without height at 500 m: random base", "FEW", "500", 500, 12999,
       {{2, "Scattered2"}}, "", kNoCloudType, "FEW"},
      {"FEW without height at 12998 m: the highest base is 12999", "FEW", "12998", 12998, 12999,
       {{2, "Scattered2"}}, "", kNoCloudType, "FEW"},
      {"FEW without height at 12999 m: nothing left to draw", "FEW", "12999", 12999, 12999,
       {{2, "Scattered2"}}, "", kNoCloudType, "FEW"},
      {"BKN+10: a signed height is no height", "BKN+10", "13000", 13000, 13000,
       {{5, "Broken5   "}, {6, "Broken6   "}}, "", kNoCloudType, "BKN+10"},
      {"SCT030CU: a given CU is left to the completion", "SCT030CU", "0", 900, 900,
       {{3, "Scattered3"}}, "", 6, "SCT030CU"},
      {"OVC010FEW: the amount word at the start counts", "OVC010FEW", "0", 300, 300,
       {{8, "Overcast  "}}, "", kNoCloudType, "OVC010FEW"},
      {"SCT010BKN: only the amount word at the start counts", "SCT010BKN", "0", 300, 300,
       {{3, "Scattered3"}}, "", kNoCloudType, "SCT010BKN"},
      {"FEW0301234XYZ: cut to nine characters", "FEW0301234XYZ", "0", 900, 900,
       {{2, "Scattered2"}}, "", kNoCloudType, "FEW030123"},
  };
  // clang-format on
  for (const TakenCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<int> coveragesSeen;
    // Start values at the opposite ends of the sixteen-bit range, so that the first base replaces
    // both.
    int lowestBase = 32767;
    int highestBase = -32768;
    for (const dos::TimeOfDay& time : ClockTimes(40)) {
      SCOPED_TRACE(TimeName(time));
      CloudRun f(time, c.elevation);
      // An assertion, because the lines below read slot 1, which is filled only if the group was
      // taken.
      ASSERT_TRUE(DecodeCloudGroup(f.run, c.group));
      ASSERT_EQ(f.run.report.cloudLayerCount, 1);
      const CloudLayer& layer = f.Slot(1);
      EXPECT_GE(layer.base, c.baseLow);
      EXPECT_LE(layer.base, c.baseHigh);
      // The word must belong to the coverage actually drawn. BKN may give 5 or 6 oktas, and a
      // layer with 5 must say "Broken5   ", not merely one of the two words.
      const auto word = std::find_if(c.coverages.begin(), c.coverages.end(),
                                     [&](const auto& p) { return p.first == layer.coverage; });
      ASSERT_NE(word, c.coverages.end()) << "coverage " << int{layer.coverage};
      EXPECT_EQ(layer.coverageName.str(), word->second);
      EXPECT_EQ(layer.code.str(), c.code);
      EXPECT_EQ(layer.typeIndex, c.typeIndex);
      EXPECT_EQ(layer.groupText.str(), c.groupText);
      EXPECT_EQ(f.output.str(), "");
      coveragesSeen.insert(layer.coverage);
      lowestBase = std::min<int>(lowestBase, layer.base);
      highestBase = std::max<int>(highestBase, layer.base);
    }
    // Random choices must really vary with the time of day.
    EXPECT_EQ(coveragesSeen.size(), c.coverages.size());
    if (c.baseHigh - c.baseLow <= 2) {  // a narrow range: both ends must come up
      EXPECT_EQ(lowestBase, c.baseLow);
      EXPECT_EQ(highestBase, c.baseHigh);
    } else {
      // The draws must cover more than half of a wide range. For SKC at 400 m the range is 12999 -
      // 400 = 12599, so the highest and lowest base must lie more than 6299 m apart.
      EXPECT_GT(highestBase - lowestBase, (c.baseHigh - c.baseLow) / 2);
    }
  }
}

// Groups that must leave the report without a layer. Most are refused silently; the message is
// expected only where CB is found early enough in the group but no amount goes with it. The rows
// around "123456CB" pin that limit: CB may start at the seventh character, not at the eighth.
TEST(DecodeCloudGroupTest, RefusesGroupsWithoutAmount) {
  const struct {
    const char* name;
    const char* group;
    std::string output;
  } cases[] = {
      {"//////CB: the message with coverage 0", "//////CB",
       "Bullshit! Cloud-Coverage not in Range [1..8] 0\n"},
      {"NSC reads as older form SC without amount", "NSC", ""},
      {"0SC025: older form with 0 oktas", "0SC025", ""},
      {"XCB030: older form without a digit amount", "XCB030", ""},
      {"visibility", "9999", ""},
      {"CAVOK", "CAVOK", ""},
      {"empty group", "", ""},
      {"amount after the ninth character", "123456789FEW", ""},
      {"CB in characters 7 and 8 of eight", "123456CB", "Bullshit! Cloud-Coverage not in Range [1..8] 0\n"},
      {"a C in the seventh of seven", "123456C", ""},
      {"CB past the seventh character", "1234567CB", ""},
      {"weather", "-SHRA", ""},
      // An amount word inside another group: runway states (runway cleared) and weather.
      {"runway state R14R/CLRD60", "R14R/CLRD60", ""},
      {"runway state 31CLRD80", "31CLRD80", ""},
      {"weather with an amount", "SHSW/BKN", ""},
      {"temperature", "M02/M05", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This time only serves to build the run; the next statement replaces the clock with one that
    // moves on by 7 hundredths at each reading.
    CloudRun f(testing::MakeFixedClock().GetTime(), "0");
    // Refused or not, every group reads the time of day for its seed.
    f.clock = dos::FixedClock(dos::Date{1997, 3, 5, 3}, dos::TimeOfDay{9, 7, 30, 0}, 7);
    EXPECT_FALSE(DecodeCloudGroup(f.run, c.group));
    EXPECT_EQ(f.run.report.cloudLayerCount, 0);
    EXPECT_EQ(f.output.str(), c.output);
    // This reading shows how often the decoder looked at the clock. The first reading gives 0 and
    // the second 7, so 7 here means exactly one reading before it; 14 would mean two.
    EXPECT_EQ(7, f.clock.GetTime().hundredths);
  }
}

// A vertical visibility is the sky obscured from the ground up: an overcast stratus
// from the station to the height seen into it, still air, nothing drawn at any time.
TEST(DecodeCloudGroupTest, VerticalVisibilityIsTheSkyObscuredFromTheGround) {
  const struct {
    const char* group;
    const char* elevation;
    int base;
    int top;
  } cases[] = {
      {"VV001", "5", 5, 35},       // fog 30 m deep, not a cloud 4-9 km thick
      {"VV012", "100", 100, 460},
      {"VV///", "400", 400, 460},  // height not told: 60 m
      {"VV000", "0", 0, 30},       // under 100 ft: the densest fog, 30 m, still a layer
      {"VV000", "120", 120, 150},
      // Below sea level (Schiphol -3 m, Ramsar -21 m): the fog stands on sea level and
      // still reaches as high above the station.
      {"VV000", "-3", 0, 27},
      {"VV001", "-21", 0, 9},
      {"VV///", "-21", 0, 39},
      // Deeper than the fog reaches: still a layer above its base.
      {"VV001", "-40", 0, 30},
  };
  for (const auto& c : cases) {
    for (const dos::TimeOfDay& time : ClockTimes(5)) {
      SCOPED_TRACE(std::string(c.group) + " " + TimeName(time));
      CloudRun f(time, c.elevation);
      ASSERT_TRUE(DecodeCloudGroup(f.run, c.group));
      CompleteCloudLayers(f.run);
      ASSERT_EQ(1, f.run.report.cloudLayerCount);
      const CloudLayer& layer = f.Slot(1);
      EXPECT_EQ(c.base, layer.base);
      EXPECT_EQ(c.top, layer.top);
      EXPECT_EQ("ST", layer.code.str());
      EXPECT_EQ("Stratus      ", layer.name.str());
      EXPECT_EQ(8, layer.coverage);
      EXPECT_EQ("Overcast  ", layer.coverageName.str());
      EXPECT_EQ(0, layer.turbulence);
      EXPECT_EQ(c.group, layer.groupText.str());
    }
  }
}

// Every cloud group of a report is read; the slots hold the first three until the
// layers are completed.
TEST(DecodeCloudGroupTest, TakesEveryCloudGroupOfAReport) {
  CloudRun f(testing::MakeFixedClock().GetTime(), "0");
  const std::vector<std::string> groups = {"FEW010", "SCT020", "BKN030", "OVC040", "FEW050CB"};
  for (const std::string& group : groups) {
    ASSERT_TRUE(DecodeCloudGroup(f.run, group)) << group;
  }
  EXPECT_EQ(f.run.report.cloudLayerCount, 3);
  EXPECT_EQ(f.Slot(3).groupText.str(), "BKN030");
  ASSERT_EQ(f.run.report.cloudGroupCount, groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(groups[i], f.run.report.cloudGroups[i].groupText.str());
  }
  EXPECT_EQ(1200, f.run.report.cloudGroups[3].base);
  EXPECT_EQ("CB", f.run.report.cloudGroups[4].code.str());
}

// Each group and the completion start their draws afresh from the time of day, so what
// was drawn before does not matter.
TEST(CloudGroupsTest, DrawsStartFromTheTimeOfDay) {
  // Two runs share the clock but start from different generator states. The groups carry no
  // height, so their bases are drawn too, and a draw that depended on the earlier state would make
  // the runs differ.
  for (const dos::TimeOfDay& time : ClockTimes(10)) {
    SCOPED_TRACE(TimeName(time));
    CloudRun a(time, "0");
    CloudRun b(time, "0");
    a.run.random.Seed(1);
    b.run.random.Seed(0xDEADBEEF);
    for (const char* group : {"BKN", "SCT", "OVC"}) {
      ASSERT_TRUE(DecodeCloudGroup(a.run, group));
      b.run.random.Draw(7);  // b's generator moves on between groups, a's does not
      ASSERT_TRUE(DecodeCloudGroup(b.run, group));
      const int slot = a.run.report.cloudLayerCount;
      EXPECT_EQ(a.Slot(slot).base, b.Slot(slot).base) << group;
      EXPECT_EQ(a.Slot(slot).coverage, b.Slot(slot).coverage) << group;
    }
    // Puts the two generators apart again, so that the completion has to seed for itself and
    // cannot pass on the state left by the last group.
    a.run.random.Seed(99);
    CompleteCloudLayers(a.run);
    CompleteCloudLayers(b.run);
    // Checked before the loop, which reads the same slots in both runs. The completion can lower
    // the count.
    ASSERT_EQ(a.run.report.cloudLayerCount, b.run.report.cloudLayerCount);
    for (int slot = 1; slot <= a.run.report.cloudLayerCount; ++slot) {
      EXPECT_EQ(a.Slot(slot).typeIndex, b.Slot(slot).typeIndex) << slot;
      EXPECT_EQ(a.Slot(slot).top, b.Slot(slot).top) << slot;
      EXPECT_EQ(a.Slot(slot).turbulence, b.Slot(slot).turbulence) << slot;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Completion of the layers.

struct LayerExpectation {
  // The text after completion, which can differ from the group given: a CB demoted to TC changes
  // its ending, so BKN010CB becomes BKN010TCU.
  std::string groupText;
  int base;                     // -1: drawn at random
  std::set<std::string> codes;  // the possible cloud types
  // Inclusive limits in metres. With a layer above, the top normally stays below that layer's
  // base: bases 400 and 700 allow at most 299. Without one, the highest value in these cases is
  // 4999.
  int thicknessLow;             // top - base
  int thicknessHigh;
  std::string name = "";  // empty: not checked beyond the table row
};

struct CompletionCase {
  const char* name;
  const char* elevation;
  std::vector<const char*> groups;
  // In slot order after completion. Its size is also the expected layer count, which may be less
  // than the number of groups.
  std::vector<LayerExpectation> layers;
  // True if the third slot must be cleared as well as left out of the count. False leaves that
  // slot unchecked.
  bool thirdEmptied = false;
};

TEST(CompleteCloudLayersTest, FinishesTheLayers) {
  const std::set<std::string> low = {"CU", "NS", "SC", "ST"};
  // clang-format off
  const std::vector<CompletionCase> cases = {
      {"BKN020 at 100 m gets a low cloud type", "100", {"BKN020"},
       {{"BKN020", 700, low, 30, 4999}}},
      {"FEW100TCU stays a towering cumulus", "0", {"FEW100TCU"},
       {{"FEW100TCU", 3000, {"TC"}, 100, 4999, "Cumulus     "}}},
      {"SKC is a thin cirrus", "0", {"SKC"},
       {{"SKC", -1, {"CI"}, 3, 99, "Cirrus      "}}},
      {"8CS160: cirrostratus 3 or 4 m thick", "0", {"8CS160"},
       {{"8CS160", 4800, {"CS"}, 3, 4, "Cirrostratus"}}},
      // Without a CB two layers are kept: the lowest and the ceiling, here the highest.
      {"three layers without CB: the lowest and the ceiling remain", "100",
       {"FEW010", "SCT020", "BKN030"},
       {{"FEW010", 400, {"CU", "SC"}, 100, 599},
        {"BKN030", 1000, low, 30, 4999}}},
      // A layer above the kept ones, dropped, still bounds the highest of them.
      {"three layers without CB, the second a ceiling: the third bounds it", "100",
       {"FEW010", "BKN020", "OVC030"},
       {{"FEW010", 400, {"CU", "SC"}, 100, 299},
        {"BKN020", 700, low, 30, 300}}},
      {"a ceiling that is the lowest layer: the next lowest with it", "0",
       {"BKN005", "FEW010", "SCT020", "SCT030"},
       {{"BKN005", 150, low, 30, 149},
        {"FEW010", 300, {"CU", "SC"}, 100, 299}}},
      // KLGA: FEW060 SCT090 BKN120 BKN170 BKN250 lost its ceiling.
      {"five layers without CB: the ceiling is kept", "0",
       {"FEW060", "SCT090", "BKN120", "BKN170", "BKN250"},
       {{"FEW060", 1800, {"AC"}, 30, 999},
        {"BKN120", 3600, {"AC"}, 30, 999}}},
      // With a CB three: the lowest, the ceiling, the CB, in the slots lowest first.
      {"four layers with CB: the lowest, the ceiling and the CB", "0",
       {"FEW010", "SCT020", "FEW040CB", "BKN030"},
       {{"FEW010", 300, {"CU", "SC"}, 100, 599},
        {"BKN030", 900, low, 30, 300},
        {"FEW040CB", 1200, {"CB"}, 1500, 8999, "Cumulonimbus"}}},
      // Kept are the CB, the next lowest and the ceiling; the CB has no room below the
      // next lowest, and as a towering cumulus it keeps the denser ceiling above it.
      {"a CB that is the lowest layer, demoted: the ceiling moves down", "0",
       {"FEW008CB", "SCT010", "SCT015", "OVC025", "BKN030"},
       {{"FEW008TCU", 240, {"TC"}, 100, 100, "Cumulus     "},
        {"OVC025", 750, low, 30, 4999}},
       true},
      // A height not told: after the layers whose heights are known.
      {"a layer without its height is no lower than one with it", "0",
       {"BKN///", "FEW010", "SCT020"},
       {{"FEW010", 300, {"CU", "SC"}, 100, 4999},
        {"BKN///", -1, {"AC", "AS", "CC", "CI", "CS", "CU", "NS", "SC", "ST", "??"}, 3, 9999}}},
      {"CB with room stays CB and ends below the next layer", "0", {"SCT030CB", "BKN100"},
       {{"SCT030CB", 900, {"CB"}, 1500, 2099, "Cumulonimbus"},
        {"BKN100", 3000, {"AC"}, 30, 999}}},
      {"CB with exactly 1500 m of room stays CB", "0", {"SCT010CB", "BKN060"},
       {{"SCT010CB", 300, {"CB"}, 1500, 1500},
        {"BKN060", 1800, {"AC"}, 30, 999}}},
      {"three layers with CB: all remain", "100", {"FEW010", "SCT020CB", "BKN100"},
       {{"FEW010", 400, {"CU", "SC"}, 100, 299},
        {"SCT020CB", 700, {"CB"}, 1500, 2399},
        {"BKN100", 3100, {"AC"}, 30, 999}}},
      {"BKN010CB below OVC020 becomes TC", "0", {"BKN010CB", "OVC020"},
       {{"BKN010TCU", 300, {"TC"}, 100, 299, "Cumulus     "},
        {"OVC020", 600, low, 30, 4999}}},
      {"demoted CB: the denser third layer moves down", "100", {"FEW005CB", "SCT010", "OVC030"},
       {{"FEW005TCU", 250, {"TC"}, 100, 149},
        {"OVC030", 1000, low, 30, 4999}},
       true},
      {"demoted CB: a third layer no denser is dropped", "100", {"SCT005CB", "SCT010", "SCT030"},
       {{"SCT005TCU", 250, {"TC"}, 100, 149},
        {"SCT010", 400, {"CU", "SC"}, 100, 4999}},
       true},
      {"demoted second CB: the denser third layer takes its slot", "100",
       {"FEW010", "SCT020CB", "OVC030"},
       {{"FEW010", 400, {"CU", "SC"}, 100, 299},
        {"OVC030", 1000, low, 30, 4999}},
       true},
      {"both CB demoted: the third layer moves down", "100", {"SCT010CB", "BKN020CB", "OVC030"},
       {{"SCT010TCU", 400, {"TC"}, 100, 299},
        {"OVC030", 1000, low, 30, 4999}},
       true},
      // The older form adds no elevation: the next layer starts 130 m above the NS base,
      // less than its least thickness of 300 m.
      {"next layer closer than the least thickness: top at the least thickness", "100",
       {"8NS010", "OVC011"},
       {{"8NS010", 300, {"NS"}, 300, 300, "Nimbostratus"},
        {"OVC011", 430, low, 30, 4999}}},
  };
  // clang-format on
  for (const CompletionCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::set<int>> thicknessesSeen(c.layers.size());
    std::vector<std::set<int>> turbulencesSeen(c.layers.size());
    for (const dos::TimeOfDay& time : ClockTimes(25)) {
      SCOPED_TRACE(TimeName(time));
      CloudRun f(time, c.elevation);
      for (const char* group : c.groups) ASSERT_TRUE(DecodeCloudGroup(f.run, group)) << group;
      CompleteCloudLayers(f.run);
      ASSERT_EQ(std::size_t{f.run.report.cloudLayerCount}, c.layers.size());
      for (std::size_t k = 0; k < c.layers.size(); ++k) {
        const LayerExpectation& want = c.layers[k];
        const CloudLayer& layer = f.run.report.cloudLayers[k];
        SCOPED_TRACE("slot " + std::to_string(k + 1));
        EXPECT_EQ(layer.groupText.str(), want.groupText);
        if (want.base >= 0) {
          EXPECT_EQ(layer.base, want.base);
        }
        EXPECT_TRUE(want.codes.count(layer.code.str())) << layer.code;
        EXPECT_GE(layer.top - layer.base, want.thicknessLow);
        EXPECT_LE(layer.top - layer.base, want.thicknessHigh);
        thicknessesSeen[k].insert(layer.top - layer.base);
        turbulencesSeen[k].insert(layer.turbulence);
        if (!want.name.empty()) {
          EXPECT_EQ(layer.name.str(), want.name);
        }

        ASSERT_LT(std::size_t{layer.typeIndex}, cloudTypes.size());
        const CloudType& row = cloudTypes[layer.typeIndex];
        EXPECT_EQ(layer.code, row.code);
        EXPECT_EQ(layer.name, row.name);
        EXPECT_GE(layer.turbulence, row.minTurbulence);
        EXPECT_LE(layer.turbulence, std::max<int>(row.minTurbulence, row.maxTurbulence - 1));
        if (want.codes.size() > 1) {  // chosen: it must suit the layer's coverage
          EXPECT_GE(layer.coverage, row.minCoverage);
          EXPECT_LE(layer.coverage, row.maxCoverage);
        }
        if (layer.code == "CB") {
          EXPECT_EQ(layer.coverageName.str(), CumulonimbusCoverageWord(layer.coverage));
        } else {
          ASSERT_LE(layer.coverage, 8);
          EXPECT_EQ(layer.coverageName, coverageNames[layer.coverage]);
        }
      }
      if (c.thirdEmptied) {
        EXPECT_EQ(f.Slot(3).base, 0);
        EXPECT_EQ(f.Slot(3).coverage, 0);
        EXPECT_TRUE(f.Slot(3).groupText.empty());
      }
    }
    for (std::size_t k = 0; k < c.layers.size(); ++k) {
      EXPECT_GT(turbulencesSeen[k].size(), 1u) << "slot " << k + 1;  // drawn, not fixed
      const int span = c.layers[k].thicknessHigh - c.layers[k].thicknessLow;
      // A narrow range: every value comes up.
      if (span <= 2) {
        EXPECT_EQ(thicknessesSeen[k].size(), static_cast<std::size_t>(span + 1))
            << "slot " << k + 1;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// The choice of a cloud type and the table lookup.

TEST(ChooseCloudTypeTest, ChoosesAmongFittingRows) {
  const struct {
    const char* name;
    int base;
    // The base of the next layer, or 0 where no layer limits the thickness. With base 700 and top
    // 750 only 50 m are left, which rules out CU and SC and leaves ST.
    int top;
    int coverage;
    std::set<int> rows;
  } cases[] = {
      {"low, five oktas: CU SC ST, never TC", 700, 0, 5, {6, 8, 9}},
      {"low, six oktas adds NS", 700, 0, 6, {6, 7, 8, 9}},
      {"lowest base, two oktas", 100, 0, 2, {6, 8}},
      {"inclusive limits of base and thickness", 1500, 1600, 8, {6, 8, 9}},
      {"little room leaves ST", 700, 750, 5, {9}},
      {"middle, seven oktas", 2000, 0, 7, {1}},
      {"high overcast", 5000, 0, 8, {1, 5}},
      {"high overcast with little room", 5000, 5010, 8, {5}},
      {"high, one okta", 5000, 0, 1, {4}},
      {"highest base", 14000, 0, 1, {4}},
      {"above every row", 14001, 0, 1, {11}},
      {"below every row", 99, 0, 8, {11}},
      {"low, one okta: nothing fits", 700, 0, 1, {11}},
      {"only CB would fit: never chosen", 3000, 0, 1, {11}},
      {"two oktas without room", 700, 750, 2, {11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture f;
    std::set<int> seen;
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
      // The odd factor keeps the 200 seeds distinct and spreads them over all 32 bits; the product
      // wraps, which is well defined for unsigned values. Seed 2 becomes 1013904226.
      f.run.random.Seed(seed * 2654435761u);
      const int row = ChooseCloudType(f.run, c.base, c.top, c.coverage);
      // Reports a row outside the set together with its seed, which the comparison of the whole
      // sets below could not name.
      EXPECT_TRUE(c.rows.count(row)) << "row " << row << ", seed " << seed;
      seen.insert(row);
    }
    EXPECT_EQ(seen, c.rows);  // each fitting row has its chance
  }
}

// The group tests look for words anywhere in a group, at its ends and overlapping.
TEST(GroupContainsTest, FindsAPartWhereStringSearchFindsIt) {
  const std::string_view groups[] = {"", "B", "BKN", "BKN030", "FEWBKN", "030BKN", "BKBKN",
                                     "BBKN", "BK", "XBKNX", "SCT//", "//////CB"};
  const std::string_view parts[] = {"BKN", "B", "CB", "/", "", "BKNX", "KN0"};
  for (std::string_view g : groups) {
    for (std::string_view p : parts) {
      EXPECT_EQ(Contains(g, p), g.find(p) != std::string_view::npos) << g << " / " << p;
    }
    for (char c : {'B', 'N', '/', 'C', 'Z'}) EXPECT_EQ(g.find(c), FindChar(g, c)) << g << " / " << c;
  }
}

TEST(CloudTypeIndexTest, FindsExactCodes) {
  const std::pair<const char*, int> cases[] = {
      {"AC", 0},
      {"CB", 2},
      {"SC", 8},
      {"ST", 9},
      {"TC", 10},
      {"??", 11},
      {"sc", kNoCloudType},
      {"S", kNoCloudType},
      {"", kNoCloudType},
      {"SCU", kNoCloudType},
  };
  for (const auto& [code, row] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(CloudTypeIndex(code), row);
  }
  // Every row of the table by its own code, and no code of two capitals, digits or
  // marks that is none of them.
  for (std::size_t i = 0; i < cloudTypes.size(); ++i) {
    EXPECT_EQ(CloudTypeIndex(cloudTypes[i].code), i) << cloudTypes[i].code;
  }
  const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?/";
  for (char first : alphabet) {
    for (char second : alphabet) {
      const std::string code{first, second};
      bool inTable = false;
      for (const CloudType& t : cloudTypes) inTable = inTable || t.code.view() == code;
      if (!inTable) {
        EXPECT_EQ(CloudTypeIndex(code), kNoCloudType) << code;
      }
    }
  }
}

}  // namespace
}  // namespace nubis
