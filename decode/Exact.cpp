#include "decode/Exact.h"


#include "text/TextUtil.h"

namespace nubis {

Str HundredthsText(std::int64_t hundredths) {
  const bool negative = hundredths < 0;
  const std::int64_t magnitude = negative ? -hundredths : hundredths;
  // The whole part is written as the 32-bit number it is cast to.
  const NumberText whole(static_cast<std::int32_t>(magnitude / 100));
  // The remainder of a negative magnitude (the lowest number only) has a sign of its
  // own, and PadLeft fills "-5" to no more than its two characters.
  const auto cents = static_cast<std::int32_t>(magnitude % 100);
  const NumberText fraction(cents);
  char text[48];
  std::size_t n = 0;
  if (negative) text[n++] = '-';
  for (char c : whole.view()) text[n++] = c;
  text[n++] = '.';
  if (cents >= 0 && cents < 10) text[n++] = '0';
  for (char c : fraction.view()) text[n++] = c;
  return Str(std::string_view(text, n));
}

}  // namespace nubis
