#pragma once
// DOS drive letters on the host. A pilot who flies in a DOS emulator has mounted its
// drive C: on a host directory; NUBIS_DRIVE_C=~/dos maps our C: onto the same one, so
// that C:\FLTSHOP here is C:\FLTSHOP there (likewise NUBIS_DRIVE_D to NUBIS_DRIVE_Z).
// Without a mapping C: is the root of the host file system and no other drive exists.
// When C: is mapped, the rest of the host file system is the first letter from D: on
// that is not mapped, so that every host directory still has a DOS name.

#include <optional>
#include <string>
#include <string_view>

namespace nubis::dos {

// The host directory a drive letter stands for ("/" for the host's root), or nothing
// for a drive that does not exist. The letter may be given in either case.
std::optional<std::string> DriveRoot(char drive);

// The first drive mapped by NUBIS_DRIVE_x, C to Z; 0 when none is.
char FirstMappedDrive();

// The DOS drive and path of an absolute host path: the mapped drive whose directory
// holds it (the longest one), else the host's drive. "X:\" for a drive's own root.
std::string DosPathOfHost(std::string_view hostAbsolutePath);

// Reads the NUBIS_DRIVE_x variables again (they are read once, at first use); a
// relative or "~" directory is taken from the current directory and HOME of this call.
void ReloadDriveMapping();

}  // namespace nubis::dos
