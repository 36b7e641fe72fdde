#include "decode/Exact.h"

#include <limits>

#include "text/TextUtil.h"

namespace nubis {

std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator) {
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

std::int16_t Clamp16(std::int64_t value) {
  if (value > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
  if (value < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
  return static_cast<std::int16_t>(value);
}

Str HundredthsText(std::int64_t hundredths) {
  const bool negative = hundredths < 0;
  const std::int64_t magnitude = negative ? -hundredths : hundredths;
  Str text = negative ? "-" : "";
  // The whole part is written as the 32-bit number it is cast to.
  text += NumberText(static_cast<std::int32_t>(magnitude / 100)).view();
  text += '.';
  // The remainder of a negative magnitude (the lowest number only) has a sign of its
  // own, and PadLeft fills "-5" to no more than its two characters.
  const auto cents = static_cast<std::int32_t>(magnitude % 100);
  if (cents >= 0 && cents < 10) text += '0';
  text += NumberText(cents).view();
  return text;
}

}  // namespace nubis
