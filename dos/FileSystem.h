#pragma once
// The host file system seen with DOS behaviour: paths with "\" or "/" and a drive
// letter (drive C: is the root of the host file system, no other drive exists), names
// found whatever their case, renaming that never replaces a file, read-only files that
// cannot be deleted. Results are DOS I/O error numbers (IoError.h).

#include <cstdint>
#include <string>
#include <string_view>

namespace nubis::dos {

// Attribute bits, as DOS has them.
enum Attribute : std::uint8_t {
  kReadOnly = 0x01,
  kHidden = 0x02,
  kSystem = 0x04,
  kVolumeId = 0x08,
  kDirectory = 0x10,
  kArchive = 0x20,
  kAnyFile = 0x3F,
};

// The host path a DOS path names. Each existing component is found without regard to
// case (an exact match first); components that do not exist are kept as written, so a
// new file gets its name exactly as given. A relative path stays relative to the
// current directory. Fails with kInvalidDrive for a drive other than C:.
int ResolvePath(std::string_view dosPath, std::string& hostPath);

// "C:\..." for an absolute host path ("/" becomes "C:\").
std::string ToDosPath(std::string_view hostAbsolutePath);

// The current directory as a full DOS path ("C:\WORK\DEMO" keeps the host's case).
std::string GetCurrentDirectory();
// Changes the current directory; a path may begin with a drive ("C:\OBS", "C:").
int ChangeDirectory(std::string_view dosPath);
int MakeDirectory(std::string_view dosPath);
// True when MakeDirectory would most likely succeed: nothing of that name exists yet,
// and its parent is an existing directory that may be written. Lets a caller ask the
// user before anything is made.
bool CanMakeDirectory(std::string_view dosPath);
int RemoveDirectory(std::string_view dosPath);

// Deletes a file; a read-only file is refused with kAccessDenied, a missing one gives
// kFileNotFound (kPathNotFound when its directory is missing).
int DeleteFile(std::string_view dosPath);
// Removes what an earlier run left under a name of the program's own (a temporary
// file): the name itself, whatever it is, a symbolic link and not the file it points
// to, a device or a pipe alike; a read-only file and a directory are refused with
// kAccessDenied, as DeleteFile does. Nothing under the name is kOk.
int RemoveLeftover(std::string_view dosPath);
// Renames a file; never replaces an existing file (kAccessDenied when `to` exists).
int RenameFile(std::string_view from, std::string_view to);
// Renames a file over an existing one in a single step, so that `to` is always either
// the old or the new file: for saving a file through a temporary one. A read-only
// `to` is refused with kAccessDenied.
int ReplaceFile(std::string_view from, std::string_view to);

// Writes a directory's entries to the disk (after files were created, renamed or
// deleted in it), so that the names are there after a power failure too. A file system
// that cannot sync a directory is taken as one that needs no sync.
int SyncDirectory(std::string_view dosPath);

// Gives an existing file a second name, never replacing anything (kAccessDenied when
// `to` exists). Fails on a file system without hard links; RenameFile then serves.
int LinkFile(std::string_view from, std::string_view to);
// True when both names exist and are one file (hard links of each other).
bool SameFile(std::string_view a, std::string_view b);
// Removes `name`, a second name of the file that `other` names (after LinkFile): the
// file stays, so its read-only bit does not stand in the way. kAccessDenied when the
// two are not one file.
int UnlinkSecondName(std::string_view name, std::string_view other);

// The attribute bits of an existing file or directory.
int GetAttributes(std::string_view dosPath, std::uint8_t& attributes);
// Sets or clears the read-only bit (the owner's write permission).
int SetReadOnly(std::string_view dosPath, bool readOnly);

bool FileExists(std::string_view dosPath);
bool DirectoryExists(std::string_view dosPath);
// True for a file that can be read twice: not a pipe or a device, whose data a second
// reader would take away from the first.
bool IsRegularFile(std::string_view dosPath);

// The full DOS path of a name relative to the current directory, with "." and ".."
// folded ("..\OBS\A.OBS" in C:\WORK\DEMO gives C:\WORK\OBS\A.OBS). Existing components
// are written as the host spells them.
std::string ExpandPath(std::string_view dosPath);

// A path split as DOS does it: directory with its trailing "\" (or empty), name, and
// extension with its dot (or empty). "C:\OBS\EHAM.OBS" gives "C:\OBS\", "EHAM", ".OBS".
struct PathParts {
  std::string directory;
  std::string name;
  std::string extension;
};
PathParts SplitPath(std::string_view dosPath);

// The full DOS path of the running program.
std::string ProgramPath();

}  // namespace nubis::dos
