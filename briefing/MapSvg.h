#pragma once
// The pieces of SVG text that every part of the map writes: text of the program as XML,
// and numbers of pixels.

#include <string>
#include <string_view>

namespace nubis {

// Text of the program (code page 437) as XML character data or an attribute value:
// markup characters escaped, control characters (which XML does not allow) left out.
std::string SvgText(std::string_view text);

// A coordinate in pixels with one decimal, and no "-0.0".
std::string SvgNumber(double value);

}  // namespace nubis
