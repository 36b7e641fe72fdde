#include "dos/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "dos/Drives.h"
#include "dos/HostFile.h"
#include "dos/IoError.h"

namespace nubis::dos {

namespace host {

namespace {

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string ParentOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

std::optional<std::string> FindEntry(const std::string& directory, std::string_view name) {
  struct stat st;
  if (lstat(JoinHost(directory, name).c_str(), &st) == 0) return std::string(name);

  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.empty() ? "." : directory.c_str()),
                                          closedir);
  if (!dir) return std::nullopt;
  // Two host names may differ only in case, which DOS cannot express; taking the
  // smallest by bytes makes the choice the same on every run, whatever the order of
  // the directory.
  std::optional<std::string> best;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view candidate(entry->d_name);
    if (!SameNameIgnoringCase(candidate, name)) continue;
    if (!best || candidate < *best) best = std::string(candidate);
  }
  return best;
}

std::string JoinHost(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  std::string joined = directory;
  if (joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

int NotFoundError(const std::string& hostPath) {
  struct stat st;
  const std::string parent = ParentOf(hostPath);
  if (stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kFileNotFound;
  return kPathNotFound;
}

int ErrorOf(int err, const std::string& hostPath, bool writing) {
  if (err == ENOENT) return NotFoundError(hostPath);
  return IoErrorFromErrno(err, writing);
}

bool IsReadOnly(const struct stat& st) {
  return (st.st_mode & S_IWUSR) == 0;
}

std::uint8_t AttributesOf(const struct stat& st, std::string_view name) {
  std::uint8_t attributes = 0;
  // A directory never counts as read-only: POSIX systems have many directories
  // without write permission (/proc, /sys, other users' homes), and a program written
  // for DOS takes a directory whose attribute byte is more than kDirectory for a file.
  if (S_ISDIR(st.st_mode)) {
    attributes |= kDirectory;
  } else if (IsReadOnly(st)) {
    attributes |= kReadOnly;
  }
  if (!name.empty() && name.front() == '.' && name != "." && name != "..") attributes |= kHidden;
  return attributes;
}

}  // namespace host

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A DOS path taken apart: the drive (upper case, 0 when none was given), whether it
// starts at the root, and its components without the separators.
struct ParsedPath {
  char drive = 0;
  bool absolute = false;
  bool trailingSeparator = false;
  std::vector<std::string> components;
};

ParsedPath Parse(std::string_view dosPath) {
  ParsedPath parsed;
  if (dosPath.size() >= 2 && dosPath[1] == ':' && IsAsciiLetter(dosPath[0])) {
    parsed.drive = static_cast<char>(dosPath[0] & ~0x20);
    dosPath.remove_prefix(2);
  }
  parsed.absolute = !dosPath.empty() && IsSeparator(dosPath.front());
  std::size_t start = 0;
  while (start < dosPath.size()) {
    std::size_t end = start;
    while (end < dosPath.size() && !IsSeparator(dosPath[end])) ++end;
    if (end > start) parsed.components.emplace_back(dosPath.substr(start, end - start));
    start = end + 1;
  }
  parsed.trailingSeparator =
      !parsed.components.empty() && !dosPath.empty() && IsSeparator(dosPath.back());
  return parsed;
}


std::vector<std::string> SplitHost(std::string_view hostPath) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < hostPath.size()) {
    std::size_t end = hostPath.find('/', start);
    if (end == std::string_view::npos) end = hostPath.size();
    if (end > start) parts.emplace_back(hostPath.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string HostCurrentDirectory() {
  std::unique_ptr<char, void (*)(void*)> cwd(getcwd(nullptr, 0), std::free);
  // The current directory can have been removed under us; the root is the only
  // answer that still names a directory.
  return cwd ? std::string(cwd.get()) : std::string("/");
}

// The drive the current directory is on. Without a mapped drive C: is the whole host
// file system, so it is C: wherever the directory is, and nothing needs to be asked;
// with one, the directory is asked for each time (it is never kept: anything may have
// changed it since).
char CurrentDrive() {
  if (FirstMappedDrive() == 0) return 'C';
  return DosPathOfHost(HostCurrentDirectory())[0];
}

// Looks up each component below `base` ("" for the current directory) without regard
// to case, exact match first. Once a component is missing, the rest cannot exist
// either and is kept as written.
std::string ResolveComponents(std::string base, const std::vector<std::string>& components) {
  std::string hostPath = std::move(base);
  bool searching = true;
  for (const std::string& component : components) {
    if (searching && component != "." && component != "..") {
      if (auto found = host::FindEntry(hostPath, component)) {
        hostPath = host::JoinHost(hostPath, *found);
        continue;
      }
      searching = false;
    }
    hostPath = host::JoinHost(hostPath, component);
  }
  return hostPath;
}

std::string LastComponent(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// Errors of the directory calls: what is missing there is always a path.
int DirectoryError(int err) {
  return err == ENOENT ? kPathNotFound : IoErrorFromErrno(err, false);
}

int RenameByLink(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) == 0) {
    if (unlink(from.c_str()) == 0) return kOk;
    const int err = errno;
    unlink(to.c_str());
    return IoErrorFromErrno(err, false);
  }
  const int err = errno;
  if (err == EEXIST) return kAccessDenied;
  if (err == ENOENT) return kPathNotFound;
  // Directories and file systems without hard links: a look just before the rename is
  // the best this host can promise.
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) return kAccessDenied;
  if (rename(from.c_str(), to.c_str()) == 0) return kOk;
  return errno == ENOENT ? kPathNotFound : IoErrorFromErrno(errno, false);
}

// A path of a mapped drive stays on it: ".." at its root stays at the root, as on DOS.
std::vector<std::string> Folded(const std::vector<std::string>& components) {
  std::vector<std::string> folded;
  for (const std::string& c : components) {
    if (c == ".") continue;
    if (c == "..") {
      if (!folded.empty()) folded.pop_back();
      continue;
    }
    folded.push_back(c);
  }
  return folded;
}

}  // namespace

int ResolvePath(std::string_view dosPath, std::string& hostPath) {
  const ParsedPath parsed = Parse(dosPath);
  const char current = CurrentDrive();
  const char drive = parsed.drive != 0 ? parsed.drive : current;
  const std::optional<std::string> root = DriveRoot(drive);
  if (!root) return kInvalidDrive;
  if (parsed.absolute || drive != current) {
    // Another drive's current directory is its root: one process has one directory.
    hostPath = *root == "/" ? ResolveComponents("/", parsed.components)
                            : ResolveComponents(*root, Folded(parsed.components));
  } else {
    hostPath = ResolveComponents("", parsed.components);
  }
  // "C:" on its own names the current directory; an empty path names nothing and
  // stays empty, so that no call opens an unnamed file by accident.
  if (hostPath.empty() && parsed.drive != 0) hostPath.push_back('.');  // (g++ 12 warns wrongly on = ".")
  return kOk;
}

std::string ToDosPath(std::string_view hostAbsolutePath) { return DosPathOfHost(hostAbsolutePath); }

std::string GetCurrentDirectory() {
  return ToDosPath(HostCurrentDirectory());
}

int ChangeDirectory(std::string_view dosPath) {
  std::string hostPath;
  if (int error = ResolvePath(dosPath, hostPath)) return error;
  if (chdir(hostPath.c_str()) != 0) return DirectoryError(errno);
  return kOk;
}

int MakeDirectory(std::string_view dosPath) {
  std::string hostPath;
  if (int error = ResolvePath(dosPath, hostPath)) return error;
  if (mkdir(hostPath.c_str(), 0777) != 0) return DirectoryError(errno);
  return kOk;
}

bool CanMakeDirectory(std::string_view dosPath) {
  std::string hostPath;
  if (ResolvePath(dosPath, hostPath) != kOk) return false;
  while (hostPath.size() > 1 && hostPath.back() == '/') hostPath.pop_back();
  struct stat st;
  if (hostPath.empty() || lstat(hostPath.c_str(), &st) == 0) return false;
  const std::size_t slash = hostPath.rfind('/');
  const std::string parent = slash == std::string::npos ? "."
                             : slash == 0             ? "/"
                                                      : hostPath.substr(0, slash);
  return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         access(parent.c_str(), W_OK | X_OK) == 0;
}

int RemoveDirectory(std::string_view dosPath) {
  std::string hostPath;
  if (int error = ResolvePath(dosPath, hostPath)) return error;
  struct stat target;
  if (stat(hostPath.c_str(), &target) != 0) return DirectoryError(errno);
  if (!S_ISDIR(target.st_mode)) return kPathNotFound;
  struct stat current;
  if (stat(".", &current) == 0 && current.st_dev == target.st_dev &&
      current.st_ino == target.st_ino) {
    return kCannotRemoveCurrentDirectory;
  }
  if (rmdir(hostPath.c_str()) != 0) return DirectoryError(errno);
  return kOk;
}

int DeleteFile(std::string_view dosPath) {
  std::string hostPath;
  if (int error = ResolvePath(dosPath, hostPath)) return error;
  struct stat st;
  if (lstat(hostPath.c_str(), &st) != 0) return host::ErrorOf(errno, hostPath);
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
  // The permission is ours to check: the kernel lets root unlink anything, and for a
  // symbolic link the file it names decides.
  struct stat target;
  if (stat(hostPath.c_str(), &target) == 0 && host::IsReadOnly(target)) return kAccessDenied;
  if (unlink(hostPath.c_str()) != 0) return host::ErrorOf(errno, hostPath);
  return kOk;
}

int RemoveLeftover(std::string_view dosPath) {
  std::string hostPath;
  if (int error = ResolvePath(dosPath, hostPath)) return error;
  struct stat st;
  if (lstat(hostPath.c_str(), &st) != 0) {
    return errno == ENOENT ? kOk : host::ErrorOf(errno, hostPath);
  }
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
  // A link's own bits mean nothing, and the file it points to is not ours to judge.
  if (S_ISREG(st.st_mode) && host::IsReadOnly(st)) return kAccessDenied;
  if (unlink(hostPath.c_str()) != 0 && errno != ENOENT) return host::ErrorOf(errno, hostPath);
  return kOk;
}

int RenameFile(std::string_view from, std::string_view to) {
  std::string fromHost;
  std::string toHost;
  if (int error = ResolvePath(from, fromHost)) return error;
  if (int error = ResolvePath(to, toHost)) return error;
  struct stat st;
  if (lstat(fromHost.c_str(), &st) != 0) return host::ErrorOf(errno, fromHost);
  // Resolving has turned a target that differs only in case into the existing name, so
  // the host refuses it like any other taken name.
  if (renameat2(AT_FDCWD, fromHost.c_str(), AT_FDCWD, toHost.c_str(), RENAME_NOREPLACE) == 0) {
    return kOk;
  }
  const int err = errno;
  if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) return RenameByLink(fromHost, toHost);
  if (err == EEXIST) return kAccessDenied;
  // The source was there a moment ago, so a missing name is the target's directory.
  if (err == ENOENT) return kPathNotFound;
  return IoErrorFromErrno(err, false);
}

int ReplaceFile(std::string_view from, std::string_view to) {
  std::string fromHost;
  std::string toHost;
  if (int error = ResolvePath(from, fromHost)) return error;
  if (int error = ResolvePath(to, toHost)) return error;
  struct stat st;
  if (lstat(fromHost.c_str(), &st) != 0) return host::ErrorOf(errno, fromHost);
  // A read-only target is protected here as it is from deletion.
  if (stat(toHost.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || host::IsReadOnly(st))) {
    return kAccessDenied;
  }
  if (rename(fromHost.c_str(), toHost.c_str()) == 0) return kOk;
  const int err = errno;
  if (err == ENOENT) return kPathNotFound;
  return IoErrorFromErrno(err, false);
}

int LinkFile(std::string_view from, std::string_view to) {
  std::string fromHost;
  std::string toHost;
  if (int error = ResolvePath(from, fromHost)) return error;
  if (int error = ResolvePath(to, toHost)) return error;
  if (link(fromHost.c_str(), toHost.c_str()) == 0) return kOk;
  const int err = errno;
  if (err == EEXIST) return kAccessDenied;
  return host::ErrorOf(err, fromHost);
}

bool SameFile(std::string_view a, std::string_view b) {
  std::string aHost;
  std::string bHost;
  struct stat aStat;
  struct stat bStat;
  return ResolvePath(a, aHost) == kOk && ResolvePath(b, bHost) == kOk &&
         lstat(aHost.c_str(), &aStat) == 0 && lstat(bHost.c_str(), &bStat) == 0 &&
         S_ISREG(aStat.st_mode) && aStat.st_dev == bStat.st_dev && aStat.st_ino == bStat.st_ino &&
         aHost != bHost;
}

int UnlinkSecondName(std::string_view name, std::string_view other) {
  if (!SameFile(name, other)) return kAccessDenied;
  std::string hostPath;
  if (int error = ResolvePath(name, hostPath)) return error;
  if (unlink(hostPath.c_str()) != 0) return host::ErrorOf(errno, hostPath);
  return kOk;
}

int SyncDirectory(std::string_view dosPath) {
  std::string hostPath;
  if (int error = ResolvePath(dosPath, hostPath)) return error;
  if (hostPath.empty()) return kPathNotFound;
  const int fd = open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DirectoryError(errno);
  int error = kOk;
  if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = IoErrorFromErrno(errno, true);
  close(fd);
  return error;
}

int GetAttributes(std::string_view dosPath, std::uint8_t& attributes) {
  std::string hostPath;
  if (int error = ResolvePath(dosPath, hostPath)) return error;
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return host::ErrorOf(errno, hostPath);
  attributes = host::AttributesOf(st, LastComponent(hostPath));
  return kOk;
}

int SetReadOnly(std::string_view dosPath, bool readOnly) {
  std::string hostPath;
  if (int error = ResolvePath(dosPath, hostPath)) return error;
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return host::ErrorOf(errno, hostPath);
  const mode_t mode = readOnly ? (st.st_mode & ~S_IWUSR) : (st.st_mode | S_IWUSR);
  if (chmod(hostPath.c_str(), mode & 07777) != 0) return host::ErrorOf(errno, hostPath);
  return kOk;
}

bool FileExists(std::string_view dosPath) {
  std::string hostPath;
  struct stat st;
  return ResolvePath(dosPath, hostPath) == kOk && stat(hostPath.c_str(), &st) == 0 &&
         !S_ISDIR(st.st_mode);
}

bool IsRegularFile(std::string_view dosPath) {
  std::string hostPath;
  struct stat st;
  return ResolvePath(dosPath, hostPath) == kOk && stat(hostPath.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view dosPath) {
  std::string hostPath;
  struct stat st;
  return ResolvePath(dosPath, hostPath) == kOk && stat(hostPath.c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}

std::string ExpandPath(std::string_view dosPath) {
  const ParsedPath parsed = Parse(dosPath);
  const char current = CurrentDrive();
  const char drive = parsed.drive != 0 ? parsed.drive : current;
  const std::optional<std::string> root = DriveRoot(drive);
  std::vector<std::string> parts;
  // The current directory of another drive can only be its root.
  if (!parsed.absolute && drive == current) {
    parts = Parse(GetCurrentDirectory()).components;
  }
  for (const std::string& component : parsed.components) {
    if (component == ".") continue;
    if (component == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(component);
  }
  if (root) {
    std::string resolved = ResolveComponents(*root, parts);
    parts = SplitHost(std::string_view(resolved).substr(*root == "/" ? 0 : root->size()));
  }

  std::string expanded{drive, ':', '\\'};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) expanded += '\\';
    expanded += parts[i];
  }
  // "..\" stays a directory name with its backslash, as the file dialog expects.
  if (parsed.trailingSeparator && !parts.empty()) expanded += '\\';
  return expanded;
}

PathParts SplitPath(std::string_view dosPath) {
  PathParts parts;
  const std::size_t directoryEnd = dosPath.find_last_of("\\/:");
  std::string_view rest = dosPath;
  if (directoryEnd != std::string_view::npos) {
    parts.directory = std::string(dosPath.substr(0, directoryEnd + 1));
    rest = dosPath.substr(directoryEnd + 1);
  }
  const std::size_t dot = rest.find_last_of('.');
  if (dot == std::string_view::npos || rest == "." || rest == "..") {
    parts.name = std::string(rest);
  } else {
    parts.name = std::string(rest.substr(0, dot));
    parts.extension = std::string(rest.substr(dot));
  }
  return parts;
}

std::string ProgramPath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::string();
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return ToDosPath(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace nubis::dos
