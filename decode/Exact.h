#pragma once
// Exact arithmetic for the decoders. The factors of the decoders (1.15, 1.3, 1.852,
// 0.0295275, ...) are decimal fractions; computing with them as exact fractions of whole
// numbers rounds every half the way the program means (15 x 1.3 = 19.5 gives 20,
// 5 x 1.3 = 6.5 gives 6), where binary floating point would not.

#include <cstdint>

#include "text/Text.h"

namespace nubis {

// numerator / denominator rounded to the nearest whole number, a half to the even one.
// The denominator must not be 0.
std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator);

// A whole number kept within the 16-bit signed range.
std::int16_t Clamp16(std::int64_t value);

// `hundredths` / 100 as a text with two decimals ("-0.05", "29.92").
Str HundredthsText(std::int64_t hundredths);

}  // namespace nubis
