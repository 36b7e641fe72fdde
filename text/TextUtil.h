#pragma once
// The text utilities: fixed-width fields, trimming, blank-separated words and number
// conversions. All of the program's text handling goes through them, and their exact
// behaviour at the edges (what is cut, what is filled, what counts as a word or a
// number) decides the bytes of every output file. A blank is the space character only;
// results keep at most 255 characters.

#include <cstdint>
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
// Up to `count` characters from position `start` (the first character is 1).
Str SubText(std::string_view text, int start, int count);
// "a".."z" become "A".."Z"; every other byte stays.
Str UpperCase(std::string_view text);
// The n-th blank-separated word; the whole text when it has fewer than n words (n below
// 1 and the empty text included).
Str WordAt(std::string_view text, int n);
// The number of word starts, plus one when the text ends with blanks after a word.
int WordCount(std::string_view text);
// True for a whole number or a decimal fraction ('12', ' 12', '-3', '12.50', '.5'),
// false for '12.', '12 ', '1.2.3', '12A' and the empty text.
bool IsNumeric(std::string_view text);
// The text read as a whole number (leading blanks, an optional sign, digits to the end);
// 0 when it is none or does not fit 32 bits.
std::int32_t TextToInt(std::string_view text);
// Decimal digits with a leading "-" for negative values.
Str IntToText(std::int32_t n);
// Decimal digits, at least two of them ('7' gives '07').
Str TwoDigits(std::uint16_t n);
// A real number from a text with "." or "," as decimal separator, blanks ignored; the
// sign of the whole part applies to the fraction too. Unreadable parts count as 0.
double TextToReal(std::string_view text);

// Reads a text the standard way as a whole number, as TextToInt does, and tells
// whether that succeeded.
bool ReadWholeNumber(std::string_view text, std::int32_t& value);

// The standard reading of a real number: the whole text, with optional leading blanks,
// an optional sign, digits, an optional fraction and an optional exponent ("47.28",
// " -8.5", "1E3"). False, and `value` 0, for anything else ("", ".", "12a", "1 2").
bool ReadReal(std::string_view text, double& value);

}  // namespace nubis
