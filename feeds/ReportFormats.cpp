/*
 * Recognises the form of a text by its first marks and takes the candidate reports out of it, with
 * a reader for each form. DetectFormat and ReadReports are separate steps, so a caller can also
 * name the format itself. Each reader fills a ReadResult: texts with the time found beside them, a
 * count of entries without a report, and an error where CSV, XML or JSON cannot be used as a
 * whole. The line-based readers work on views into the caller's text and copy only what goes into
 * a report.
 */
#include "feeds/ReportFormats.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <functional>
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

// The lines of a text, without their CR LF or LF.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  // A line end at the very end of the text adds no empty line, but empty lines between others are
  // kept; ReadPlain needs them.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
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
  const CsvResult csv = ParseCsv(line);
  if (!csv.error.empty() || csv.records.size() != 1) return false;
  for (const std::string& f : csv.records[0].fields) {
    if (IsRawColumn(f)) return true;
  }
  return false;
}

ReadResult ReadObservation(std::string_view text) {
  ReadResult result;
  std::string joined;
  for (std::string_view line : Lines(text)) {
    if (line.starts_with("##")) continue;  // the bulletin's time; each report has its own
    // The run reads the first 80 characters of a line and ends a report at a line
    // with "=" among them; a report is taken as the run will take it.
    const std::string_view seen = line.substr(0, 80);
    joined += seen;
    joined += ' ';
    if (seen.find('=') != std::string_view::npos) {
      // The whole seen line goes along, even what follows the "="; ObservationFile::Add splits the
      // text there.
      result.reports.push_back({std::move(joined), std::nullopt});
      joined.clear();
    }
  }
  if (!TrimView(joined).empty()) ++result.unreadable;  // not ended: the run drops it
  return result;
}

ReadResult ReadNoaa(std::string_view text) {
  ReadResult result;
  bool open = false;  // a date line was read and its report is being gathered
  SourceReport current;
  // Closes the report being gathered. It runs at each date line and once more after the last line,
  // or the final report would be lost. A date line with no text after it counts as one unreadable
  // entry.
  auto finish = [&] {
    if (!open) return;
    if (TrimView(current.text).empty()) {
      ++result.unreadable;
    } else {
      result.reports.push_back(std::move(current));
    }
    current = SourceReport{};
    open = false;
  };
  for (std::string_view line : Lines(text)) {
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
  return result;
}

ReadResult ReadPlain(std::string_view text) {
  ReadResult result;
  const std::vector<std::string_view> lines = Lines(text);
  // A list whose reports end with "=" may spread one over several lines.
  bool ended = false;
  // This needs a pass of its own: a single "=" at a line's end anywhere changes how all the lines
  // are joined below, including those before it.
  for (std::string_view line : lines) {
    if (TrimView(line).ends_with('=')) ended = true;
  }
  bool open = false;  // the last report may go on on the next line
  for (std::string_view line : lines) {
    const std::string_view t = TrimView(line);
    if (t.empty()) {
      // A blank line closes the report in a list without "="; in a list with "=" the report stays
      // open across it.
      open = open && ended;
      continue;
    }
    const bool indented = static_cast<unsigned char>(line.front()) <= ' ';
    // In a list with "=", "9999 FEW030=" is joined to the "LSZH 221020Z 22015KT" above it, since
    // it begins no report itself. In a list without "=", only an indented line is joined, and
    // every other line is a report of its own.
    const bool continues = !result.reports.empty() && open &&
                           (indented || (ended && !BeginsReport(t)));
    if (continues) {
      result.reports.back().text += ' ';
      result.reports.back().text += t;
    } else {
      result.reports.push_back({std::string(t), std::nullopt});
    }
    // After a closing "=" even an indented line starts a new entry.
    open = !t.ends_with('=');
  }
  return result;
}

ReadResult ReadCsv(std::string_view text) {
  ReadResult result;
  const CsvResult csv = ParseCsv(text);
  if (!csv.error.empty()) {
    result.error = "CSV: " + csv.error;
    return result;
  }
  std::size_t header = 0;
  int rawColumn = -1;
  int timeColumn = -1;
  // Rows before the header are skipped. The step of the loop still runs after the row that names
  // the column, so header ends on the first data row: found in record 5, it leaves as 6.
  for (; header < csv.records.size() && rawColumn < 0; ++header) {
    const std::vector<std::string>& f = csv.records[header].fields;
    for (std::size_t i = 0; i < f.size(); ++i) {
      if (IsRawColumn(f[i]) && rawColumn < 0) rawColumn = static_cast<int>(i);
      if (IsTimeName(f[i]) && timeColumn < 0) timeColumn = static_cast<int>(i);
    }
  }
  if (rawColumn < 0) {
    result.error = "CSV without a raw_text column";
    return result;
  }
  for (std::size_t r = header; r < csv.records.size(); ++r) {
    const std::vector<std::string>& f = csv.records[r].fields;
    // A row may be shorter than the header, so its size is checked before the column is read.
    if (static_cast<int>(f.size()) <= rawColumn || TrimView(f[rawColumn]).empty()) {
      ++result.unreadable;
      continue;
    }
    SourceReport s{f[rawColumn], std::nullopt};
    if (timeColumn >= 0 && static_cast<int>(f.size()) > timeColumn) {
      s.time = ParseTime(f[timeColumn]);
      // The API's CSV gives obsTime in seconds since 1970.
      const std::string& t = f[timeColumn];
      // The digit test keeps std::stoll from throwing on other text, and 12 digits are too few to
      // overflow it. "1716373200" becomes 2024-05-22 10:20.
      if (!s.time && !t.empty() && t.size() <= 12 &&
          t.find_first_not_of("0123456789") == std::string::npos) {
        s.time = FromUnixSeconds(std::stoll(t));
      }
    }
    result.reports.push_back(std::move(s));
  }
  return result;
}

std::string ElementText(xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content ? reinterpret_cast<const char*>(content) : "";
  // xmlNodeGetContent hands over memory that the caller must free; the text has been copied by
  // now.
  xmlFree(content);
  return text;
}

ReadResult ReadXml(std::string_view text) {
  ReadResult result;
  // No network, no entities from outside, no DTD loading: the file is data.
  xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "reports.xml", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) {
    const xmlError* e = xmlGetLastError();
    result.error = "XML that is not well-formed";
    if (e != nullptr) result.error += " (line " + std::to_string(e->line) + ")";
    return result;
  }
  // A std::function, so that the lambda can call itself: the loop goes along the siblings, the
  // recursion goes down to the children.
  const std::function<void(xmlNode*)> walk = [&](xmlNode* node) {
    for (xmlNode* n = node; n != nullptr; n = n->next) {
      if (n->type != XML_ELEMENT_NODE) continue;
      const std::string_view name = reinterpret_cast<const char*>(n->name);
      if (IsRawColumn(name)) {
        SourceReport s{ElementText(n), std::nullopt};
        if (TrimView(s.text).empty()) {
          ++result.unreadable;
          continue;
        }
        // The time stands beside the report, in the same METAR element.
        for (xmlNode* sib = n->parent ? n->parent->children : nullptr; sib; sib = sib->next) {
          if (sib->type == XML_ELEMENT_NODE &&
              IsTimeName(reinterpret_cast<const char*>(sib->name)) && !s.time) {
            // A time that cannot be parsed leaves s.time empty, so a later sibling can still give
            // one.
            s.time = ParseTime(TrimView(ElementText(sib)));
          }
        }
        result.reports.push_back(std::move(s));
        continue;
      }
      walk(n->children);
    }
  };
  walk(xmlDocGetRootElement(doc));
  // The tree may go only now: the walk uses names and nodes inside it, while the reports hold
  // copies.
  xmlFreeDoc(doc);
  return result;
}

std::optional<UtcTime> JsonTime(const nlohmann::json& object) {
  for (const char* key : {"obsTime", "observation_time", "reportTime"}) {
    const auto it = object.find(key);
    if (it == object.end()) continue;
    // A whole number is taken at once as seconds since 1970; a string that cannot be parsed lets
    // the next key have its turn.
    if (it->is_number_integer()) return FromUnixSeconds(it->get<std::int64_t>());
    if (it->is_string()) {
      if (auto t = ParseTime(it->get_ref<const std::string&>())) return t;
    }
  }
  return std::nullopt;
}

ReadResult ReadJson(std::string_view text) {
  ReadResult result;
  // The false turns exceptions off: bad input gives a discarded value, which is tested next.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    result.error = "JSON that cannot be read";
    return result;
  }
  // Reports are objects with rawOb wherever they stand: in the array of the JSON
  // format, or in the features' properties of GeoJSON.
  const std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& v) {
    if (v.is_array()) {
      for (const auto& e : v) walk(e);
      return;
    }
    if (!v.is_object()) return;
    for (const char* key : {"rawOb", "raw_text"}) {
      const auto it = v.find(key);
      if (it == v.end()) continue;
      if (!it->is_string() || TrimView(it->get_ref<const std::string&>()).empty()) {
        ++result.unreadable;
      } else {
        result.reports.push_back({it->get<std::string>(), JsonTime(v)});
      }
      // An object with either key is one entry and is not searched further. An empty rawOb
      // therefore counts as unreadable even if raw_text stands beside it.
      return;
    }
    for (const auto& [key, value] : v.items()) walk(value);
  };
  walk(doc);
  return result;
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
  // Only the first character that is not blank matters here, so a short piece of the text is
  // enough.
  const std::string_view start = TrimView(text.substr(0, 4096));
  if (start.starts_with('<')) return Format::kXml;
  if (start.starts_with('[') || start.starts_with('{')) return Format::kJson;
  const std::vector<std::string_view> lines = Lines(text);
  int looked = 0;
  bool header = false;
  bool ended = false;
  for (std::string_view line : lines) {
    const std::string_view t = TrimView(line);
    if (t.empty()) continue;
    // Only the first line with text can mark a NOAA file; a date line further down does not count.
    if (looked == 0 && IsDateLine(t)) return Format::kNoaa;
    // Looks past up to 19 lines with text, since a CSV answer may have other lines above its
    // header; ReadCsv skips those too.
    if (looked < 20 && IsCsvHeader(t)) return Format::kCsv;
    if (t.starts_with("##")) header = true;
    // The same 80 characters that ReadObservation looks at, so an "=" beyond them does not count.
    if (t.substr(0, 80).find('=') != std::string_view::npos) ended = true;
    ++looked;
    // Both marks are needed, in either order: "##" lines alone, or reports with "=" alone, make a
    // plain list.
    if (header && ended) return Format::kObservation;
  }
  return Format::kPlain;
}

ReadResult ReadReports(std::string_view text, Format format) {
  // A byte order mark left in place would stick to the first line and hide a "##", a date or a
  // column name there.
  text = WithoutBom(text);
  switch (format) {
    case Format::kObservation: return ReadObservation(text);
    case Format::kNoaa: return ReadNoaa(text);
    case Format::kPlain: return ReadPlain(text);
    case Format::kCsv: return ReadCsv(text);
    case Format::kXml: return ReadXml(text);
    case Format::kJson: return ReadJson(text);
  }
  return {};
}

}  // namespace nubis::feeds
