#pragma once
// The small tests the decoders make on the characters of a group.

#include <cstddef>
#include <string_view>

#include "text/Text.h"
#include "text/TextUtil.h"

namespace nubis {

// Characters first..last of a group, counted from 1; fewer when the group is shorter.
inline Str Chars(std::string_view group, int first, int last) {
  return SubText(group, first, last - first + 1);
}

// Whether `part` occurs in the group. A plain loop: groups are a few characters long,
// and a library search costs more in its call than in its work here.
inline bool Contains(std::string_view group, std::string_view part) {
  if (part.empty()) return true;
  if (part.size() > group.size()) return false;
  const std::size_t last = group.size() - part.size();
  for (std::size_t i = 0; i <= last; ++i) {
    if (group[i] != part[0]) continue;
    std::size_t j = 1;
    while (j < part.size() && group[i + j] == part[j]) ++j;
    if (j == part.size()) return true;
  }
  return false;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where `c` first occurs in the group, or npos: find, as a plain loop for the same reason.
inline std::size_t FindChar(std::string_view group, char c) {
  for (std::size_t i = 0; i < group.size(); ++i) {
    if (group[i] == c) return i;
  }
  return std::string_view::npos;
}

}  // namespace nubis
