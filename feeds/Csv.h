#pragma once
// Comma-separated values as RFC 4180 has them: fields in double quotes may hold commas,
// line ends and doubled quotes; records end with CR LF or LF.

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace nubis::feeds {

struct CsvRecord {
  std::vector<std::string> fields;
  int line = 0;  // the line of the text on which the record begins, from 1
  // Longer in the text than the parser was told to keep: its fields are left out.
  bool tooLong = false;
};

struct CsvResult {
  std::vector<CsvRecord> records;
  // Empty when the text was read whole; otherwise what was wrong and where (a quoted
  // field left open at the end, a quote inside an unquoted field).
  std::string error;
};

CsvResult ParseCsv(std::string_view text);

// The same, each record handed to `onRecord` as soon as it ends, and a record longer
// than `maxRecordBytes` in the text handed over without its fields (tooLong), so that
// no record holds more than that. Returns the error, empty when the text was read whole.
std::string ParseCsv(std::string_view text, const std::function<void(CsvRecord&&)>& onRecord,
                     std::size_t maxRecordBytes = std::numeric_limits<std::size_t>::max());

}  // namespace nubis::feeds
