#pragma once
// I/O error numbers in the DOS run-time numbering. Every file operation of dos/ returns
// one of these (kOk for success); a fatal file error ends the program with the number as
// its exit status.

#include <string_view>

namespace nubis::dos {

enum IoError : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidDrive = 15,
  kCannotRemoveCurrentDirectory = 16,
  kNotSameDevice = 17,
  kNoMoreFiles = 18,
  kSharingViolation = 32,  // another process holds what was asked for
  kFileExists = 80,        // a file of that name is there and must not be replaced
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kFileNotOpenForInput = 104,
  kFileNotOpenForOutput = 105,
};

// A short English description of an error number, for messages ("File not found").
std::string_view IoErrorText(int error);

// Translates a POSIX errno value of a failed call into the DOS number. `writing` tells
// a failed write (disk write error) from a failed read (disk read error) where the host
// error does not say more.
int IoErrorFromErrno(int err, bool writing);

}  // namespace nubis::dos
