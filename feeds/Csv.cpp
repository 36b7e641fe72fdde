#include "feeds/Csv.h"

namespace nubis::feeds {

CsvResult ParseCsv(std::string_view text) {
  CsvResult result;
  result.error = ParseCsv(text, [&](CsvRecord&& r) { result.records.push_back(std::move(r)); });
  if (!result.error.empty()) result.records.clear();
  return result;
}

std::string ParseCsv(std::string_view text, const std::function<void(CsvRecord&&)>& onRecord,
                     std::size_t maxRecordBytes) {
  CsvRecord record;
  std::string field;
  int line = 1;
  record.line = 1;
  bool quoted = false;      // inside a quoted field
  bool wasQuoted = false;   // the current field was quoted and its closing quote seen
  bool fieldStarted = false;
  std::size_t recordStart = 0;  // where the record began in the text

  auto endField = [&] {
    if (!record.tooLong) record.fields.push_back(std::move(field));
    field.clear();
    wasQuoted = false;
    fieldStarted = false;
  };
  auto endRecord = [&] {
    // A line with nothing on it is no record.
    if (!(record.fields.empty() && !fieldStarted && field.empty() && !record.tooLong)) {
      endField();
      if (record.tooLong) record.fields.clear();
      onRecord(std::move(record));
    }
    record = CsvRecord{};
    record.line = line;
  };
  // Past its limit a record keeps no more text; the parse goes on to find its end.
  auto checkLength = [&](std::size_t i) {
    if (!record.tooLong && i - recordStart >= maxRecordBytes) {
      record.tooLong = true;
      record.fields.clear();
      field.clear();
      field.shrink_to_fit();
    }
  };

  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    checkLength(i);
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          if (!record.tooLong) field += '"';
          ++i;
        } else {
          quoted = false;
          wasQuoted = true;
        }
      } else {
        if (c == '\n') ++line;
        if (!record.tooLong) field += c;
      }
      continue;
    }
    if (c == ',') {
      endField();
      fieldStarted = true;  // a comma always leaves a further field behind it
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++line;
      endRecord();
      recordStart = i + 1;
    } else if (c == '"') {
      if (!field.empty() || wasQuoted) {
        return "a quote inside a field on line " + std::to_string(line);
      }
      quoted = true;
      fieldStarted = true;
    } else if (wasQuoted) {
      return "text after a closing quote on line " + std::to_string(line);
    } else {
      if (!record.tooLong) field += c;
      fieldStarted = true;
    }
  }
  if (quoted) {
    return "a quoted field is not closed (it begins on line " + std::to_string(record.line) +
           " or later)";
  }
  endRecord();
  return "";
}

}  // namespace nubis::feeds
