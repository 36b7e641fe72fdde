/*
 * Turns raw text into upper-case words and decides by their shape alone whether they hold a
 * weather report. ReadReport and BeginsReport both work on the list from Words, so case, runs of
 * blanks and control characters make no difference to them. ReadReport strips the final "=", finds
 * the station group, rebuilds the text from there with single blanks, and then marks NIL reports
 * and forecasts. CountControls shares ControlAt with Words, so what is counted as a control
 * character is also what splits words. No state is kept between calls.
 */
#include "feeds/Report.h"

#include <vector>

#include "text/Controls.h"

namespace nubis::feeds {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// The length of the control character at `i` (C0, DEL, or a C1 control in UTF-8), 0
// for none.
std::size_t ControlAt(std::string_view text, std::size_t i) {
  const unsigned char u = static_cast<unsigned char>(text[i]);
  if (IsControlByte(u)) return 1;
  if (u == 0xC2 && i + 1 < text.size()) {
    const unsigned char next = static_cast<unsigned char>(text[i + 1]);
    if (next >= 0x80 && next <= 0x9F) return 2;
  }
  return 0;
}

// Capitals, control characters as blanks, words split at blanks.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const std::size_t control = ControlAt(text, i);
    if (c == ' ' || control > 0) {
      // The loop's own step passes one byte, so only the second byte of a C1 control is skipped
      // here; left in, it would begin the next word.
      i += control > 1 ? control - 1 : 0;
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
      continue;
    }
    word += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

bool IsPrefixWord(std::string_view w) { return w == "METAR" || w == "SPECI" || w == "COR"; }

// ddhh/ddhh: the days and hours a forecast holds for.
bool IsValidityPeriod(std::string_view w) {
  if (w.size() != 9 || w[4] != '/') return false;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (i != 4 && !IsDigit(w[i])) return false;
  }
  return true;
}

// dddff(f)(Gff(f))KT|MPS|KMH, or VRB instead of the direction.
bool IsWindGroup(std::string_view w) {
  std::size_t i = 0;
  if (w.starts_with("VRB")) {
    i = 3;
  } else {
    if (w.size() < 3 || !IsDigit(w[0]) || !IsDigit(w[1]) || !IsDigit(w[2])) return false;
    i = 3;
  }
  // In "24008G18KT" the first three digits are the direction, 08 is counted here and 18 after the
  // G.
  std::size_t digits = 0;
  while (i < w.size() && IsDigit(w[i])) ++i, ++digits;
  if (digits < 2 || digits > 3) return false;
  if (i < w.size() && w[i] == 'G') {
    ++i;
    digits = 0;
    while (i < w.size() && IsDigit(w[i])) ++i, ++digits;
    if (digits < 2 || digits > 3) return false;
  }
  const std::string_view unit = w.substr(i);
  return unit == "KT" || unit == "MPS" || unit == "KMH";
}

}  // namespace

int CountControls(std::string_view text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t control = ControlAt(text, i);
    if (control == 0) continue;
    if (!(control == 1 && (text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))) ++n;
    i += control - 1;
  }
  return n;
}

// Shape only: "AUTO" passes too, which is why callers also look at the words around it.
bool IsStationCode(std::string_view w) {
  if (w.size() != 4 || !IsCapital(w[0])) return false;
  for (char c : w) {
    if (!IsCapital(c) && !IsDigit(c)) return false;
  }
  return true;
}

// The digits are not checked for range, so "999999Z" passes.
bool IsTimeGroup(std::string_view w) {
  if (w.size() != 7 || w[6] != 'Z') return false;
  for (int i = 0; i < 6; ++i) {
    if (!IsDigit(w[i])) return false;
  }
  return true;
}

bool BeginsReport(std::string_view line) {
  const std::vector<std::string> w = Words(line);
  std::size_t k = 0;
  while (k < w.size() && IsPrefixWord(w[k])) ++k;
  return k + 1 < w.size() && IsStationCode(w[k]) && IsTimeGroup(w[k + 1]);
}

std::optional<Report> ReadReport(std::string_view text) {
  std::vector<std::string> w = Words(text);
  // The "=" that ends a report, alone or on the last word.
  while (!w.empty()) {
    // "Q1015=" becomes "Q1015"; a lone "=" becomes empty and is removed, and the word before it is
    // then stripped as well.
    std::string& last = w.back();
    while (!last.empty() && last.back() == '=') last.pop_back();
    if (!last.empty()) break;
    w.pop_back();
  }
  // Where the report begins: a station group with its time group; else, for a report
  // that lost its time, a station group after nothing but METAR/SPECI/COR.
  std::size_t start = w.size();
  // The first matching pair wins, whatever stands before it; start stays at w.size() when there is
  // none.
  for (std::size_t k = 0; k + 1 < w.size(); ++k) {
    if (IsStationCode(w[k]) && IsTimeGroup(w[k + 1])) {
      start = k;
      break;
    }
  }
  bool timed = start < w.size();
  if (!timed) {
    std::size_t k = 0;
    while (k < w.size() && IsPrefixWord(w[k])) ++k;
    if (k >= w.size() || !IsStationCode(w[k])) return std::nullopt;
    bool wind = false;
    // The wind group may stand anywhere after the station, but NIL only directly behind it.
    for (std::size_t j = k + 1; j < w.size() && !wind; ++j) wind = IsWindGroup(w[j]);
    const bool nil = k + 1 < w.size() && w[k + 1] == "NIL";
    if (!wind && !nil) return std::nullopt;
    start = k;
  }
  Report r;
  r.station = w[start];
  if (timed) r.timeGroup = w[start + 1];
  for (std::size_t k = start; k < w.size(); ++k) {
    if (k > start) r.text += ' ';
    r.text += w[k];
  }
  // The first word after the station and time: index 2 for "LSZH 221020Z NIL", 1 without the time.
  const std::size_t after = start + (timed ? 2 : 1);
  r.nil = after < w.size() && w[after] == "NIL";
  // This can only matter for a timed report, since an untimed one has nothing but METAR, SPECI or
  // COR before its station.
  for (std::size_t k = 0; k < start; ++k) r.forecast = r.forecast || w[k] == "TAF";
  r.forecast = r.forecast || (timed && after < w.size() && IsValidityPeriod(w[after]));
  return r;
}

}  // namespace nubis::feeds
