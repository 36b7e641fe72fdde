#pragma once
// What the files of dos/ share about the host file system: the case-blind name lookup,
// the attribute bits of a host file and the DOS number of a failed host call. Internal
// to dos/; the rest of the program goes through FileSystem.h.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nubis::dos::host {

// True when two names are equal without regard to the case of the letters A-Z; other
// bytes (code page 437 or UTF-8 alike) must be equal.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// The name under which `name` exists in the host directory `directory` ("" is the
// current one): the exact name when it exists, else a case-blind match, else nothing.
std::optional<std::string> FindEntry(const std::string& directory, std::string_view name);

// `directory` + "/" + `name`, without doubling the root's slash.
std::string JoinHost(const std::string& directory, std::string_view name);

// The error for a host path that does not exist: kFileNotFound when its directory is
// there, kPathNotFound when the directory is missing too.
int NotFoundError(const std::string& hostPath);

// The DOS number of the errno of a failed call on `hostPath`.
int ErrorOf(int err, const std::string& hostPath, bool writing = false);

bool IsReadOnly(const struct stat& st);
std::uint8_t AttributesOf(const struct stat& st, std::string_view name);

}  // namespace nubis::dos::host
