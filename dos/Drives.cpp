/*
 * Translates between drive letters and host directories through one table, filled from the
 * environment at the first lookup and kept until a reload. Load resolves each variable to an
 * absolute directory, then gives the host's root to a free letter. DriveRoot reads the table by
 * letter, while DosPathOfHost searches it by longest matching directory.
 */
#include "dos/Drives.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace nubis::dos {

namespace {

namespace fs = std::filesystem;

constexpr int kDrives = 26;

struct DriveTable {
  std::array<std::string, kDrives> roots;  // "" where the letter is no drive
  std::array<bool, kDrives> mapped{};
  bool loaded = false;
};

DriveTable& Table() {
  static DriveTable table;
  return table;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The host directory of a mapping as the kernel names it, so that it compares with
// the current directory (which has no symbolic links in it).
std::string HostDirectoryOf(std::string value) {
  // With HOME=/home/u, "~/dos" becomes "/home/u/dos"; a form such as "~bob" stays an ordinary
  // relative name.
  if (value == "~" || value.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    value = std::string(home != nullptr ? home : "") + value.substr(1);
  }
  std::error_code ec;
  fs::path p = fs::absolute(value, ec);
  if (ec) return std::string();
  // The weak form accepts a directory that does not exist yet; if it fails, the path is only
  // tidied as text.
  const fs::path canonical = fs::weakly_canonical(p, ec);
  std::string s = (ec ? p.lexically_normal() : canonical).string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

void Load(DriveTable& t) {
  // Starting from an empty table drops letters whose variables have gone since the last load.
  t = DriveTable{};
  t.loaded = true;
  for (char d = 'C'; d <= 'Z'; ++d) {
    const std::string name = std::string("NUBIS_DRIVE_") + d;
    const char* value = std::getenv(name.c_str());
    if (value == nullptr || *value == '\0') continue;
    const std::string root = HostDirectoryOf(value);
    if (root.empty()) continue;
    t.roots[d - 'A'] = root;
    t.mapped[d - 'A'] = true;
  }
  // This must follow the mappings: with C: and D: mapped, E: gets the root.
  for (char d = 'C'; d <= 'Z'; ++d) {
    if (!t.mapped[d - 'A']) {
      t.roots[d - 'A'] = "/";
      break;
    }
  }
}

const DriveTable& Loaded() {
  DriveTable& t = Table();
  if (!t.loaded) Load(t);
  return t;
}

// True when `root` holds `path` (at a component boundary).
bool Holds(const std::string& root, std::string_view path) {
  if (root == "/") return !path.empty() && path.front() == '/';
  // "/home/dos" holds "/home/dos/A" but not "/home/dosbox".
  return path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/');
}

}  // namespace

std::optional<std::string> DriveRoot(char drive) {
  drive = Upper(drive);
  if (drive < 'A' || drive > 'Z') return std::nullopt;
  const std::string& root = Loaded().roots[drive - 'A'];
  // A: and B: end here, since Load starts at C.
  if (root.empty()) return std::nullopt;
  return root;
}

char FirstMappedDrive() {
  const DriveTable& t = Loaded();
  for (char d = 'C'; d <= 'Z'; ++d) {
    if (t.mapped[d - 'A']) return d;
  }
  return 0;
}

std::string DosPathOfHost(std::string_view hostAbsolutePath) {
  const DriveTable& t = Loaded();
  char best = 0;
  std::size_t bestLength = 0;
  for (char d = 'A'; d <= 'Z'; ++d) {
    const std::string& root = t.roots[d - 'A'];
    if (root.empty() || !Holds(root, hostAbsolutePath)) continue;
    // The root counts as zero, so longer directories beat it and the path is later taken whole. On
    // a tie the earlier letter stays.
    const std::size_t length = root == "/" ? 0 : root.size();
    if (best == 0 || length > bestLength) {
      best = d;
      bestLength = length;
    }
  }
  if (best == 0) best = 'C';  // every letter mapped: the host's own paths have no drive
  std::string dosPath{best, ':', '\\'};
  bool separator = false;
  for (char c : hostAbsolutePath.substr(bestLength)) {
    if (c == '/') {
      separator = true;
      continue;
    }
    // A separator is written only when a name follows, so runs collapse and a trailing slash
    // vanishes: "/FLT//A/" gives "C:\FLT\A".
    if (separator && dosPath.back() != '\\') dosPath += '\\';
    separator = false;
    dosPath += c;
  }
  return dosPath;
}

void ReloadDriveMapping() { Load(Table()); }

}  // namespace nubis::dos
