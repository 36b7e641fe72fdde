#include "dos/FileFind.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "dos/FileSystem.h"
#include "dos/HostFile.h"
#include "dos/IoError.h"

namespace nubis::dos {

namespace {

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// One part (name or extension) against its pattern part. A "*" ends the comparison:
// DOS ignores whatever follows it in the same part.
bool MatchPart(std::string_view pattern, std::string_view part) {
  std::size_t at = 0;
  for (const char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (at < part.size()) ++at;  // at the end of the part, "?" matches nothing
      continue;
    }
    if (at >= part.size() || UpperAscii(part[at]) != UpperAscii(p)) return false;
    ++at;
  }
  return at == part.size();
}

struct NameParts {
  std::string_view name;
  std::string_view extension;
};

NameParts SplitAtLastDot(std::string_view s) {
  const std::size_t dot = s.find_last_of('.');
  if (dot == std::string_view::npos) return {s, {}};
  return {s.substr(0, dot), s.substr(dot + 1)};
}

bool IsDotEntry(std::string_view name) {
  return name == "." || name == "..";
}

// DOS lists "." and ".." first; after them, byte order keeps the results the same on
// every host whatever the order of its directory.
bool ComesBefore(const FoundFile& a, const FoundFile& b) {
  const bool aDot = IsDotEntry(a.name);
  const bool bDot = IsDotEntry(b.name);
  if (aDot != bDot) return aDot;
  return a.name < b.name;
}

bool IsRoot(const std::string& hostDirectory) {
  struct stat directory;
  struct stat root;
  return stat(hostDirectory.c_str(), &directory) == 0 && stat("/", &root) == 0 &&
         directory.st_dev == root.st_dev && directory.st_ino == root.st_ino;
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  const NameParts p = SplitAtLastDot(pattern);
  const NameParts n = SplitAtLastDot(name);
  return MatchPart(p.name, n.name) && MatchPart(p.extension, n.extension);
}

int FileFinder::First(std::string_view pattern, std::uint8_t attributeMask) {
  matches_.clear();
  next_ = 0;
  found_ = FoundFile();

  const PathParts parts = SplitPath(pattern);
  const std::string namePattern = parts.name + parts.extension;
  // "C:\OBS\" names a directory, not the files in it.
  if (namePattern.empty()) return kNoMoreFiles;
  std::string hostDirectory;
  // A search on a drive that does not exist fails as DOS fails it, with a missing path.
  if (ResolvePath(parts.directory, hostDirectory) != kOk) return kPathNotFound;
  if (hostDirectory.empty()) hostDirectory.push_back('.');  // (g++ 12 warns wrongly on = ".")

  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(hostDirectory.c_str()), closedir);
  if (!dir) return errno == ENOENT ? kPathNotFound : IoErrorFromErrno(errno, false);
  const bool inRoot = IsRoot(hostDirectory);
  const std::uint8_t wanted = kHidden | kSystem | kDirectory;

  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (inRoot && IsDotEntry(name)) continue;
    if (!WildcardMatch(namePattern, name)) continue;
    struct stat st;
    // A dangling symbolic link names nothing a DOS program could open.
    if (fstatat(dirfd(dir.get()), entry->d_name, &st, 0) != 0) continue;
    const std::uint8_t attributes = host::AttributesOf(st, name);
    if ((attributes & wanted & ~attributeMask) != 0) continue;
    FoundFile file;
    file.name = std::string(name);
    file.attributes = attributes;
    file.size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
    matches_.push_back(std::move(file));
  }
  std::sort(matches_.begin(), matches_.end(), ComesBefore);
  return Next();
}

int FileFinder::Next() {
  if (next_ >= matches_.size()) return kNoMoreFiles;
  found_ = matches_[next_++];
  return kOk;
}

}  // namespace nubis::dos
