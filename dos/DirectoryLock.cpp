/*
 * Holds a directory's lock through one open descriptor: Lock resolves the DOS path and stores the
 * descriptor only once flock succeeds, Holds compares against it, and Release closes it.
 */
#include "dos/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "dos/FileSystem.h"
#include "dos/IoError.h"

namespace nubis::dos {

int DirectoryLock::Lock(std::string_view dosPath) {
  // Any earlier lock goes first, so a failed call leaves this object holding nothing.
  Release();
  std::string hostPath;
  if (int error = ResolvePath(dosPath, hostPath)) return error;
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    return err == ENOENT || err == ENOTDIR ? kPathNotFound : IoErrorFromErrno(err, false);
  }
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    // Saved before close, which may change errno.
    const int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? kSharingViolation : IoErrorFromErrno(err, false);
  }
  fd_ = fd;
  return kOk;
}

bool DirectoryLock::Holds(std::string_view dosPath) const {
  if (fd_ < 0) return false;
  std::string hostPath;
  struct stat mine;
  struct stat other;
  // Device and inode together identify a directory, so different spellings and symbolic links
  // compare equal.
  return ResolvePath(dosPath, hostPath) == kOk && fstat(fd_, &mine) == 0 &&
         stat(hostPath.c_str(), &other) == 0 && mine.st_dev == other.st_dev &&
         mine.st_ino == other.st_ino;
}

void DirectoryLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor drops the lock
  fd_ = -1;
}

}  // namespace nubis::dos
