#include "text/TextUtil.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>
#include <string_view>
#include <system_error>

namespace nubis {

namespace {

constexpr char kBlank = ' ';

// Widths beyond what a text can hold mean "as wide as a text can be"; negative widths mean
// an empty field rather than a huge one.
std::size_t ClampWidth(int width) {
  if (width <= 0) return 0;
  if (width > static_cast<int>(kMaxText)) return kMaxText;
  return static_cast<std::size_t>(width);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// One reading of a whole number: leading blanks, an optional sign, then digits up to the
// end. `stop` is where the reading gave up: the offending character, the digit that made
// the value leave the 32-bit range, or the end of the text when no digit came at all.
// IsNumeric looks at that character to find a decimal point.
struct WholeReading {
  bool ok = false;
  std::int32_t value = 0;
  std::size_t stop = 0;
};

WholeReading ReadWhole(std::string_view text) {
  WholeReading r;
  std::size_t i = 0;
  while (i < text.size() && text[i] == kBlank) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // -2147483648 is a whole number, +2147483648 is not.
  const std::int64_t limit = negative ? std::int64_t{2147483648} : std::int64_t{2147483647};
  std::int64_t magnitude = 0;
  bool anyDigit = false;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) {
      r.stop = i;
      return r;
    }
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > limit) {
      r.stop = i;
      return r;
    }
    anyDigit = true;
  }
  r.stop = i;
  if (!anyDigit) return r;
  r.ok = true;
  r.value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return r;
}

// The real-number reading of one part of TextToReal: an optional sign, digits with an
// optional decimal point among them, and an optional exponent ("e" or "E", an optional
// sign, digits). The whole part has to be that and nothing else, or the part is
// unreadable and counts as 0. The syntax is checked here by hand because the library
// readers accept more than a number ("inf", "nan", hexadecimal, leading blanks) and
// strtod also follows the locale; from_chars only converts what has passed the check,
// so the value is correctly rounded.
bool ReadRealNumber(std::string_view part, double& value) {
  value = 0.0;
  std::size_t i = 0;
  bool negative = false;
  if (i < part.size() && (part[i] == '+' || part[i] == '-')) {
    negative = part[i] == '-';
    ++i;
  }
  const std::size_t numberStart = i;
  // Digits alone, the usual case (the parts of a position), are a whole number that a
  // double holds exactly: what from_chars would give, without its cost.
  constexpr std::size_t kExactDigits = 15;
  if (i < part.size() && part.size() - i <= kExactDigits) {
    std::int64_t digits = 0;
    std::size_t k = i;
    while (k < part.size() && IsDigit(part[k])) digits = digits * 10 + (part[k++] - '0');
    if (k == part.size()) {
      const auto read = static_cast<double>(digits);
      value = negative ? -read : read;
      return true;
    }
  }
  const auto skipDigits = [&part, &i] {
    const std::size_t from = i;
    while (i < part.size() && IsDigit(part[i])) ++i;
    return i - from;
  };
  std::size_t mantissaDigits = skipDigits();
  if (i < part.size() && part[i] == '.') {
    ++i;
    mantissaDigits += skipDigits();
  }
  if (mantissaDigits == 0) return false;
  if (i < part.size() && (part[i] == 'e' || part[i] == 'E')) {
    ++i;
    if (i < part.size() && (part[i] == '+' || part[i] == '-')) ++i;
    if (skipDigits() == 0) return false;  // "5e", "5E+": no number
  }
  if (i != part.size()) return false;

  // from_chars takes no leading "+", so it gets the checked characters after the sign.
  const std::string_view number = part.substr(numberStart);
  double read = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), read,
                                      std::chars_format::general);
  // Out of range either way: an overflow is no number, an underflow is as good as 0.
  if (result.ec != std::errc()) return false;
  value = negative ? -read : read;
  return true;
}

double ReadRealPart(std::string_view part) {
  double value = 0.0;
  ReadRealNumber(part, value);
  return value;
}

}  // namespace

Str PadRight(std::string_view text, int width, char fill) {
  const std::size_t w = ClampWidth(width);
  if (text.size() >= w) return Str(text.substr(0, w));
  Str r(text);
  for (std::size_t k = text.size(); k < w; ++k) r += fill;
  return r;
}

Str PadLeft(std::string_view text, int width, char fill) {
  // The trimmed text is at most 255 characters as a text; the width is no more than
  // that, so comparing the uncut length gives the same answer.
  const std::string_view trimmed = TrimView(text, 'B', kBlank);
  const std::size_t w = ClampWidth(width);
  if (trimmed.size() >= w) return Str(trimmed);
  Str r;
  for (std::size_t k = trimmed.size(); k < w; ++k) r += fill;
  r += trimmed;
  return r;
}

Str Trim(std::string_view text, char mode, char ch) { return Str(TrimView(text, mode, ch)); }

void UpperCaseInPlace(std::string& text) {
  // Every character is stored, changed or not: without a store under a condition the
  // compiler converts many characters at a time.
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

std::uint64_t LoadEight(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The high bit of each byte of `word` that lies in 'a'..'z'. The bytes are first taken
// below 80h, so that no sum carries into its neighbour; a byte that was 80h or more is
// then left out by its own high bit.
std::uint64_t SmallLetterBits(std::uint64_t word) {
  const std::uint64_t low = word & ~kHighBits;
  const std::uint64_t fromA = low + (0x80 - 'a') * kEveryByte;       // high bit: >= 'a'
  const std::uint64_t pastZ = low + (0x80 - 'z' - 1) * kEveryByte;   // high bit: > 'z'
  return fromA & ~pastZ & ~word & kHighBits;
}

}  // namespace

bool HasSmallLetters(std::string_view text) {
  // Every observation line is looked at: many characters at a time.
  const char* p = text.data();
  std::size_t n = text.size();
#if defined(__SSE2__)
  if (n >= 16) {
    // Sixteen at a time, the last sixteen overlapping the ones before: signed bytes, so
    // that bytes of 80h and more, negative, lie below 'a'.
    const __m128i beforeA = _mm_set1_epi8('a' - 1);
    const __m128i afterZ = _mm_set1_epi8('z' + 1);
    __m128i any = _mm_setzero_si128();
    for (std::size_t i = 0;; i += 16) {
      if (i + 16 > n) i = n - 16;
      const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      any = _mm_or_si128(any, _mm_and_si128(_mm_cmpgt_epi8(chars, beforeA),
                                            _mm_cmplt_epi8(chars, afterZ)));
      if (i + 16 == n) break;
    }
    return _mm_movemask_epi8(any) != 0;
  }
#endif
  std::uint64_t found = 0;
  for (; n >= 8; n -= 8, p += 8) found |= SmallLetterBits(LoadEight(p));
  for (; n > 0; --n, ++p) found |= static_cast<unsigned char>(*p - 'a') < 26u;
  return found != 0;
}

Str UpperCase(std::string_view text) {
  Str r;
  for (char c : text) {
    if (r.size() == kMaxText) break;
    r += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return r;
}

namespace {

std::string_view WordView(std::string_view text, int n) {
  int starts = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kBlank || (i > 0 && text[i - 1] != kBlank)) continue;
    if (++starts == n) {
      const std::size_t end = text.find(kBlank, i);
      return text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    }
  }
  // Callers reading a fixed number of words from a settings line rely on getting the
  // whole line back for a missing word.
  return text;
}

}  // namespace

std::string PathEnd(std::string_view path, std::size_t width) {
  if (path.size() <= width) return std::string(path);
  if (width <= 3) return std::string(path.substr(path.size() - width));
  std::string_view tail = path.substr(path.size() - (width - 3));
  // A cut in the middle of a name hides which directory it is; start at the next
  // separator, unless that would leave too little of the path.
  const std::size_t separator = tail.find_first_of("\\/");
  if (separator != std::string_view::npos && separator > 0 && tail.size() - separator >= width / 2) {
    tail.remove_prefix(separator);
  }
  return "..." + std::string(tail);
}

Str WordAt(std::string_view text, int n) { return Str(WordView(text, n)); }

bool Words::FindNext() {
  std::size_t i = scanned_;
  while (i < text_.size() && text_[i] == kBlank) ++i;
  if (i == text_.size()) {
    scanned_ = i;
    return false;
  }
  // Groups are a few characters long: a plain loop finds their end sooner than a call.
  std::size_t end = i;
  while (end < text_.size() && text_[end] != kBlank) ++end;
  if (found_ < kKept) {
    begins_[found_] = i;
    ends_[found_] = end;
  }
  ++found_;
  scanned_ = end;
  return true;
}

std::string_view Words::WordPast(int n) const { return WordView(text_, n); }

int WordCount(std::string_view text) {
  int count = 0;
  bool seenNonBlank = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kBlank) {
      if (!seenNonBlank) ++count;
      seenNonBlank = true;
    } else if (i > 0 && text[i - 1] != kBlank) {
      // Every blank run after a word counts, also the one at the end: the report decoder
      // depends on that extra count for lines ending in a blank.
      ++count;
    }
  }
  return count;
}

bool IsNumericGeneral(std::string_view text) {
  // The fraction digits were held in a field of 12 characters; whatever follows them
  // is not looked at.
  constexpr std::size_t kFractionField = 12;
  const WholeReading whole = ReadWhole(text);
  // A whole number short enough for the field needs no second reading.
  if (whole.ok && text.size() <= kFractionField) return true;
  std::string_view tail = text;
  if (!whole.ok) {
    if (whole.stop >= text.size() || text[whole.stop] != '.') return false;
    tail = text.substr(whole.stop + 1);
  }
  return ReadWhole(tail.substr(0, kFractionField)).ok;
}

std::int32_t TextToIntGeneral(std::string_view text) {
  const WholeReading r = ReadWhole(text);
  return r.ok ? r.value : 0;
}

bool ReadReal(std::string_view text, double& value) {
  const std::size_t start = text.find_first_not_of(' ');
  return ReadRealNumber(start == std::string_view::npos ? std::string_view() : text.substr(start),
                        value);
}

bool ReadWholeNumberGeneral(std::string_view text, std::int32_t& value) {
  const WholeReading r = ReadWhole(text);
  value = r.ok ? r.value : 0;
  return r.ok;
}

Str IntToText(std::int32_t n) {
  char buffer[16];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
  (void)ec;  // 16 characters always hold a 32-bit number
  return Str(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

Str TwoDigits(std::uint16_t n) {
  Str digits = IntToText(n);
  if (digits.size() == 1) return "0" + digits;
  return digits;
}

namespace {

// TextToReal of the usual position text, blanks, an optional sign, digits, a point and
// digits (" 47.28", "-008.50"), read in one pass with the same arithmetic; false for any
// other text, which takes the general way. The run reads six positions for every report
// of a station in the directory.
bool ReadSimpleDecimal(std::string_view text, double& value) {
  // Digits that fit the fields of TextToReal with their sign, so that nothing is cut.
  constexpr std::size_t kMostWholeDigits = 9;
  constexpr std::size_t kMostFractionDigits = 10;
  std::size_t i = 0;
  while (i < text.size() && text[i] == kBlank) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::int64_t whole = 0;
  const std::size_t wholeStart = i;
  while (i < text.size() && IsDigit(text[i])) whole = whole * 10 + (text[i++] - '0');
  const std::size_t wholeDigits = i - wholeStart;
  if (wholeDigits == 0 || wholeDigits > kMostWholeDigits) return false;
  if (i == text.size() || text[i] != '.') return false;
  ++i;
  std::int64_t fraction = 0;
  double scale = 1.0;
  const std::size_t fractionStart = i;
  while (i < text.size() && IsDigit(text[i])) {
    fraction = fraction * 10 + (text[i++] - '0');
    scale *= 10.0;
  }
  const std::size_t fractionDigits = i - fractionStart;
  if (fractionDigits == 0 || fractionDigits > kMostFractionDigits || i != text.size()) {
    return false;
  }
  const double wholeValue = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
  const double fractionValue = static_cast<double>(fraction) / scale;
  value = negative ? wholeValue - fractionValue : wholeValue + fractionValue;
  return true;
}

}  // namespace

double TextToReal(std::string_view text) {
  if (double value = 0.0; ReadSimpleDecimal(text, value)) return value;
  // Each part keeps 10 characters, in a field of its own rather than a string.
  constexpr std::size_t kPartLength = 10;
  char whole[kPartLength];
  char fraction[kPartLength];
  std::size_t wholeLength = 0;
  std::size_t fractionLength = 0;
  bool afterSeparator = false;
  for (char c : text) {
    if (c == kBlank) continue;
    if (!afterSeparator) {
      if (c == '.' || c == ',') {
        afterSeparator = true;
      } else if (wholeLength < kPartLength) {
        whole[wholeLength++] = c;
      }
    } else if (c != '.' && c != ',' && fractionLength < kPartLength) {
      fraction[fractionLength++] = c;
    }
  }
  // The divisor counts the characters kept, not the digits read: a fraction part such as
  // "5E1" reads as 50 and is divided by 1000.
  double scale = 1.0;
  for (std::size_t k = 0; k < fractionLength; ++k) scale *= 10.0;
  const double wholeValue = ReadRealPart(std::string_view(whole, wholeLength));
  const double fractionValue = ReadRealPart(std::string_view(fraction, fractionLength)) / scale;
  // The sign of the whole part is the sign of the number: "-0.5" is below zero.
  if (wholeLength != 0 && whole[0] == '-') return wholeValue - fractionValue;
  return wholeValue + fractionValue;
}

}  // namespace nubis
