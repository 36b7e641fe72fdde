#pragma once
// The text utilities: fixed-width fields, trimming, blank-separated words and number
// conversions. All of the program's text handling goes through them, and their exact
// behaviour at the edges (what is cut, what is filled, what counts as a word or a
// number) decides the bytes of every output file. A blank is the space character only;
// results keep at most 255 characters.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/Text.h"

namespace nubis {

// A left-justified field of exactly `width` characters: cuts a longer text, fills a
// shorter one with `fill` on the right. Never trims.
Str PadRight(std::string_view text, int width, char fill);
// A right-justified field of at least `width` characters: removes leading and trailing
// blanks, then fills on the left. Never cuts.
Str PadLeft(std::string_view text, int width, char fill);
// Removes `ch` at the start ('L'), at the end ('T'), or at both ends (any other mode
// letter); the mode letter is compared without regard to case.
Str Trim(std::string_view text, char mode, char ch);
// Trim as a view into the text, without the cut to 255 characters. Inline: every line
// of an observation file is trimmed twice.
inline std::string_view TrimView(std::string_view text, char mode, char ch) {
  const bool atStart = mode != 'T' && mode != 't';
  const bool atEnd = mode != 'L' && mode != 'l';
  if (atStart) {
    const std::size_t first = text.find_first_not_of(ch);
    text = first == std::string_view::npos ? std::string_view() : text.substr(first);
  }
  if (atEnd) {
    const std::size_t last = text.find_last_not_of(ch);
    text = last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
  }
  return text;
}
// Up to `count` characters from position `start` (the first character is 1). Inline:
// the group decoders take several parts of every group.
inline Str SubText(std::string_view text, int start, int count) {
  // A start before the first character reads from the first one, the count unchanged.
  const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
  if (count <= 0 || from >= text.size()) return Str();
  return Str(text.substr(from, static_cast<std::size_t>(count)));
}
// "a".."z" become "A".."Z"; every other byte stays.
Str UpperCase(std::string_view text);
// UpperCase in place, without the cut to 255 characters: for a line just read, which
// needs no copy.
void UpperCaseInPlace(std::string& text);
// True when UpperCase would change the text.
bool HasSmallLetters(std::string_view text);
// A path for a field of `width` characters: whole when it fits, else its end after
// "...", from a "\" or "/" where one is near enough, since the file name is what a user
// needs to see ("...\OBS\EUROPE.OBS"). Not a bounded text: paths are kept whole.
std::string PathEnd(std::string_view path, std::size_t width);

// The n-th blank-separated word; the whole text when it has fewer than n words (n below
// 1 and the empty text included).
Str WordAt(std::string_view text, int n);
// The number of word starts, plus one when the text ends with blanks after a word.
int WordCount(std::string_view text);

// The words of one text as WordAt finds them, each found once, from the left and only as
// far as they are asked for. The report decoder reads a line's groups in turn; WordAt
// walks the line from its start for each of them.
class Words {
 public:
  explicit Words(std::string_view text) : text_(text) {}
  // True when the text has at least n words.
  bool Has(int n) {
    while (found_ < n) {
      if (!FindNext()) return false;
    }
    return true;
  }
  // WordCount of the text: the words, and one more when it ends in blanks after a word.
  int Count() {
    while (FindNext()) {
    }
    return found_ + (found_ > 0 && text_.back() == ' ' ? 1 : 0);
  }
  // WordAt(text, n) as a view into the text, without the cut to 255 characters.
  std::string_view At(int n) {
    if (n < 1 || !Has(n)) return text_;
    if (n > kKept) return WordPast(n);
    const auto k = static_cast<std::size_t>(n - 1);
    return text_.substr(begins_[k], ends_[k] - begins_[k]);
  }

 private:
  bool FindNext();
  // A word beyond the ones kept, the slow way.
  std::string_view WordPast(int n) const;

  // A text of 255 characters has at most 128 words; the words of a longer text past
  // those are found the slow way.
  static constexpr int kKept = 128;
  std::string_view text_;
  std::size_t scanned_ = 0;  // where the search for the next word goes on
  int found_ = 0;            // words found so far; the first kKept of them are kept
  // Only the first found_ entries are ever read, so the arrays start out unfilled.
  std::size_t begins_[kKept];
  std::size_t ends_[kKept];
};
// The value of 1 to 9 decimal digits and nothing else, or -1 for any other text: the
// common case of the number readings below, answered inline. The decoder asks some
// thirty of them for every group of a written report.
inline std::int32_t PlainDigitsValue(std::string_view text) {
  if (text.empty() || text.size() > 9) return -1;
  std::int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}
// A text whose first character rules out a number of any kind: not a digit, blank,
// sign or point.
inline bool StartsOutsideNumber(std::string_view text) {
  if (text.empty()) return true;
  const char c = text[0];
  return !(c >= '0' && c <= '9') && c != ' ' && c != '+' && c != '-' && c != '.';
}
bool IsNumericGeneral(std::string_view text);
std::int32_t TextToIntGeneral(std::string_view text);
bool ReadWholeNumberGeneral(std::string_view text, std::int32_t& value);

// True for a whole number or a decimal fraction ('12', ' 12', '-3', '12.50', '.5'),
// false for '12.', '12 ', '1.2.3', '12A' and the empty text.
inline bool IsNumeric(std::string_view text) {
  if (PlainDigitsValue(text) >= 0) return true;
  if (StartsOutsideNumber(text)) return false;
  return IsNumericGeneral(text);
}
// The text read as a whole number (leading blanks, an optional sign, digits to the end);
// 0 when it is none or does not fit 32 bits.
inline std::int32_t TextToInt(std::string_view text) {
  const std::int32_t plain = PlainDigitsValue(text);
  if (plain >= 0) return plain;
  if (StartsOutsideNumber(text)) return 0;
  return TextToIntGeneral(text);
}
// Decimal digits with a leading "-" for negative values.
Str IntToText(std::int32_t n);
// Decimal digits, at least two of them ('7' gives '07').
Str TwoDigits(std::uint16_t n);
// A real number from a text with "." or "," as decimal separator, blanks ignored; the
// sign of the whole part applies to the fraction too. Unreadable parts count as 0.
double TextToReal(std::string_view text);

// Reads a text the standard way as a whole number, as TextToInt does, and tells
// whether that succeeded.
inline bool ReadWholeNumber(std::string_view text, std::int32_t& value) {
  const std::int32_t plain = PlainDigitsValue(text);
  if (plain >= 0) {
    value = plain;
    return true;
  }
  if (StartsOutsideNumber(text)) {
    value = 0;
    return false;
  }
  return ReadWholeNumberGeneral(text, value);
}

// The standard reading of a real number: the whole text, with optional leading blanks,
// an optional sign, digits, an optional fraction and an optional exponent ("47.28",
// " -8.5", "1E3"). False, and `value` 0, for anything else ("", ".", "12a", "1 2").
bool ReadReal(std::string_view text, double& value);

}  // namespace nubis
