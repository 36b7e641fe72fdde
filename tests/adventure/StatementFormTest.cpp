/*
 * Tests CheckStatementForms, which the adventure tests use to judge the text of an adventure. It
 * takes a whole text and returns an empty string when it finds no fault, or else the number and
 * the wording of a bad line. One test feeds it single lines, good and bad; the other runs it over
 * the expected adventures of the golden runs.
 */
#include "tests/support/StatementForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace nubis::testing {
namespace {

TEST(StatementForm, TellsWellFormedStatementsFromOthers) {
  // Many bad lines differ from a good one in a single field, such as Cumulux for Cumulus or a
  // stray quote inside a quoted name. A blank cloud coverage is good, and so is a line holding
  // only a comment, even when it names a statement.
  const struct {
    const char* line;
    bool good;
  } cases[] = {
      {"         WINDS 1,     0,  775,gusty ,140,12,116", true},
      {"         WINDS 1,     0,  856,steady,INT(RANDOM*360)+1,03,  0", true},
      {"         WINDS 2,   856, 2606,steady,085,105,  0", true},
      {"         WINDS 1,     0,  775,steady,\"X;,12,  0", false},
      {"         WINDS 1,     0,  775,steady,AUT,00,  0", false},
      {"         WINDS 1,     0,  775,gusty ,270,10,-1530", false},
      {"         CLOUDS 1,  265,  639,      Cumulus,    Broken6, 60,  0, 1", true},
      {"         CLOUDS 2, 1525, 7880,  Userdefined,   Overcast,211,  0, 1", true},
      {"         CLOUDS 1,  265,  639,      Cumulus,           , 60,  0, 1", true},
      {"         CLOUDS 1,  265,  639,      Cumulux,    Broken6, 60,  0, 1", false},
      {"         VISIBILITY 1.24", true},
      {"         VISIBILITY 6.2", true},
      {"         VISIBILITY CAVOK", false},
      {"         VISIBILITY ", false},
      {"         TEMPERATURE 2,  5025, -14, 0", true},
      {"         TEMPERATURE 1,   1;X,  18, 0", false},
      {"         BARO_PRESSURE 29.82, 0", true},
      {"         BARO_PRESSURE 0.00x, 0", false},
      {"         GOSUB HAUWEG", true},
      {"  vAD = Air_DISTANCE (51.48, -0.45)", true},
      {"  IF vAD < vADlast AND WMO != 03772 THEN", true},
      {"  IF vAD < vADlast AND WMO != 9\";X THEN", false},
      {"         WMO     = 03772      ; Set WMO-Id when entering EGLL-area", true},
      {"  ELSEIF WMO = 03772 THEN", true},
      {"         WEATHER \"EGLL/LONDON/HEATHROW\",71.48, -0.45, 31.48, -0.45", true},
      {"         WEATHER \"EGLL/LON\"DON\",71.48, -0.45, 31.48, -0.45", false},
      {"         PLAY \"FS_E.WAV\"", true},
      {"TITLE \"LONDON NUBIS 05/1050\"", true},
      {"TITLE \"HOSTSA NUBIS \"X/;ABC\"", false},
      {"; a comment with WINDS in it", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string problem = CheckStatementForms(std::string("\r\n") + c.line + "\r\n");
    if (c.good) {
      EXPECT_EQ("", problem);
    } else {
      EXPECT_EQ(std::string("line 2: ") + c.line, problem);
    }
  }
}

// The adventures of the golden runs were checked by hand line by line; the checker
// must find nothing in them, or it is no use on the others.
TEST(StatementForm, FindsNothingInTheGoldenAdventures) {
  int files = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(NUBIS_GOLDEN_DIR)) {
    // Only adventures exactly one folder below an "expected" folder count, as in
    // expected/X/NUBIS00.TXT; copies among the input files are passed over.
    if (entry.path().filename() != "NUBIS00.TXT" ||
        entry.path().parent_path().parent_path().filename() != "expected") {
      continue;
    }
    // Binary mode keeps each CR LF as it stands in the file.
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ("", CheckStatementForms(text.str())) << entry.path();
    ++files;
  }
  // Without this lower limit the test would pass when the search matched no file at all.
  EXPECT_GE(files, 4);
}

}  // namespace
}  // namespace nubis::testing
