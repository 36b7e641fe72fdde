/*
 * Splits text into records in one pass, character by character, with flags that tell whether a
 * quoted field is open, closed or not begun. endField hands over the field gathered so far;
 * endRecord closes the last field and starts the next record. The first error stops the pass, and
 * the records finished before it stay in the result.
 */
#include "feeds/Csv.h"

namespace nubis::feeds {

CsvResult ParseCsv(std::string_view text) {
  CsvResult result;
  CsvRecord record;
  std::string field;
  int line = 1;
  record.line = 1;
  bool quoted = false;      // inside a quoted field
  bool wasQuoted = false;   // the current field was quoted and its closing quote seen
  bool fieldStarted = false;

  auto endField = [&] {
    record.fields.push_back(std::move(field));
    // A moved-from string has no guaranteed content, so it is cleared before its next use.
    field.clear();
    wasQuoted = false;
    fieldStarted = false;
  };
  auto endRecord = [&] {
    // A line with nothing on it is no record.
    if (!(record.fields.empty() && !fieldStarted && field.empty())) {
      endField();
      result.records.push_back(std::move(record));
    }
    record = CsvRecord{};
    record.line = line;
  };

  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
          wasQuoted = true;
        }
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    if (c == ',') {
      endField();
      fieldStarted = true;  // a comma always leaves a further field behind it
    } else if (c == '\n' || c == '\r') {
      // CR LF counts as one line end; a lone CR ends the record too.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      // Counted before endRecord, which stamps this number on the record that begins next.
      ++line;
      endRecord();
    } else if (c == '"') {
      if (!field.empty() || wasQuoted) {
        result.error = "a quote inside a field on line " + std::to_string(line);
        return result;
      }
      quoted = true;
      // Lets endRecord tell a line holding just "" (one empty field) from a blank line.
      fieldStarted = true;
    } else if (wasQuoted) {
      result.error = "text after a closing quote on line " + std::to_string(line);
      return result;
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  if (quoted) {
    result.error = "a quoted field is not closed (it begins on line " +
                   std::to_string(record.line) + " or later)";
    return result;
  }
  // Takes a last line that has no line end; after a final line end nothing is left and no record
  // is added.
  endRecord();
  return result;
}

}  // namespace nubis::feeds
