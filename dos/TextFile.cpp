#include "dos/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/FileSystem.h"
#include "dos/HostFile.h"
#include "dos/IoError.h"

namespace nubis::dos {

namespace {

constexpr std::size_t kBufferSize = 4096;
constexpr char kEndOfText = 0x1A;  // Ctrl-Z

}  // namespace

TextFile::~TextFile() {
  if (fd_ < 0) return;
  if (writing_) Flush();
  ::close(fd_);
}

int TextFile::OpenRead(std::string_view dosPath) {
  if (IsOpen()) {
    if (int error = Close()) return error;
  }
  std::string hostPath;
  if (int error = ResolvePath(dosPath, hostPath)) return error;
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return host::ErrorOf(errno, hostPath);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kAccessDenied;
  }
  fd_ = fd;
  writing_ = false;
  name_ = std::string(dosPath);
  buffer_.clear();
  position_ = 0;
  endOfData_ = false;
  return kOk;
}

int TextFile::Create(std::string_view dosPath) {
  if (IsOpen()) {
    if (int error = Close()) return error;
  }
  std::string hostPath;
  if (int error = ResolvePath(dosPath, hostPath)) return error;
  struct stat st;
  // Root may write over anything; a read-only file must stay as it is all the same.
  if (stat(hostPath.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || host::IsReadOnly(st))) {
    return kAccessDenied;
  }
  const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  // A missing name is the directory: the file itself would have been created.
  if (fd < 0) return errno == ENOENT ? kPathNotFound : IoErrorFromErrno(errno, true);
  fd_ = fd;
  writing_ = true;
  name_ = std::string(dosPath);
  buffer_.clear();
  position_ = 0;
  endOfData_ = false;
  return kOk;
}

int TextFile::Fill() {
  buffer_.resize(kBufferSize);
  position_ = 0;
  ssize_t length;
  do {
    length = ::read(fd_, buffer_.data(), buffer_.size());
  } while (length < 0 && errno == EINTR);
  if (length < 0) {
    const int err = errno;
    buffer_.clear();
    return IoErrorFromErrno(err, false);
  }
  buffer_.resize(static_cast<std::size_t>(length));
  if (length == 0) endOfData_ = true;
  return kOk;
}

bool TextFile::AtEnd() {
  if (!IsOpen() || writing_) return true;
  if (position_ == buffer_.size()) {
    if (endOfData_) return true;
    // A read error is not the end: the caller's next ReadLine reads again and reports it.
    if (Fill() != kOk) return false;
    if (buffer_.empty()) return true;
  }
  return buffer_[position_] == kEndOfText;
}

int TextFile::ReadLine(std::string& line, std::size_t maxLength) {
  line.clear();
  if (!IsOpen()) return kFileNotOpen;
  if (writing_) return kFileNotOpenForInput;
  // A CR counts as text only once we know that no LF follows it.
  bool pendingReturn = false;
  auto keep = [&](char c) {
    if (line.size() < maxLength) line.push_back(c);
  };
  for (;;) {
    if (position_ == buffer_.size()) {
      if (endOfData_) break;
      if (int error = Fill()) return error;
      if (buffer_.empty()) break;
    }
    const char c = buffer_[position_];
    if (c == kEndOfText) break;  // stays unread, so that AtEnd sees it
    ++position_;
    if (c == '\n') return kOk;
    if (pendingReturn) keep('\r');
    pendingReturn = c == '\r';
    if (!pendingReturn) keep(c);
  }
  if (pendingReturn) keep('\r');
  return kOk;
}

int TextFile::Write(std::string_view text) {
  if (!IsOpen()) return kFileNotOpen;
  if (!writing_) return kFileNotOpenForOutput;
  buffer_.append(text);
  if (buffer_.size() >= kBufferSize) return Flush();
  return kOk;
}

int TextFile::WriteLine(std::string_view text) {
  if (int error = Write(text)) return error;
  return Write("\r\n");
}

int TextFile::Flush() {
  std::size_t written = 0;
  int error = kOk;
  while (written < buffer_.size()) {
    const ssize_t length = ::write(fd_, buffer_.data() + written, buffer_.size() - written);
    if (length < 0) {
      if (errno == EINTR) continue;
      error = IoErrorFromErrno(errno, true);
      break;
    }
    written += static_cast<std::size_t>(length);
  }
  // What could not be written stays buffered: the next flush, at the latest Close,
  // tries again and reports the error again, so that it cannot go unnoticed.
  buffer_.erase(0, written);
  return error;
}

int TextFile::Close() {
  if (!IsOpen()) return kFileNotOpen;
  int error = writing_ ? Flush() : kOk;
  if (::close(fd_) != 0 && error == kOk && writing_) error = IoErrorFromErrno(errno, true);
  fd_ = -1;
  writing_ = false;
  buffer_.clear();
  position_ = 0;
  endOfData_ = false;
  return error;
}

}  // namespace nubis::dos
