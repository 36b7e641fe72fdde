#include "dos/IoError.h"

#include <cerrno>

namespace nubis::dos {

std::string_view IoErrorText(int error) {
  // The wording of the Turbo Pascal run-time errors, which is what our users have seen
  // in these messages for years.
  switch (error) {
    case kOk:
      return "No error";
    case kFileNotFound:
      return "File not found";
    case kPathNotFound:
      return "Path not found";
    case kTooManyOpenFiles:
      return "Too many open files";
    case kAccessDenied:
      return "File access denied";
    case kInvalidDrive:
      return "Invalid drive number";
    case kCannotRemoveCurrentDirectory:
      return "Cannot remove current directory";
    case kNotSameDevice:
      return "Cannot rename across drives";
    case kNoMoreFiles:
      return "No more files";
    case kSharingViolation:
      return "Sharing violation";
    case kFileExists:
      return "File exists";
    case kDiskReadError:
      return "Disk read error";
    case kDiskWriteError:
      return "Disk write error";
    case kFileNotAssigned:
      return "File not assigned";
    case kFileNotOpen:
      return "File not open";
    case kFileNotOpenForInput:
      return "File not open for input";
    case kFileNotOpenForOutput:
      return "File not open for output";
    default:
      return "Unknown error";
  }
}

int IoErrorFromErrno(int err, bool writing) {
  switch (err) {
    case 0:
      return kOk;
    case ENOENT:
      // The caller knows whether the file or its directory is missing and turns this
      // into kPathNotFound where it is the directory.
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY:
    case EINVAL:
      // Everything the host refuses on principle is what DOS calls access denied.
      return kAccessDenied;
    case EXDEV:
      return kNotSameDevice;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kDiskWriteError;
    default:
      return writing ? kDiskWriteError : kDiskReadError;
  }
}

}  // namespace nubis::dos
