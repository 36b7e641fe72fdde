#pragma once
// Directory search with DOS wildcards and an attribute mask, as find first / find next.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nubis::dos {

// DOS wildcard matching of one name, without regard to case. The name and the pattern
// are each split at their last dot into a name part and an extension part; "*" matches
// the rest of its part, "?" one character or nothing at the end of its part. So
// NUBIS??.TXT matches NUBIS.TXT and NUBIS5.TXT, *.OB? matches eham.obs, and a pattern
// without a dot matches only names without an extension.
bool WildcardMatch(std::string_view pattern, std::string_view name);

struct FoundFile {
  std::string name;  // as the host spells it
  std::uint8_t attributes = 0;
  std::uint64_t size = 0;
};

// Find first / find next. The pattern is a DOS path whose last component may hold
// wildcards ("C:\OBS\*.OB?"). Ordinary files are always found, read-only and archive
// ones included; directories, hidden and system files only when their bit is in the
// mask. "." and ".." are found as directories like on DOS, except in the root.
class FileFinder {
 public:
  // kOk and the first match in `found`; kNoMoreFiles when nothing matches;
  // kPathNotFound when the directory does not exist.
  int First(std::string_view pattern, std::uint8_t attributeMask);
  // kOk and the next match, or kNoMoreFiles.
  int Next();
  const FoundFile& found() const { return found_; }

 private:
  std::vector<FoundFile> matches_;
  std::size_t next_ = 0;
  FoundFile found_;
};

}  // namespace nubis::dos
