// Fuzz target: any bytes as the data service's JSON and XML. The readers take both as a
// stream, never as a tree; here each is held against a reader of the whole tree, which
// must find the same reports wherever the stream reader finds no fault, and refuse
// what it refuses for no other reason than the limits (nesting, a document type).

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "feeds/ReportFormats.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace nubis::feeds;

void Require(bool condition) {
  if (!condition) std::abort();
}

bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

std::vector<std::string> Texts(const ReadResult& r) {
  std::vector<std::string> texts;
  for (const SourceReport& s : r.reports) texts.push_back(s.text);
  std::sort(texts.begin(), texts.end());
  return texts;
}

// Every object of the tree, its members first; one with rawOb (else raw_text) gives
// its text as a report when it is one that is not blank.
std::vector<std::string> JsonTreeReports(const nlohmann::json& doc) {
  std::vector<std::string> texts;
  const std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& v) {
    if (v.is_array()) {
      for (const auto& e : v) walk(e);
      return;
    }
    if (!v.is_object()) return;
    for (const auto& [key, value] : v.items()) walk(value);
    for (const char* key : {"rawOb", "raw_text"}) {
      const auto it = v.find(key);
      if (it == v.end()) continue;
      if (it->is_string() && !Blank(it->get_ref<const std::string&>())) {
        texts.push_back(it->get<std::string>());
      }
      break;
    }
  };
  walk(doc);
  std::sort(texts.begin(), texts.end());
  return texts;
}

void CheckJson(std::string_view text) {
  const ReadResult stream = ReadReports(text, Format::kJson);
  for (const SourceReport& s : stream.reports) Require(!Blank(s.text));
  if (stream.error.find("nested deeper") != std::string::npos) return;
  const nlohmann::json tree = nlohmann::json::parse(text, nullptr, false);
  Require(tree.is_discarded() == !stream.error.empty());
  if (stream.error.empty()) Require(Texts(stream) == JsonTreeReports(tree));
}

std::string Content(xmlNode* node) {
  xmlChar* c = xmlNodeGetContent(node);
  std::string s = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return s;
}

void CheckXml(std::string_view text) {
  const ReadResult stream = ReadReports(text, Format::kXml);
  for (const SourceReport& s : stream.reports) Require(!Blank(s.text));
  if (!stream.error.empty()) return;
  // Read whole, without a document type there is nothing to expand.
  xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "reports.xml", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  Require(doc != nullptr);
  Require(doc->intSubset == nullptr && doc->extSubset == nullptr);
  std::vector<std::string> texts;
  const std::function<void(xmlNode*)> walk = [&](xmlNode* node) {
    for (xmlNode* n = node; n != nullptr; n = n->next) {
      if (n->type != XML_ELEMENT_NODE) continue;
      const std::string_view name = reinterpret_cast<const char*>(n->name);
      if (name == "raw_text" || name == "rawOb") {
        const std::string t = Content(n);
        if (!Blank(t)) texts.push_back(t);
        continue;
      }
      walk(n->children);
    }
  };
  walk(xmlDocGetRootElement(doc));
  xmlFreeDoc(doc);
  std::sort(texts.begin(), texts.end());
  Require(Texts(stream) == texts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = nubis::fuzz::AsText(data, size);
  CheckJson(text);
  CheckXml(text);
  // The same bytes as a report in a JSON entry, nested as deep as the bytes are long.
  const std::size_t depth = std::min<std::size_t>(size % 80, 80);
  const std::string wrapped = std::string(depth, '[') + "{\"rawOb\": " +
                              nlohmann::json(std::string(text)).dump(-1, ' ', false,
                                  nlohmann::json::error_handler_t::replace) +
                              "}" + std::string(depth, ']');
  const ReadResult r = ReadReports(wrapped, Format::kJson);
  Require((depth + 1 > static_cast<std::size_t>(kMaxJsonDepth)) == !r.error.empty());
  return 0;
}
