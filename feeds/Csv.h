#pragma once
// Comma-separated values as RFC 4180 has them: fields in double quotes may hold commas,
// line ends and doubled quotes; records end with CR LF or LF.

#include <string>
#include <string_view>
#include <vector>

namespace nubis::feeds {

struct CsvRecord {
  std::vector<std::string> fields;
  int line = 0;  // the line of the text on which the record begins, from 1
};

struct CsvResult {
  std::vector<CsvRecord> records;
  // Empty when the text was read whole; otherwise what was wrong and where (a quoted
  // field left open at the end, a quote inside an unquoted field).
  std::string error;
};

CsvResult ParseCsv(std::string_view text);

}  // namespace nubis::feeds
