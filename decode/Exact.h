#pragma once
// Exact arithmetic for the decoders. The factors of the decoders (1.15, 1.3, 1.852,
// 0.0295275, ...) are decimal fractions; computing with them as exact fractions of whole
// numbers rounds every half the way the program means (15 x 1.3 = 19.5 gives 20,
// 5 x 1.3 = 6.5 gives 6), where binary floating point would not.

#include <cstdint>
#include <limits>
#include <string_view>

#include "text/Text.h"
#include "text/TextUtil.h"

namespace nubis {

// numerator / denominator rounded to the nearest whole number, a half to the even one.
// The denominator must not be 0. Inline: a written report takes a dozen of them.
inline std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  std::int64_t quotient = numerator / denominator;
  std::int64_t remainder = numerator % denominator;
  // Work with a non-negative remainder: floor division.
  if (remainder < 0) {
    remainder += denominator;
    quotient -= 1;
  }
  const std::int64_t twice = 2 * remainder;
  if (twice > denominator || (twice == denominator && (quotient % 2 != 0))) quotient += 1;
  return quotient;
}

// A whole number kept within the 16-bit signed range.
inline std::int16_t Clamp16(std::int64_t value) {
  if (value > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
  if (value < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
  return static_cast<std::int16_t>(value);
}

// `hundredths` / 100 as a text with two decimals ("-0.05", "29.92").
Str HundredthsText(std::int64_t hundredths);

// A whole number as IntToText writes it, right-aligned with blanks before it in at least
// `width` characters as PadLeft writes it, held in a buffer of its own: the decoders
// write a dozen small numbers for every report, and a 255-character text for each cost
// more than its digits.
// TextToInt of a text of blanks, an optional sign and up to nine digits (a station's
// elevation, "  510" or " -3") read inline; any other text the general way.
inline std::int32_t WholeNumberValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i == text.size() || text.size() - i > 9) return TextToInt(text);
  std::int32_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return TextToInt(text);
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

class NumberText {
 public:
  explicit NumberText(std::int64_t n, int width = 0) {
    char* p = buffer_ + sizeof buffer_;
    const bool negative = n < 0;
    // The magnitude as unsigned, so that the lowest number has one too.
    std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    // Two digits a step, in 32 bits where the number fits: the numbers are a few digits
    // long, and each division waits for the one before it.
    while (m > 0xFFFFFFFFu) {
      *--p = static_cast<char>('0' + m % 10);
      m /= 10;
    }
    auto small = static_cast<std::uint32_t>(m);
    while (small >= 100) {
      const std::uint32_t pair = small % 100;
      small /= 100;
      p -= 2;
      p[0] = kPairs[2 * pair];
      p[1] = kPairs[2 * pair + 1];
    }
    if (small >= 10) {
      p -= 2;
      p[0] = kPairs[2 * small];
      p[1] = kPairs[2 * small + 1];
    } else {
      *--p = static_cast<char>('0' + small);
    }
    if (negative) *--p = '-';
    const char* widest = buffer_ + sizeof buffer_ - (width < kMostWidth ? width : kMostWidth);
    while (p > widest) *--p = ' ';
    begin_ = static_cast<std::uint8_t>(p - buffer_);
  }
  std::string_view view() const {
    return std::string_view(buffer_ + begin_, sizeof buffer_ - begin_);
  }
  operator std::string_view() const { return view(); }  // NOLINT: used as a text

 private:
  static constexpr int kMostWidth = 8;
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char buffer_[24];
  std::uint8_t begin_ = 0;
};

}  // namespace nubis
