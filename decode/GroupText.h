#pragma once
// The small tests the decoders make on the characters of a group.

#include <string_view>

#include "text/Text.h"
#include "text/TextUtil.h"

namespace nubis {

// Characters first..last of a group, counted from 1; fewer when the group is shorter.
inline Str Chars(std::string_view group, int first, int last) {
  return SubText(group, first, last - first + 1);
}

inline bool Contains(std::string_view group, std::string_view part) {
  return group.find(part) != std::string_view::npos;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace nubis
