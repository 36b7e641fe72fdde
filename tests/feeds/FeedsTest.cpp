// The pieces of nubis-obs: the CSV reader, report times, telling a report from other
// text, the formats by their content, the observation file's layout, and the boxes
// around an area.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "feeds/Area.h"
#include "feeds/Csv.h"
#include "feeds/ObservationFile.h"
#include "feeds/Report.h"
#include "feeds/ReportFormats.h"
#include "feeds/UtcTime.h"

namespace nubis::feeds {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Keeps only the field text, so a case table can compare a whole parse in one go; the starting
// line of each record is dropped here and checked on the records themselves.
Rows Fields(const CsvResult& r) {
  Rows rows;
  for (const CsvRecord& rec : r.records) rows.push_back(rec.fields);
  return rows;
}

// Blank lines vanish, yet a line holding a single comma is a record of two empty fields. Text
// without a final line end still gives its last record, and quotes keep commas and line breaks, CR
// included, as part of the field.
TEST(Csv, ReadsQuotedFieldsAsRfc4180HasThem) {
  const struct {
    const char* name;
    std::string text;
    Rows rows;
  } cases[] = {
      {"plain, CR LF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"no line end at the end", "a,b\nc", {{"a", "b"}, {"c"}}},
      {"comma in quotes", "\"x, y\",z\n", {{"x, y", "z"}}},
      {"doubled quotes", "\"say \"\"hi\"\"\",2\n", {{"say \"hi\"", "2"}}},
      {"line break in quotes", "\"one\r\ntwo\",3\r\n4,5\r\n", {{"one\r\ntwo", "3"}, {"4", "5"}}},
      {"empty fields", "a,,\n,\n", {{"a", "", ""}, {"", ""}}},
      {"empty quoted field", "\"\",x\n", {{"", "x"}}},
      {"empty lines are no records", "a\n\n\r\nb\n", {{"a"}, {"b"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CsvResult r = ParseCsv(c.text);
    EXPECT_EQ("", r.error);
    EXPECT_EQ(c.rows, Fields(r));
  }
  // A record that spans lines: the next one begins on the line after them.
  const CsvResult spanning = ParseCsv("a\n\"b\nc\",d\ne\n");
  EXPECT_EQ(2, spanning.records[1].line);
  EXPECT_EQ(4, spanning.records[2].line);
}

TEST(Csv, RefusesWhatIsNoCsv) {
  // One text for each refusal: a quote that never closes and so swallows the rest of the input, a
  // quote that opens inside an unquoted field, and text between a closing quote and the next
  // comma.
  for (const char* text : {"\"open,a\nb\n", "ab\"c,d\n", "\"ab\"c,d\n"}) {
    SCOPED_TRACE(text);
    EXPECT_NE("", ParseCsv(text).error);
  }
}

UtcTime T(int y, int mo, int d, int h, int mi) { return UtcTime{y, mo, d, h, mi}; }

// The group holds only day, hour and minute, so month and year come from the reference: the latest
// month that has that day and puts the time no more than 60 minutes ahead. Against 1 January
// 10:20, 011120Z is exactly 60 minutes ahead and stays on that day, while 011121Z falls back to 1
// December. The month after the reference counts too: at 23:58 on 30 November, 010005Z is seven
// minutes ahead, on 1 December.
TEST(UtcTime, ADayTimeGroupFindsItsMonth) {
  const struct {
    const char* name;
    const char* group;
    UtcTime reference;
    std::optional<UtcTime> time;
  } cases[] = {
      {"same day", "221020Z", T(2026, 12, 22, 10, 30), T(2026, 12, 22, 10, 20)},
      {"a little ahead of the clock", "221050Z", T(2026, 12, 22, 10, 30), T(2026, 12, 22, 10, 50)},
      {"yesterday across midnight", "212350Z", T(2026, 12, 22, 0, 10), T(2026, 12, 21, 23, 50)},
      {"end of the month", "302350Z", T(2026, 12, 1, 0, 10), T(2026, 11, 30, 23, 50)},
      {"a 31st back to the last month that has one", "310600Z", T(2026, 12, 1, 2, 0),
       T(2026, 10, 31, 6, 0)},
      {"end of the year", "312350Z", T(2027, 1, 1, 0, 20), T(2026, 12, 31, 23, 50)},
      {"just after the month's end, clock behind", "010005Z", T(2026, 11, 30, 23, 58),
       T(2026, 12, 1, 0, 5)},
      {"29 February", "291200Z", T(2028, 3, 1, 0, 0), T(2028, 2, 29, 12, 0)},
      {"an hour ahead of the clock", "011120Z", T(2027, 1, 1, 10, 20), T(2027, 1, 1, 11, 20)},
      {"later on the clock's day is last month's", "011850Z", T(2027, 1, 1, 0, 20),
       T(2026, 12, 1, 18, 50)},
      {"just over an hour ahead", "011121Z", T(2027, 1, 1, 10, 20), T(2026, 12, 1, 11, 21)},
      {"later on a 31st after a 30th", "311200Z", T(2026, 12, 31, 2, 0),
       T(2026, 10, 31, 12, 0)},
      {"hour 24", "222400Z", T(2026, 12, 22, 10, 30), std::nullopt},
      {"day 32", "321000Z", T(2026, 12, 22, 10, 30), std::nullopt},
      {"no Z", "2210200", T(2026, 12, 22, 10, 30), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sides are optionals, so one comparison covers the times found and the groups refused:
    // an empty result equals only std::nullopt.
    EXPECT_EQ(c.time, ResolveDayTime(c.group, c.reference));
  }
}

TEST(UtcTime, ReadsTheTimesTheFeedsGive) {
  EXPECT_EQ(T(2026, 11, 30, 23, 50), ParseTime("2026/11/30 23:50"));
  EXPECT_EQ(T(2026, 11, 30, 23, 50), ParseTime("2026-11-30T23:50:00Z"));
  EXPECT_EQ(T(2026, 11, 30, 23, 50), ParseTime("2026-11-30T23:50:00.000Z"));
  // Times are kept to the minute and the seconds are cut off, not rounded: 23:50:59 stays 23:50.
  EXPECT_EQ(T(2026, 11, 30, 23, 50), ParseTime("2026-11-30 23:50:59"));
  // The day is checked against its month, and November has 30. An offset other than Z, as on the
  // next line, is refused instead of being converted, so a local time can't pass for UTC.
  EXPECT_EQ(std::nullopt, ParseTime("2026-11-31T23:50:00Z"));
  EXPECT_EQ(std::nullopt, ParseTime("2026-11-30T23:50:00+02:00"));
  EXPECT_EQ(T(2026, 12, 1, 0, 0), FromUnixSeconds(1796083200));
  // Minutes() counts from the start of 1970, so it must agree with Unix seconds divided by 60,
  // here 29934720.
  EXPECT_EQ(1796083200 / 60, T(2026, 12, 1, 0, 0).Minutes());
}

// The station is the group followed by a time ending in Z or by a wind, not simply the first group
// of four characters. In "SAUK31 EGGY 221000 EGLL 221020Z" the time after EGGY has no Z, so EGLL
// is taken; in "THIS IS NOT A REPORT" nothing fitting follows THIS. What stands before the station
// is dropped, letters become capitals, runs of blanks become one and the closing "=" goes.
TEST(Report, TellsReportsFromOtherText) {
  const struct {
    const char* text;
    const char* station;  // empty: no report
    const char* report;
    const char* timeGroup;
  } cases[] = {
      {"METAR LSZH 221020Z 24010KT 9999 FEW020 12/08 Q1013=", "LSZH",
       "LSZH 221020Z 24010KT 9999 FEW020 12/08 Q1013", "221020Z"},
      {"speci  lszh 221020z\t24010kt 9999 ==", "LSZH", "LSZH 221020Z 24010KT 9999", "221020Z"},
      {"METAR COR EGLL 221020Z 24010KT CAVOK", "EGLL", "EGLL 221020Z 24010KT CAVOK", "221020Z"},
      {"SAUK31 EGGY 221000 EGLL 221020Z 24010KT", "EGLL", "EGLL 221020Z 24010KT", "221020Z"},
      {"K1A5 221020Z AUTO 00000KT", "K1A5", "K1A5 221020Z AUTO 00000KT", "221020Z"},
      {"EGLL 24010G25KT 9999", "EGLL", "EGLL 24010G25KT 9999", ""},
      {"EGLL VRB02KT CAVOK", "EGLL", "EGLL VRB02KT CAVOK", ""},
      {"THIS IS NOT A REPORT", "", "", ""},
      {"<br>", "", "", ""},
      {"Reports from the web page:", "", "", ""},
      {"=", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = ReadReport(c.text);
    // An empty station marks text that must be refused. The continue keeps the checks below from
    // reading through an empty optional.
    if (*c.station == '\0') {
      EXPECT_FALSE(r.has_value());
      continue;
    }
    // ASSERT leaves the test at once, which matters because the next lines dereference the result;
    // EXPECT would carry on into them.
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(c.station, r->station);
    EXPECT_EQ(c.report, r->text);
    EXPECT_EQ(c.timeGroup, r->timeGroup);
    EXPECT_FALSE(r->nil);
  }
  // A NIL report is still returned, with its flag set, so it is for the caller to drop it.
  EXPECT_TRUE(ReadReport("LSZH 221020Z NIL=")->nil);
}

// A forecast is told from an observation by the TAF before its station group or by the
// period of validity after its time; an observation's groups never make one.
TEST(Report, TellsForecastsFromObservations) {
  // The false cases hold groups that look like a period of validity but stand elsewhere: 2211/2213
  // follows TEMPO, and R27L/1200 is a slash group after the wind. Only a period directly after the
  // time group makes a forecast.
  const struct {
    const char* text;
    bool forecast;
  } cases[] = {
      {"TAF EGLL 221100Z 2212/2318 24010KT 9999 SCT030", true},
      {"TAF AMD LSZH 221130Z 2212/2318 24010KT CAVOK=", true},
      {"TAF COR EGLL 221100Z 2212/2318 24010KT 9999", true},
      {"EGLL 221100Z 2212/2318 24010KT 9999 SCT030", true},  // its TAF on the line before
      {"METAR EGLL 221050Z 24010KT 9999 SCT030 12/08 Q1013", false},
      {"EGLL 221050Z 24010KT 9999 SCT030 12/08 Q1013 TEMPO 2211/2213 4000 RA", false},
      {"EGLL 221050Z 24010KT 9999 R27L/1200 SCT030", false},
      {"EGLL 221050Z AUTO 24010KT 9999", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = ReadReport(c.text);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(c.forecast, r->forecast);
  }
}

// A byte order mark, blank lines and leading blanks must not hide the format. The cache CSV has
// three lines without column names before its header and is still known as CSV, and reports ending
// in "=" stay plain text as long as no ## header comes first.
TEST(ReportFormats, KnowsEachFormatByItsContent) {
  const struct {
    const char* name;
    std::string text;
    Format format;
  } cases[] = {
      {"NOAA", "2026/12/01 01:50\nLSZH 010150Z 24010KT\n", Format::kNoaa},
      {"NOAA with CR LF and a BOM", "\xEF\xBB\xBF\r\n2026/12/01 01:50\r\nLSZH 010150Z\r\n",
       Format::kNoaa},
      {"plain", "LSZH 010150Z 24010KT\nEGLL 010150Z 24010KT\n", Format::kPlain},
      {"plain with =, no headers", "LSZH 010150Z 24010KT=\n", Format::kPlain},
      {"observation file", "##010100\r\nMETAR\r\nLSZH 010150Z 24010KT=\r\n", Format::kObservation},
      {"cache CSV", "No errors\nNo warnings\n3 ms\nraw_text,station_id\n\"LSZH 010150Z\",LSZH\n",
       Format::kCsv},
      {"API CSV", "icaoId,rawOb,obsTime\nLSZH,LSZH 010150Z,1796083200\n", Format::kCsv},
      {"XML", "\xEF\xBB\xBF<?xml version=\"1.0\"?><response/>", Format::kXml},
      {"JSON", "  [{\"rawOb\": \"LSZH 010150Z\"}]", Format::kJson},
      {"GeoJSON", "{\"type\": \"FeatureCollection\"}", Format::kJson},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.format, DetectFormat(c.text));
  }
}

// The reader hands texts on nearly as they stand, so blanks and "=" show in the expected strings.
// In the NOAA case each line is added with a blank after it, hence the three inner blanks and the
// one at the end. Its two unreadable entries are the junk before the first time line and the last
// time line, which has no report.
TEST(ReportFormats, ReadsTheReportsAndTheTimesBesideThem) {
  const struct {
    const char* name;
    Format format;
    std::string text;
    std::vector<std::string> reports;
    std::optional<UtcTime> firstTime;
    int unreadable;
  } cases[] = {
      {"NOAA", Format::kNoaa,
       "junk\n2026/11/30 23:50\nLSZH 302350Z\n  24010KT\n\n2026/12/01 00:20\n\n",
       {"LSZH 302350Z   24010KT "}, T(2026, 11, 30, 23, 50), 2},
      {"plain: indented continuation", Format::kPlain, "LSZH 302350Z\n   24010KT\nEGLL 302350Z\n",
       {"LSZH 302350Z 24010KT", "EGLL 302350Z"}, std::nullopt, 0},
      {"plain: joined until =", Format::kPlain, "LSZH 302350Z\n24010KT=\nEGLL 302350Z 1=\n",
       {"LSZH 302350Z 24010KT=", "EGLL 302350Z 1="}, std::nullopt, 0},
      {"plain: a missing = does not swallow the next report", Format::kPlain,
       "LSZH 302350Z 1\nEGLL 302350Z 2=\n", {"LSZH 302350Z 1", "EGLL 302350Z 2="}, std::nullopt, 0},
      {"CSV", Format::kCsv,
       "x\nstation_id,raw_text,observation_time\nLSZH,\"LSZH 302350Z, 1\",2026-11-30T23:50:00Z\n"
       "EGLL,,2026-11-30T23:50:00Z\nshort\n",
       {"LSZH 302350Z, 1"}, T(2026, 11, 30, 23, 50), 2},
      {"API CSV, seconds since 1970", Format::kCsv,
       "icaoId,obsTime,rawOb\nLSZH,1796083200,LSZH 010000Z 1\n", {"LSZH 010000Z 1"},
       T(2026, 12, 1, 0, 0), 0},
      {"XML", Format::kXml,
       "<response><data><METAR><observation_time>2026-11-30T23:50:00Z</observation_time>"
       "<raw_text>LSZH 302350Z &amp; 1</raw_text></METAR><METAR><raw_text/></METAR></data>"
       "</response>",
       {"LSZH 302350Z & 1"}, T(2026, 11, 30, 23, 50), 1},
      // Line ends become LF, in a CDATA section as in the rest of the text; a CR written
      // as a character reference stays one.
      {"XML: line ends in CDATA and text", Format::kXml,
       "<r><raw_text><![CDATA[LSZH\r302350Z\r\n1\r]]>\n2\r\n3&#13;4</raw_text></r>",
       {"LSZH\n302350Z\n1\n\n2\n3\r4"}, std::nullopt, 0},
      {"JSON", Format::kJson,
       "[{\"rawOb\": \"LSZH 302350Z\", \"obsTime\": 1796083200}, {\"rawOb\": 5}, {\"x\": 1}]",
       {"LSZH 302350Z"}, T(2026, 12, 1, 0, 0), 1},
      {"GeoJSON", Format::kJson,
       "{\"features\": [{\"properties\": {\"rawOb\": \"LSZH 302350Z\", "
       "\"reportTime\": \"2026-11-30T23:50:00Z\"}}]}",
       {"LSZH 302350Z"}, T(2026, 11, 30, 23, 50), 0},
      {"observation file", Format::kObservation, "##302300\nMETAR\nLSZH 302350Z\n  1=\nEGLL 2\n",
       {"METAR LSZH 302350Z   1= "}, std::nullopt, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The format is passed in, so a mistake in DetectFormat can't change what is tested here.
    const ReadResult r = ReadReports(c.text, c.format);
    EXPECT_EQ("", r.error);
    std::vector<std::string> texts;
    for (const SourceReport& s : r.reports) texts.push_back(s.text);
    EXPECT_EQ(c.reports, texts);
    // EXPECT_EQ above doesn't stop the test, so an empty list would get this far and reports[0]
    // would be out of range.
    if (!r.reports.empty()) {
      EXPECT_EQ(c.firstTime, r.reports[0].time);
    }
    // What counts depends on the format. In CSV it is a row with an empty report column or too few
    // fields, but not the lines before the header. In JSON it is a rawOb that is no string, but
    // not an object without one. In an observation file it is a report that never reaches its "=".
    EXPECT_EQ(c.unreadable, r.unreadable);
  }
  // Input that breaks off must give an error even though nothing read so far was wrong in itself;
  // otherwise half a download would look like a short but complete one.
  EXPECT_NE("", ReadReports("<response><data>", Format::kXml).error);
  // Bytes that the encoding the document names cannot turn into characters: libxml2's
  // stream reader ends there as if at the document's end, with the report before them.
  EXPECT_NE("", ReadReports("<?xml version=\"1.0\" encoding=\"UT_F-8\"?><r><raw_text>EGLL "
                            "121212Z 1</raw_text><x>\xA0ti:</x></r>",
                            Format::kXml)
                    .error);
  EXPECT_NE("", ReadReports("[{\"rawOb\": ", Format::kJson).error);
  // One byte order mark before the text, not two.
  EXPECT_NE("", ReadReports("\xEF\xBB\xBF\xEF\xBB\xBF\"\"", Format::kJson).error);
  EXPECT_NE("", ReadReports("\xEF\xBB\xBF\xEF\xBB\xBF<r/>", Format::kXml).error);
  // Without a column known to hold reports there is nothing to read, and that is an error, not an
  // empty result. The next line checks that an error from the CSV parser comes through.
  EXPECT_NE("", ReadReports("a,b\nc,d\n", Format::kCsv).error);
  EXPECT_NE("", ReadReports("raw_text\n\"open\n", Format::kCsv).error);
}

TEST(ObservationFile, BreaksLongReportsAtBlanksWithinTheLineLength) {
  const std::string text =
      "EGLL 302350Z AUTO 23013KT 9999 BKN016 12/09 Q1012 TEMPO 4000 RA BKN008 RMK ONE TWO "
      "THREE FOUR FIVE SIX SEVEN EIGHT NINE TEN ELEVEN TWELVE THIRTEEN";
  const std::vector<std::string> lines = ReportLines(text);
  ASSERT_GE(lines.size(), 2u);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The limit covers the whole line, the indent of a continuation and the closing "=" included.
    EXPECT_LE(lines[i].size(), kMaxObsLineLength) << lines[i];
    // The first line starts at the margin and each later one with five blanks, which is how a
    // continuation is told from a new report.
    EXPECT_EQ(i > 0, lines[i].starts_with("     ")) << lines[i];
    // The "=" may stand in the last line only, since it ends the report for whoever reads the
    // file.
    EXPECT_EQ(i + 1 == lines.size(), lines[i].find('=') != std::string::npos);
    // Strips each indent and puts back one blank per break. The result equals the text only if the
    // breaks fell at blanks and no word was lost or split.
    joined += (i ? " " : "") + lines[i].substr(lines[i].find_first_not_of(' '));
  }
  EXPECT_EQ(text + "=", joined);
  // A report of exactly the line length with its "=" stays on one line.
  const std::string fits(kMaxObsLineLength - 1, 'A');
  // One character under the limit plus the "=" fills the line exactly. An off-by-one in the check
  // would show here, as the text has no blank to break at.
  EXPECT_EQ(std::vector<std::string>{fits + "="}, ReportLines(fits));
}

// Builds what a reader would return, with only text and time set, so the ObservationFile tests
// depend on no input format.
ReadResult Reports(std::vector<std::pair<std::string, std::optional<UtcTime>>> list) {
  ReadResult r;
  for (auto& [text, time] : list) r.reports.push_back({text, time});
  return r;
}

TEST(ObservationFile, KeepsTheNewestOfEachStationNewestHourFirst) {
  // The first argument is the clock that day and time groups are resolved against; false keeps one
  // report per station, true keeps them all.
  ObservationFile obs(T(2026, 12, 1, 2, 0), false);
  obs.Add("a", Format::kPlain,
          Reports({{"LSZH 302350Z 1", std::nullopt},
                   {"LSZH 010020Z 2", std::nullopt},
                   {"EGLL 010005Z 3", std::nullopt},
                   {"YBAS 24010KT 4", std::nullopt},
                   {"LSZH 301200Z 5", std::nullopt},
                   {"EGLL 010005Z 3", std::nullopt}}));
  obs.Add("b", Format::kNoaa, Reports({{"LFPG 302359Z 6", T(2026, 11, 30, 23, 59)}}));
  // Each ## header gives day and hour: 010020Z goes under ##010000 and 302359Z under ##302300.
  // YBAS has no time and comes after all dated reports without a header of its own, yet
  // bulletins() is 3, so it counts as a group.
  EXPECT_EQ((std::vector<std::string>{"##010000", "LSZH 010020Z 2=", "EGLL 010005Z 3=", "##302300",
                                      "LFPG 302359Z 6=", "YBAS 24010KT 4="}),
            obs.Lines());
  EXPECT_EQ(3, obs.bulletins());
  EXPECT_EQ(4, obs.stations());
  // Counts are kept per input, in the order of the Add calls. LSZH at 23:50 and at 12:00 lose to
  // LSZH at 00:20, and the second EGLL repeats the first: three duplicates, which leaves three of
  // six kept.
  const InputCounts& a = obs.counts()[0];
  EXPECT_EQ(6, a.read);
  EXPECT_EQ(3, a.kept);
  EXPECT_EQ(3, a.duplicates);
  EXPECT_EQ(1, a.undated);
  EXPECT_EQ(1, obs.counts()[1].kept);

  // --all: every report, only the word-for-word twice dropped.
  ObservationFile all(T(2026, 12, 1, 2, 0), true);
  all.Add("a", Format::kPlain,
          Reports({{"LSZH 302350Z 1", std::nullopt},
                   {"LSZH 010020Z 2", std::nullopt},
                   {"LSZH 010020Z 2=", std::nullopt},
                   {"LSZH NIL", std::nullopt}}));
  // The closing "=" is no part of the comparison, so "LSZH 010020Z 2" and the same text with "="
  // are one report. The NIL report isn't written even here and counts as unreadable.
  EXPECT_EQ((std::vector<std::string>{"##010000", "LSZH 010020Z 2=", "##302300", "LSZH 302350Z 1="}),
            all.Lines());
  EXPECT_EQ(1, all.counts()[0].duplicates);
  EXPECT_EQ(1, all.counts()[0].unreadable);
}

// The run ends a report at its first "=": no report may hold one before its end. Two
// reports pasted on one line become two; what follows an "=" and is no report counts as
// unreadable (the fuzzer found "SOURCE=METARS=" in an XML text).
TEST(ObservationFile, AnEqualsSignEndsAReportWhereverItStands) {
  ObservationFile obs(T(2026, 12, 1, 2, 0), false);
  obs.Add("a", Format::kPlain,
          Reports({{"LSZH 010020Z 1= EGLL 010010Z 2=", std::nullopt},
                   {"LFPG 010005Z 3 NOSIG= SOURCE=METARS=", std::nullopt},
                   {"==", std::nullopt}}));
  EXPECT_EQ((std::vector<std::string>{"##010000", "LSZH 010020Z 1=", "EGLL 010010Z 2=",
                                      "LFPG 010005Z 3 NOSIG="}),
            obs.Lines());
  // This counts the reports found, not the entries given: two from the first entry and one from
  // the second. The tail after NOSIG= and the entry of bare equals signs make up the unreadable
  // ones.
  EXPECT_EQ(3, obs.counts()[0].read);
  EXPECT_EQ(3, obs.counts()[0].unreadable);
}

// What an input may not be: nested too deep, carrying a document type, or with lines
// longer than a report can be; and what the limits leave readable.
TEST(ReportFormats, RefusesOrSkipsWhatNoReportDataIs) {
  const std::string report = "LSZH 302350Z 1";
  const std::string json = "{\"rawOb\": \"" + report + "\"}";
  // The object is itself one level, so depth - 1 arrays around it give the depth asked for: 63
  // arrays and the object make 64, the most allowed.
  auto nested = [&](int depth) {
    return std::string(depth - 1, '[') + json + std::string(depth - 1, ']');
  };
  const std::string longLine(kMaxLineBytes + 1, 'X');
  const std::string longest(kMaxLineBytes, 'X');
  // The limits act in two ways. Too much nesting or a document type refuses the whole input and
  // leaves no reports; an overlong line or record is skipped and counted, and reading goes on
  // after it. The 100,000 brackets are never closed either, so expecting the depth message shows
  // that the limit is hit before the end of the input.
  const struct {
    const char* name;
    Format format;
    std::string text;
    std::string error;  // a part of it; empty for none
    std::vector<std::string> reports;
    int longLines;
  } cases[] = {
      {"JSON at the most depth", Format::kJson, nested(kMaxJsonDepth), "", {report}, 0},
      {"JSON one deeper", Format::kJson, nested(kMaxJsonDepth + 1), "nested deeper than 64", {}, 0},
      {"JSON 100,000 deep", Format::kJson, std::string(100000, '['), "nested deeper than 64", {}, 0},
      {"XML with an internal subset", Format::kXml,
       "<!DOCTYPE r [<!ENTITY a \"x\">]><r><raw_text>" + report + " &a;</raw_text></r>",
       "<!DOCTYPE", {}, 0},
      {"XML with an external DTD", Format::kXml,
       "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"r.dtd\"><r><raw_text>" + report +
           "</raw_text></r>",
       "<!DOCTYPE", {}, 0},
      {"XML nested in namespaces", Format::kXml,
       "<a:r xmlns:a=\"u\"><a:METAR><a:raw_text>" + report + "</a:raw_text></a:METAR></a:r>", "",
       {report}, 0},
      {"plain: a line one over", Format::kPlain, report + "\n" + longLine + "\nEGLL 302350Z 2\n", "",
       {report, "EGLL 302350Z 2"}, 1},
      {"plain: a line at the most", Format::kPlain, longest + "\n", "", {longest}, 0},
      {"CSV: a record one over", Format::kCsv, "raw_text\n\"" + longLine + "\"\n" + report + "\n", "",
       {report}, 1},
      {"CSV: a header past a long record", Format::kCsv, longLine + "\nraw_text\n" + report + "\n", "",
       {report}, 1},
      {"NOAA: a report line one over", Format::kNoaa,
       "2026/11/30 23:50\n" + longLine + "\n2026/11/30 23:50\n" + report + "\n", "", {report + " "},
       1},
      {"observation file: a line one over", Format::kObservation,
       "##302300\n" + longLine + "\n" + report + "=\n", "", {report + "= "}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult r = ReadReports(c.text, c.format);
    if (c.error.empty()) {
      EXPECT_EQ("", r.error);
    } else {
      EXPECT_NE(std::string::npos, r.error.find(c.error)) << r.error;
    }
    std::vector<std::string> texts;
    for (const SourceReport& s : r.reports) texts.push_back(s.text);
    EXPECT_EQ(c.reports, texts);
    EXPECT_EQ(c.longLines, r.longLines);
  }
}

TEST(Report, ControlCharactersAreBlanksAndCounted) {
  // An escape sequence loses only its control byte; "[2J" stays as plain text. The bytes C2 9B are
  // one control character in UTF-8 and count once, while a lone 9B is left alone. Tab, CR and LF
  // become blanks without being counted. One literal is split before "31m" because a hex escape
  // would otherwise take in the digits after it.
  const struct {
    std::string text;
    std::string report;  // as ReadReport gives it
    int controls;
  } cases[] = {
      {"LSZH 302350Z\x1B[2J 1", "LSZH 302350Z [2J 1", 1},
      {"LSZH 302350Z\x1B]0;T\x07 1", "LSZH 302350Z ]0;T 1", 2},
      {"LSZH 302350Z \xC2\x9B" "31m 1", "LSZH 302350Z 31M 1", 1},
      {"LSZH 302350Z \x7F\x01 1", "LSZH 302350Z 1", 2},
      {"LSZH\t302350Z\r\n1", "LSZH 302350Z 1", 0},
      // Code page 437's upper half and other UTF-8 letters are no controls.
      {"LSZH 302350Z \x9B \xC3\xA9 1", "LSZH 302350Z \x9B \xC3\xA9 1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = ReadReport(c.text);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(c.report, r->text);
    // Counted on the raw text, since ReadReport has already turned the controls into blanks.
    EXPECT_EQ(c.controls, CountControls(c.text));
  }
}

// Reports older than the newest by more than the limit are left out and counted; the
// file is named after the newest report.
TEST(ObservationFile, LeavesOutReportsFarOlderThanTheNewest) {
  const auto reports = Reports({{"LSZH 010200Z 1", std::nullopt},
                                {"EGLL 302001Z 2", std::nullopt},
                                {"EGLL 302000Z 3", std::nullopt},
                                {"LFPG 301959Z 4", std::nullopt},
                                {"KJFK 10010KT 5", std::nullopt}});
  // The newest report is of 02:00, so six hours reach back to 20:00: EGLL at 20:01 stays and LFPG
  // at 19:59 goes. With one hour EGLL goes as well, and 0 means no limit. KJFK has no time, so no
  // limit removes it.
  const struct {
    int maxAge;
    std::vector<std::string> lines;
    int tooOld;
  } cases[] = {
      {6, {"##010200", "LSZH 010200Z 1=", "##302000", "EGLL 302001Z 2=", "KJFK 10010KT 5="}, 1},
      {1, {"##010200", "LSZH 010200Z 1=", "KJFK 10010KT 5="}, 2},
      {0, {"##010200", "LSZH 010200Z 1=", "##302000", "EGLL 302001Z 2=", "##301900", "LFPG 301959Z 4=",
           "KJFK 10010KT 5="}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxAge);
    ObservationFile obs(T(2026, 12, 1, 2, 30), false);
    obs.SetMaxAge(c.maxAge);
    obs.Add("a", Format::kPlain, reports);
    EXPECT_EQ(c.lines, obs.Lines());
    EXPECT_EQ(c.tooOld, obs.counts()[0].tooOld);
    // EGLL at 20:00 is beaten by EGLL at 20:01 and counts as a duplicate under every limit, even
    // where the age limit then drops the newer one too.
    EXPECT_EQ(1, obs.counts()[0].duplicates);
    // The newest time is that of a report, 02:00, not the clock's 02:30.
    EXPECT_EQ(T(2026, 12, 1, 2, 0), obs.newest());
  }
}

// A station's forecast is left out and counted: it is no observation, and its later
// time does not push the station's report out as older.
TEST(ObservationFile, LeavesOutForecastsAndKeepsTheReports) {
  const auto reports = Reports({{"METAR EGLL 010020Z 25010KT 9999 08/04 Q1012", std::nullopt},
                                {"TAF EGLL 010030Z 0100/0206 25010KT 9999 FEW030", std::nullopt},
                                {"LSZH 010035Z 0100/0206 25010KT 9999", std::nullopt}});
  ObservationFile obs(T(2027, 1, 1, 0, 40), false);
  obs.Add("a", Format::kPlain, reports);
  const std::vector<std::string> lines = {"##010000", "EGLL 010020Z 25010KT 9999 08/04 Q1012="};
  EXPECT_EQ(lines, obs.Lines());
  // Both forecasts are counted apart and left out of the reports read. LSZH sent nothing else, so
  // it has no line in the file.
  EXPECT_EQ(2, obs.counts()[0].forecasts);
  EXPECT_EQ(1, obs.counts()[0].read);
  EXPECT_EQ(0, obs.counts()[0].duplicates);
}

// A station's last report of a month ago, of the clock's day but a later hour, is no
// newer than today's reports: they are kept and it is left out as too old.
TEST(ObservationFile, AReportOfAMonthAgoDoesNotMakeTodaysTooOld) {
  // With the clock at 00:30 on 1 January, 011850Z would be over 18 hours ahead, so it becomes 1
  // December. Dated today it would be the newest, and the six-hour limit would then throw out the
  // other two.
  const auto reports = Reports({{"EGLL 010020Z 1", std::nullopt},
                                {"LSZH 312350Z 2", std::nullopt},
                                {"EDDS 011850Z 3", std::nullopt}});
  ObservationFile obs(T(2027, 1, 1, 0, 30), false);
  obs.SetMaxAge(6);
  obs.Add("a", Format::kPlain, reports);
  const std::vector<std::string> lines = {"##010000", "EGLL 010020Z 1=", "##312300",
                                          "LSZH 312350Z 2="};
  EXPECT_EQ(lines, obs.Lines());
  EXPECT_EQ(1, obs.counts()[0].tooOld);
  EXPECT_EQ(T(2027, 1, 1, 0, 20), obs.newest());
}

TEST(Area, TheBoxHoldsTheWholeEllipseAndNoMore) {
  // From 47/8 to 47/10, 60 NM wide: the ellipse reaches 15 NM beyond each position
  // along the line and is 0.8 degrees high at its middle.
  const Box b = AreaBounds({47, 8, 47, 10, 60}, 0);
  // The width in degrees is halved to 60 / 120 = 0.5. The two distances of an edge point add up to
  // 0.5 + hypot(2, 0.5) = 2.5616, so the box reaches 1.2808 to either side of the middle at
  // longitude 9.
  EXPECT_NEAR(7.7192, b.west, 1e-3);
  EXPECT_NEAR(10.2808, b.east, 1e-3);
  // Half the height is sqrt(1.2808² - 1²) = 0.8003, the 1 being half the distance between the
  // positions.
  EXPECT_NEAR(46.1997, b.south, 1e-3);
  EXPECT_NEAR(47.8003, b.north, 1e-3);
  // A slanted area: every point of its ellipse lies in its box, and the box's edges
  // are touched.
  const AreaShape slant{51.47, -0.46, 47.46, 8.55, 200};
  const Box s = AreaBounds(slant, 0);
  // Half the width in degrees, at 60 NM to a degree. Degrees of latitude and longitude are treated
  // as equally long throughout this test.
  const double w = 200.0 / 120.0;
  const double d = std::hypot(8.55 + 0.46, 47.46 - 51.47);
  // The edge passes through the point lying w to the side of one position: its distances are w and
  // hypot(d, w), and that sum holds along the whole ellipse.
  const double limit = w + std::hypot(d, w);
  double minLat = 90, maxLat = -90, minLon = 180, maxLon = -180;
  // Finds the extent by trying grid points, independently of the formula in AreaBounds. The grid
  // must reach past the ellipse on each side, and the 0.02 allowed below covers its step of 0.01.
  for (double lat = 44; lat <= 55; lat += 0.01) {
    for (double lon = -4; lon <= 12; lon += 0.01) {
      if (std::hypot(lat - 51.47, lon + 0.46) + std::hypot(lat - 47.46, lon - 8.55) > limit) continue;
      minLat = std::min(minLat, lat), maxLat = std::max(maxLat, lat);
      minLon = std::min(minLon, lon), maxLon = std::max(maxLon, lon);
    }
  }
  EXPECT_NEAR(s.south, minLat, 0.02);
  EXPECT_NEAR(s.north, maxLat, 0.02);
  EXPECT_NEAR(s.west, minLon, 0.02);
  EXPECT_NEAR(s.east, maxLon, 0.02);
  // The margin and the poles.
  const Box m = AreaBounds({89, 0, 89, 0, 120}, 0.5);
  // Both positions are the same, so the area is a circle of radius 60 / 60 = 1 degree. With the
  // margin it would reach 90.5 and is cut off at the pole; the south edge is 89 - 1 - 0.5 = 87.5.
  EXPECT_EQ(90, m.north);
  EXPECT_NEAR(87.5, m.south, 1e-9);
}

// An area whose longitudes lie more than 180 degrees apart is the short way round, as the
// run tests it: Nadi (177.44 E) to Apia (171.77 W) is 10.8 degrees of longitude wide, not
// 349, and its boxes are the two on either side of the meridian.
TEST(Area, AnAreaAcrossTheDateLineIsBoxedTheShortWayRound) {
  // Taken in both directions, since the box must not depend on which position comes first.
  for (const AreaShape& a : {AreaShape{-17.76, 177.44, -13.83, -171.77, 100},
                             AreaShape{-13.83, -171.77, -17.76, 177.44, 100}}) {
    const Box b = AreaBounds(a, 0.5);
    // The short way is 360 - 177.44 - 171.77 = 10.79 degrees, and the margin adds 0.5 at each end.
    EXPECT_GT(b.east - b.west, 10.79 + 1);  // both positions and a margin
    EXPECT_LT(b.east - b.west, 20.0);
    const std::vector<Box> boxes = WrapBoxes(b);
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(180.0, boxes[0].east);
    EXPECT_EQ(-180.0, boxes[1].west);
    auto inAny = [&](double lat, double lon) {
      return std::any_of(boxes.begin(), boxes.end(),
                         [&](const Box& x) { return Contains(x, lat, lon); });
    };
    EXPECT_TRUE(inAny(-18.04, 178.56));   // NFNA, beside the route
    EXPECT_TRUE(inAny(-13.83, -172.01));  // NSFA
    EXPECT_FALSE(inAny(-27.0, 153.0));    // Brisbane, the long way round
    // This latitude lies within the area's own, so only the longitudes keep the point out; a box
    // the long way round would hold it.
    EXPECT_FALSE(inAny(-15.0, 0.0));
  }
  // Exactly 180 degrees apart is no crossing: the box runs through 0.
  const Box through = AreaBounds({0, 90, 0, -90, 60}, 0);
  EXPECT_LT(through.west, -90.0);
  EXPECT_GT(through.east, 90.0);
}

TEST(Area, BoxesAcrossTheDateLineBecomeTwo) {
  struct Case {
    const char* name;
    Box box;
    std::vector<std::pair<double, double>> lons;  // west and east of each box
  };
  // A longitude past the date line is shifted by 360: 190 becomes -170 and -185 becomes 175. The
  // part that ends at 180 comes first. From -200 to 170 is 370 degrees, more than a full turn, so
  // one box takes in everything instead of two that overlap.
  const Case cases[] = {
      {"inside", {40, 170, 50, 179}, {{170, 179}}},
      {"past 180", {40, 170, 50, 190}, {{170, 180}, {-180, -170}}},
      {"before -180", {40, -185, 50, -170}, {{175, 180}, {-180, -170}}},
      {"given west > east", {40, 175, 50, -175}, {{175, 180}, {-180, -175}}},
      {"all the way round", {40, -200, 50, 170}, {{-180, 180}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<double, double>> got;
    for (const Box& b : WrapBoxes(c.box)) {
      got.emplace_back(b.west, b.east);
      EXPECT_EQ(c.box.south, b.south);
      EXPECT_EQ(c.box.north, b.north);
    }
    EXPECT_EQ(c.lons, got);
  }
  // Contains understands a box whose west is greater than its east by itself, without WrapBoxes.
  EXPECT_TRUE(Contains({40, 175, 50, -175}, 45, 179.5));
  EXPECT_TRUE(Contains({40, 175, 50, -175}, 45, -179.5));
  EXPECT_FALSE(Contains({40, 175, 50, -175}, 45, 0));
}

TEST(Area, TilesCoverTheBoxEdgeToEdge) {
  const Box box{30, -20, 71, 45};
  const std::vector<Box> tiles = Tiles(box, 20);
  // 41 degrees of latitude need three rows of at most 20, and 65 of longitude need four columns.
  EXPECT_EQ(3u * 4u, tiles.size());
  double area = 0;
  for (const Box& t : tiles) {
    EXPECT_LE(t.north - t.south, 20 + 1e-9);
    EXPECT_LE(t.east - t.west, 20 + 1e-9);
    area += (t.north - t.south) * (t.east - t.west);
  }
  // The areas must add up to that of the box; a gap would make the sum smaller and an overlap
  // larger.
  EXPECT_NEAR((71 - 30) * 65.0, area, 1e-6);
  // Compared exactly: the last tile ends on the box's own edge, with no rounding left over from
  // adding up steps.
  EXPECT_EQ(71, tiles.back().north);
  EXPECT_EQ(45, tiles.back().east);
  // The order is south, west, north, east, and each edge is rounded outwards to two decimals, so
  // the box in the text is never smaller than the one given.
  EXPECT_EQ("29.99,-20.01,71.01,45.01", BoxText({29.995, -20.001, 71.001, 45.001}));
  // South above north is refused, as are a missing number and characters after the last one. West
  // above east is accepted, because that is how a box across the date line is written.
  EXPECT_FALSE(ParseBox("45,5,40,10").has_value());
  EXPECT_FALSE(ParseBox("45,5,47").has_value());
  EXPECT_FALSE(ParseBox("45,5,47,10x").has_value());
  EXPECT_TRUE(ParseBox("-47.5,170,-40,-175").has_value());
}

}  // namespace
}  // namespace nubis::feeds
