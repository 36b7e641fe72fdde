/*
 * Checks the two lookups behind the DOS error numbers: from a host errno and the direction of the
 * transfer to a number, and from a number to its message.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "dos/IoError.h"

namespace nubis::dos {
namespace {

TEST(IoErrorTest, HostErrorsBecomeDosNumbers) {
  struct Case {
    int err;
    bool writing;
    int error;
  };
  // EIO is the one errno listed in both directions, because a failed read and a failed write have
  // different numbers. Running out of space, quota or file size all end as kDiskWriteError, and
  // errno 0 is success.
  const Case cases[] = {
      {0, false, kOk},
      {ENOENT, false, kFileNotFound},
      {ENOTDIR, false, kPathNotFound},
      {EMFILE, false, kTooManyOpenFiles},
      {ENFILE, true, kTooManyOpenFiles},
      {EACCES, false, kAccessDenied},
      {EPERM, true, kAccessDenied},
      {EROFS, true, kAccessDenied},
      {EISDIR, false, kAccessDenied},
      {EEXIST, false, kAccessDenied},
      {ENOTEMPTY, false, kAccessDenied},
      {EXDEV, false, kNotSameDevice},
      {ENOSPC, true, kDiskWriteError},
      {EFBIG, true, kDiskWriteError},
      {EDQUOT, true, kDiskWriteError},
      {EIO, false, kDiskReadError},
      {EIO, true, kDiskWriteError},
  };
  for (const Case& c : cases) {
    // The suffix tells the two EIO rows apart, since strerror gives both the same text.
    SCOPED_TRACE(::testing::Message() << std::strerror(c.err) << (c.writing ? " writing" : ""));
    EXPECT_EQ(c.error, IoErrorFromErrno(c.err, c.writing));
  }
}

TEST(IoErrorTest, TextsUseTheRunTimeWording) {
  struct Case {
    int error;
    const char* text;
  };
  // The texts are compared word for word. The last row shows that an unlisted number still gets a
  // text instead of an empty one.
  const Case cases[] = {
      {kFileNotFound, "File not found"},
      {kPathNotFound, "Path not found"},
      {kTooManyOpenFiles, "Too many open files"},
      {kAccessDenied, "File access denied"},
      {kInvalidDrive, "Invalid drive number"},
      {kCannotRemoveCurrentDirectory, "Cannot remove current directory"},
      {kNoMoreFiles, "No more files"},
      {kDiskReadError, "Disk read error"},
      {kDiskWriteError, "Disk write error"},
      {kFileNotOpen, "File not open"},
      {kFileNotOpenForInput, "File not open for input"},
      {kFileNotOpenForOutput, "File not open for output"},
      {999, "Unknown error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(c.text, IoErrorText(c.error));
  }
}

}  // namespace
}  // namespace nubis::dos
