/*
 * Checks an adventure source line by line against a table of regular expressions. The first word
 * of a line selects the form, and the whole line has to match it. Lines whose first word is not in
 * the table pass, and the first mismatch ends the check and is returned with its number, counted
 * from 1.
 */
#include "tests/support/StatementForm.h"

#include <array>
#include <regex>
#include <string>
#include <vector>

namespace nubis::testing {

namespace {

// Pieces of the forms. A number: an optional minus sign, digits, an optional fraction.
const std::string kNumber = R"(-?[0-9]+(\.[0-9]+)?)";
const std::string kWhole = R"(-?[0-9]+)";
const std::string kCloudName =
    "(Altocumulus|Altostratus|Cumulonimbus|Cirrocumulus|Cirrus|Cirrostratus|Cumulus|"
    "Nimbostratus|Stratocumulus|Stratus|Userdefined)";
// Either a coverage name after any number of blanks, or exactly eleven blanks when there is none.
const std::string kCoverageName =
    "( *(Clear|Scattered[234]?|Broken[567]|Overcast|Wide|Dense)| {11})";
// Matches for example INT(RANDOM*40)+250, which WINDS accepts in place of a plain direction.
const std::string kRandomDirection = R"(INT\(RANDOM\*[0-9]+\)\+[0-9]+)";
const std::string kIndent = "         ";  // nine blanks

struct Form {
  const char* keyword;  // the line's first word
  std::regex form;      // the whole line
};

// The expressions are compiled once, on the first call. A bar outside brackets splits the whole
// form, so CLOUDS takes either a full layer after nine blanks or a line such as "  CLOUDS 2,
// DELETE".
const std::vector<Form>& Forms() {
  static const std::vector<Form> forms = {
      {"WINDS", std::regex(kIndent + "WINDS [123], *[0-9]+, *[0-9]+,(steady|gusty ),( *[0-9]{1,3}|" +
                           kRandomDirection + "),[0-9]{2,5}, *[0-9]{1,3}")},
      {"CLOUDS", std::regex(kIndent + "CLOUDS [123], *" + kWhole + ", *" + kWhole + ", *" +
                            kCloudName + "," + kCoverageName + ", *[0-9]{1,3}, *[0-9]{1,3}, 1|  CLOUDS [123], DELETE")},
      {"VISIBILITY", std::regex(kIndent + "VISIBILITY [0-9]+(\\.[0-9]+)?")},
      {"TEMPERATURE",
       std::regex(kIndent + "TEMPERATURE [123], *" + kWhole + ", *" + kWhole + ", 0")},
      {"BARO_PRESSURE", std::regex(kIndent + "BARO_PRESSURE [0-9]+\\.[0-9]{2}, 0")},
      {"GOSUB", std::regex(" +GOSUB (HAUWEG|CUSTOM)")},
      {"vAD", std::regex("  vAD = Air_DISTANCE \\(" + kNumber + ", " + kNumber + "\\)")},
      {"IF", std::regex("  IF vAD < vADlast AND WMO != [0-9]{5} THEN|  IF k = 0  THEN *")},
      {"ELSEIF", std::regex("  ELSEIF WMO = [0-9]{5} THEN")},
      {"WMO", std::regex(kIndent + "WMO     = [0-9]{5}      ; Set WMO-Id when entering "
                                   "[A-Z]{4}-area| +WMO     = 0")},
      {"WEATHER", std::regex(kIndent + "WEATHER \"[A-Z]{4}/[^\"]*\"," + kNumber + ", " + kNumber +
                             ", " + kNumber + ", " + kNumber)},
      {"WEATHER_CHAR", std::regex(kIndent + "WEATHER_CHAR  1000,  9, 270, 1")},
      {"PLAY", std::regex(kIndent + "PLAY \"FS_[A-Z]\\.WAV\"")},
      {"TITLE", std::regex("TITLE \"[^\"]*\"")},
      {"DESCRIPTION", std::regex("DESCRIPTION \"[^\"]*\"")},
  };
  return forms;
}

// An opening bracket ends the word too, so "IF(k" still gives IF and is held to that form. A blank
// line gives an empty word, which matches no keyword.
std::string_view FirstWord(std::string_view line) {
  const std::size_t from = line.find_first_not_of(' ');
  if (from == std::string_view::npos) return {};
  const std::size_t to = line.find_first_of(" (", from);
  return line.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from);
}

}  // namespace

std::string CheckStatementForms(std::string_view source) {
  std::size_t number = 0;
  while (!source.empty()) {
    ++number;
    std::size_t end = source.find('\n');
    std::string_view line = source.substr(0, end);
    // A last line without a line feed needs its own case: npos + 1 wraps to 0, and the same text
    // would be read forever.
    source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);
    // None of the forms allows a CR at the end.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A custom module follows its label to the end, and is the pilot's own code.
    if (line == "CUSTOM:") break;
    const std::string_view word = FirstWord(line);
    for (const Form& f : Forms()) {
      if (word != f.keyword) continue;
      // The match covers the full line, so stray text after a correct statement is found too.
      if (!std::regex_match(line.begin(), line.end(), f.form)) {
        return "line " + std::to_string(number) + ": " + std::string(line);
      }
      break;
    }
  }
  return "";
}

}  // namespace nubis::testing
