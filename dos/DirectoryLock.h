#pragma once
// An exclusive lock on a directory, for the span of one run: two runs that write in one
// directory at once would splice or lose each other's files. The lock is taken on the
// directory itself (flock), so no lock file is left behind by a program that is killed;
// the host drops the lock with the process.

#include <string_view>

namespace nubis::dos {

class DirectoryLock {
 public:
  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock() { Release(); }

  // Locks the directory without waiting: kOk, kSharingViolation when another process
  // holds it, or the error of opening it (kPathNotFound for a missing directory or a
  // file in its place).
  int Lock(std::string_view dosPath);
  // True when this lock is held on the directory that `dosPath` names (the same one
  // under another name included): a second lock on it would fail against the first.
  bool Holds(std::string_view dosPath) const;
  void Release();
  bool locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace nubis::dos
