#include "feeds/ReportFormats.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "feeds/Csv.h"
#include "feeds/Report.h"

namespace nubis::feeds {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view WithoutBom(std::string_view text) {
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  return text;
}

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Takes the next line off the front of `text`, without its LF or CR LF; false at the
// end. Lines are read one by one, never all held.
bool NextLine(std::string_view& text, std::string_view& line) {
  if (text.empty()) return false;
  const std::size_t end = text.find('\n');
  line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

bool IsDateLine(std::string_view line) {
  line = TrimView(line);
  // The size test comes first, so line[4] exists. "2024/05/22 10:20" is such a line; the same date
  // with dashes is not.
  return line.size() == 16 && ParseTime(line).has_value() && line[4] == '/';
}

bool IsRawColumn(std::string_view name) { return name == "raw_text" || name == "rawOb"; }

bool IsTimeName(std::string_view name) {
  return name == "observation_time" || name == "obsTime" || name == "reportTime";
}

// A CSV header line names the column of the reports.
bool IsCsvHeader(std::string_view line) {
  if (line.size() > kMaxLineBytes) return false;
  const CsvResult csv = ParseCsv(line);
  if (!csv.error.empty() || csv.records.size() != 1) return false;
  for (const std::string& f : csv.records[0].fields) {
    if (IsRawColumn(f)) return true;
  }
  return false;
}

void ReadObservation(std::string_view text, ReadResult& result, const ReportSink& sink) {
  std::string joined;
  std::string_view line;
  while (NextLine(text, line)) {
    if (line.size() > kMaxLineBytes) {
      ++result.longLines;
      continue;
    }
    if (line.starts_with("##")) continue;  // the bulletin's time; each report has its own
    // The run reads the first 80 characters of a line and ends a report at a line
    // with "=" among them; a report is taken as the run will take it.
    const std::string_view seen = line.substr(0, 80);
    joined += seen;
    joined += ' ';
    if (seen.find('=') != std::string_view::npos) {
      sink({std::move(joined), std::nullopt});
      joined.clear();
    }
  }
  if (!TrimView(joined).empty()) ++result.unreadable;  // not ended: the run drops it
}

void ReadNoaa(std::string_view text, ReadResult& result, const ReportSink& sink) {
  bool open = false;  // a date line was read and its report is being gathered
  SourceReport current;
  auto finish = [&] {
    if (!open) return;
    if (TrimView(current.text).empty()) {
      ++result.unreadable;
    } else {
      sink(std::move(current));
    }
    current = SourceReport{};
    open = false;
  };
  std::string_view line;
  while (NextLine(text, line)) {
    if (line.size() > kMaxLineBytes) {
      ++result.longLines;
      continue;
    }
    if (IsDateLine(line)) {
      finish();
      current.time = ParseTime(TrimView(line));
      open = true;
    } else if (!TrimView(line).empty()) {
      if (!open) {
        ++result.unreadable;  // text before the first date line
        continue;
      }
      current.text += line;
      current.text += ' ';
    }
  }
  finish();
}

void ReadPlain(std::string_view text, ReadResult& result, const ReportSink& sink) {
  // A list whose reports end with "=" may spread one over several lines.
  bool ended = false;
  std::string_view line;
  for (std::string_view rest = text; !ended && NextLine(rest, line);) {
    if (line.size() <= kMaxLineBytes && TrimView(line).ends_with('=')) ended = true;
  }
  std::optional<SourceReport> last;  // handed over when the next report begins
  bool open = false;  // the last report may go on on the next line
  while (NextLine(text, line)) {
    if (line.size() > kMaxLineBytes) {
      ++result.longLines;
      continue;
    }
    const std::string_view t = TrimView(line);
    if (t.empty()) {
      open = open && ended;
      continue;
    }
    const bool indented = static_cast<unsigned char>(line.front()) <= ' ';
    const bool continues = last && open && (indented || (ended && !BeginsReport(t)));
    if (continues) {
      last->text += ' ';
      last->text += t;
    } else {
      if (last) sink(std::move(*last));
      last = SourceReport{std::string(t), std::nullopt};
    }
    open = !t.ends_with('=');
  }
  if (last) sink(std::move(*last));
}

void ReadCsv(std::string_view text, ReadResult& result, const ReportSink& sink) {
  // The header is the first record that names the column of the reports; records
  // before it are not looked at.
  int rawColumn = -1;
  int timeColumn = -1;
  const std::string error = ParseCsv(
      text,
      [&](CsvRecord&& record) {
        if (record.tooLong) {
          ++result.longLines;
          return;
        }
        const std::vector<std::string>& f = record.fields;
        if (rawColumn < 0) {
          for (std::size_t i = 0; i < f.size(); ++i) {
            if (IsRawColumn(f[i]) && rawColumn < 0) rawColumn = static_cast<int>(i);
            if (IsTimeName(f[i]) && timeColumn < 0) timeColumn = static_cast<int>(i);
          }
          if (rawColumn < 0) timeColumn = -1;
          return;
        }
        if (static_cast<int>(f.size()) <= rawColumn || TrimView(f[rawColumn]).empty()) {
          ++result.unreadable;
          return;
        }
        SourceReport s{f[rawColumn], std::nullopt};
        if (timeColumn >= 0 && static_cast<int>(f.size()) > timeColumn) {
          s.time = ParseTime(f[timeColumn]);
          // The API's CSV gives obsTime in seconds since 1970.
          const std::string& t = f[timeColumn];
          if (!s.time && !t.empty() && t.size() <= 12 &&
              t.find_first_not_of("0123456789") == std::string::npos) {
            s.time = FromUnixSeconds(std::stoll(t));
          }
        }
        sink(std::move(s));
      },
      kMaxLineBytes);
  if (!error.empty()) {
    result.error = "CSV: " + error;
  } else if (rawColumn < 0) {
    result.error = "CSV without a raw_text column";
  }
}

// The text of an element and of the elements in it, as a reader of the whole document
// gives it: line ends in a CDATA section become LF, as in the rest of the text. (The
// stream reader of libxml2 hands CDATA over with its CR and CR LF as they stand, while it
// makes every other line end an LF; a CR written as &#13; stays a CR either way.)
void AppendText(const xmlNode* node, std::string& text) {
  for (const xmlNode* n = node; n != nullptr; n = n->next) {
    if (n->type == XML_ELEMENT_NODE) {
      AppendText(n->children, text);
    } else if (n->type == XML_TEXT_NODE && n->content != nullptr) {
      text += reinterpret_cast<const char*>(n->content);
    } else if (n->type == XML_CDATA_SECTION_NODE && n->content != nullptr) {
      for (const char* c = reinterpret_cast<const char*>(n->content); *c != '\0'; ++c) {
        if (*c != '\r') {
          text += *c;
        } else if (c[1] != '\n') {
          text += '\n';
        }
      }
    }
  }
}

// libxml2's messages of its own (of faults that reach no reader, such as bytes that the
// document's encoding cannot turn into characters), held back while a document is read:
// one of them makes the reading's error.
void NoteFault(void* faulted, const char*, ...) { *static_cast<bool*>(faulted) = true; }

// The XML is read as a stream: no tree of the whole answer is built. A raw_text (or
// rawOb) element is a report; an element named for the time beside it, in the same
// parent, gives its time. A document type declaration is refused: data needs none, and
// its entities are the way to make a small file expand beyond any memory.
void ReadXml(std::string_view text, ReadResult& result, const ReportSink& sink) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    result.error = "XML larger than can be read";
    return;
  }
  // The byte order mark before the text is taken off already; libxml2 would take another
  // as well, which is no XML.
  if (text.starts_with(kBom)) {
    result.error = "XML that is not well-formed";
    return;
  }
  // A fault of the input's encoding ends the stream as if the document ended there, with
  // nothing said but a message of libxml2's own.
  bool faulted = false;
  struct HandlerAgain {
    xmlGenericErrorFunc handler = xmlGenericError;
    void* context = xmlGenericErrorContext;
    ~HandlerAgain() { xmlSetGenericErrorFunc(context, handler); }
  } handlerAgain;  // the handler that was set before, set again when the reading ends
  xmlSetGenericErrorFunc(&faulted, NoteFault);
  xmlTextReaderPtr reader =
      xmlReaderForMemory(text.data(), static_cast<int>(text.size()), "reports.xml", nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (reader == nullptr) {
    result.error = "XML that cannot be read";
    return;
  }
  // One frame for each open element (and one for the document): the reports found in it
  // and the time given beside them.
  struct Frame {
    std::vector<SourceReport> reports;
    std::optional<UtcTime> time;
  };
  std::vector<Frame> open(1);
  auto close = [&](std::size_t depth) {
    // Closes the frames of elements at `depth` and deeper (their end tags were read).
    while (open.size() > depth + 1) {
      Frame f = std::move(open.back());
      open.pop_back();
      for (SourceReport& s : f.reports) {
        if (!s.time) s.time = f.time;
        sink(std::move(s));
      }
    }
  };
  // The current element's text: its subtree alone is made, and let go at the next read.
  auto elementText = [&] {
    std::string t;
    const xmlNode* element = xmlTextReaderExpand(reader);
    if (element != nullptr) AppendText(element->children, t);
    return t;
  };
  int status = xmlTextReaderRead(reader);
  while (status == 1) {
    const int type = xmlTextReaderNodeType(reader);
    if (type == XML_READER_TYPE_DOCUMENT_TYPE) {
      result.error = "XML with a document type declaration (<!DOCTYPE), which report data does not have";
      break;
    }
    const int depth = xmlTextReaderDepth(reader);
    if (type == XML_READER_TYPE_END_ELEMENT) {
      close(static_cast<std::size_t>(depth));
    } else if (type == XML_READER_TYPE_ELEMENT) {
      close(static_cast<std::size_t>(depth));
      const xmlChar* n = xmlTextReaderConstLocalName(reader);
      const std::string_view name = n ? reinterpret_cast<const char*>(n) : "";
      if (IsRawColumn(name)) {
        SourceReport s{elementText(), std::nullopt};
        if (TrimView(s.text).empty()) {
          ++result.unreadable;
        } else {
          open.back().reports.push_back(std::move(s));
        }
        status = xmlTextReaderNext(reader);  // past the report's element, whatever it holds
        continue;
      }
      if (IsTimeName(name) && !open.back().time) {
        open.back().time = ParseTime(TrimView(elementText()));
      }
      if (!xmlTextReaderIsEmptyElement(reader)) open.emplace_back();
    }
    status = xmlTextReaderRead(reader);
  }
  if (result.error.empty() && (status != 0 || faulted)) {
    const xmlError* e = xmlGetLastError();
    result.error = "XML that is not well-formed";
    if (e != nullptr && e->line > 0) result.error += " (line " + std::to_string(e->line) + ")";
  }
  if (result.error.empty()) close(0);
  xmlFreeTextReader(reader);
}

// JSON is read as a stream of events, never as a tree: reports are objects with rawOb
// (or raw_text) wherever they stand, in the array of the JSON format or in the
// features' properties of GeoJSON. Nesting deeper than kMaxJsonDepth is refused.
class JsonReports : public nlohmann::json::json_sax_t {
 public:
  JsonReports(ReadResult& result, const ReportSink& sink) : result_(result), sink_(sink) {}

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t v) override { return Time(FromUnixSeconds(v)); }
  bool number_unsigned(number_unsigned_t v) override {
    if (v > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) return Value();
    return Time(FromUnixSeconds(static_cast<std::int64_t>(v)));
  }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool string(string_t& v) override {
    if (Frame* f = Object()) {
      if (const int k = RawKey(f->key); k >= 0) {
        f->raw[k] = Raw::kText;
        f->text[k] = std::move(v);
        f->key.clear();
        return true;
      }
      if (const int k = TimeKey(f->key); k >= 0 && !f->time[k]) f->time[k] = ParseTime(v);
      f->key.clear();
    }
    return true;
  }
  bool start_object(std::size_t) override { return Open(true); }
  bool start_array(std::size_t) override { return Open(false); }
  bool key(string_t& k) override {
    if (!stack_.empty()) stack_.back().key = std::move(k);
    return true;
  }
  bool end_object() override {
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    // rawOb before raw_text; a key that is no text is an entry without a report.
    for (int k = 0; k < 2; ++k) {
      if (f.raw[k] == Raw::kNone) continue;
      if (f.raw[k] == Raw::kText && !TrimView(f.text[k]).empty()) {
        std::optional<UtcTime> time;
        for (const auto& t : f.time) {
          if (!time && t) time = t;
        }
        sink_({std::move(f.text[k]), time});
      } else {
        ++result_.unreadable;
      }
      break;
    }
    return true;
  }
  bool end_array() override {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    if (result_.error.empty()) result_.error = "JSON that cannot be read";
    return false;
  }

 private:
  enum class Raw { kNone, kText, kOther };
  struct Frame {
    bool object = false;
    std::string key;                          // the key whose value comes next
    Raw raw[2] = {Raw::kNone, Raw::kNone};    // rawOb, raw_text
    std::string text[2];
    std::optional<UtcTime> time[3];           // obsTime, observation_time, reportTime
  };

  static int RawKey(std::string_view k) { return k == "rawOb" ? 0 : k == "raw_text" ? 1 : -1; }
  static int TimeKey(std::string_view k) {
    return k == "obsTime" ? 0 : k == "observation_time" ? 1 : k == "reportTime" ? 2 : -1;
  }
  Frame* Object() { return !stack_.empty() && stack_.back().object ? &stack_.back() : nullptr; }

  // A value that is neither a report's text nor a time.
  bool Value() {
    if (Frame* f = Object()) {
      if (const int k = RawKey(f->key); k >= 0) f->raw[k] = Raw::kOther;
      f->key.clear();
    }
    return true;
  }
  bool Time(std::optional<UtcTime> t) {
    if (Frame* f = Object()) {
      if (const int k = TimeKey(f->key); k >= 0 && !f->time[k]) f->time[k] = t;
    }
    return Value();
  }
  bool Open(bool object) {
    Value();
    if (stack_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      result_.error = "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    stack_.emplace_back();
    stack_.back().object = object;
    return true;
  }

  ReadResult& result_;
  const ReportSink& sink_;
  std::vector<Frame> stack_;
};

void ReadJson(std::string_view text, ReadResult& result, const ReportSink& sink) {
  // The byte order mark before the text is taken off already; the JSON reader would take
  // another as well, which is no JSON.
  if (text.starts_with(kBom)) {
    result.error = "JSON that cannot be read";
    return;
  }
  JsonReports reports(result, sink);
  const bool ok = nlohmann::json::sax_parse(text, &reports);
  if (!ok && result.error.empty()) result.error = "JSON that cannot be read";
}

}  // namespace

std::string_view FormatName(Format format) {
  switch (format) {
    case Format::kObservation: return "obs";
    case Format::kNoaa: return "noaa";
    case Format::kPlain: return "plain";
    case Format::kCsv: return "csv";
    case Format::kXml: return "xml";
    case Format::kJson: return "json";
  }
  return "";
}

std::optional<Format> FormatFromName(std::string_view name) {
  // The names stand only in FormatName, but a new format must also be added to this list to be
  // found by name.
  for (Format f : {Format::kObservation, Format::kNoaa, Format::kPlain, Format::kCsv,
                   Format::kXml, Format::kJson}) {
    if (FormatName(f) == name) return f;
  }
  return std::nullopt;
}

Format DetectFormat(std::string_view text) {
  text = WithoutBom(text);
  const std::string_view start = TrimView(text.substr(0, 4096));
  if (start.starts_with('<')) return Format::kXml;
  if (start.starts_with('[') || start.starts_with('{')) return Format::kJson;
  int looked = 0;
  bool header = false;
  bool ended = false;
  std::string_view line;
  while (NextLine(text, line)) {
    if (line.size() > kMaxLineBytes) continue;
    const std::string_view t = TrimView(line);
    if (t.empty()) continue;
    if (looked == 0 && IsDateLine(t)) return Format::kNoaa;
    if (looked < 20 && IsCsvHeader(t)) return Format::kCsv;
    if (t.starts_with("##")) header = true;
    if (t.substr(0, 80).find('=') != std::string_view::npos) ended = true;
    ++looked;
    if (header && ended) return Format::kObservation;
  }
  return Format::kPlain;
}

ReadResult ReadReports(std::string_view text, Format format, const ReportSink& sink) {
  text = WithoutBom(text);
  ReadResult result;
  switch (format) {
    case Format::kObservation: ReadObservation(text, result, sink); break;
    case Format::kNoaa: ReadNoaa(text, result, sink); break;
    case Format::kPlain: ReadPlain(text, result, sink); break;
    case Format::kCsv: ReadCsv(text, result, sink); break;
    case Format::kXml: ReadXml(text, result, sink); break;
    case Format::kJson: ReadJson(text, result, sink); break;
  }
  return result;
}

ReadResult ReadReports(std::string_view text, Format format) {
  std::vector<SourceReport> reports;
  ReadResult result =
      ReadReports(text, format, [&](SourceReport&& s) { reports.push_back(std::move(s)); });
  if (result.error.empty()) result.reports = std::move(reports);
  return result;
}

}  // namespace nubis::feeds
