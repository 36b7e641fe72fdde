#include "dos/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dos/Break.h"
#include "dos/FileSystem.h"
#include "dos/HostFile.h"
#include "dos/IoError.h"

namespace nubis::dos {

namespace {

// Output is flushed in blocks of this size, so that a full disk shows at the write
// that meets it. An adventure of a few hundred stations is a few hundred kilobytes,
// written a station block (about a kilobyte) at a time: in blocks of 4 KiB the write
// calls took about a tenth of the time of a kept report.
constexpr std::size_t kBufferSize = 64 * 1024;
// What a buffer holds beyond a block before it is written: the longest text written at
// once, a station block or a line, so that the buffer does not grow for it.
constexpr std::size_t kBufferSlack = 4096;
// Input is read in larger blocks: an observation file of a million reports is 75 MB,
// and the run should take little more time than reading it.
constexpr std::size_t kReadBufferSize = 128 * 1024;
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
  // Without waiting for a pipe's writer: the reads wait, and a break ends their wait.
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return host::ErrorOf(errno, hostPath);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kAccessDenied;
  }
  fd_ = fd;
  waitsForInput_ = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode);
  regular_ = S_ISREG(st.st_mode);
  sizeAtOpen_ = regular_ && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  bufferOffset_ = 0;
  writing_ = false;
  name_ = std::string(dosPath);
  buffer_.clear();
  position_ = 0;
  endOfText_ = 0;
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
  return OpenForWriting(fd, dosPath);
}

int TextFile::CreateNew(std::string_view dosPath) {
  if (IsOpen()) {
    if (int error = Close()) return error;
  }
  if (int error = RemoveLeftover(dosPath)) return error;
  std::string hostPath;
  if (int error = ResolvePath(dosPath, hostPath)) return error;
  const int fd =
      ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  // Something put there since the leftover went is not ours to write into.
  if (fd < 0 && (errno == EEXIST || errno == ELOOP)) return kAccessDenied;
  return OpenForWriting(fd, dosPath);
}

int TextFile::OpenForWriting(int fd, std::string_view dosPath) {
  // A missing name is the directory: the file itself would have been created.
  if (fd < 0) return errno == ENOENT ? kPathNotFound : IoErrorFromErrno(errno, true);
  fd_ = fd;
  writing_ = true;
  waitsForInput_ = false;
  name_ = std::string(dosPath);
  buffer_.clear();
  outSize_ = 0;
  position_ = 0;
  endOfText_ = 0;
  endOfData_ = false;
  return kOk;
}

int TextFile::Fill() {
  bufferOffset_ += buffer_.size();
  char* room = buffer_.Room(kReadBufferSize);
  position_ = 0;
  ssize_t length;
  for (;;) {
    // A pipe or a device may keep the read waiting: it waits in a poll that a break
    // ends (a read that a signal cuts short is a disk read error for the caller).
    if (waitsForInput_ && !WaitForInput(fd_)) {
      length = -1;
      errno = EINTR;
      break;
    }
    // A regular file is read at the buffer's offset, which SkipTo may have moved on.
    length = regular_ ? ::pread(fd_, room, kReadBufferSize, static_cast<off_t>(bufferOffset_))
                      : ::read(fd_, room, kReadBufferSize);
    if (length >= 0 || (errno != EINTR && errno != EAGAIN)) break;
  }
  if (length < 0) {
    const int err = errno;
    buffer_.clear();
    endOfText_ = 0;
    return IoErrorFromErrno(err, false);
  }
  buffer_.SetSize(static_cast<std::size_t>(length));
  const char* begin = buffer_.data();
  const char* eot = static_cast<const char*>(std::memchr(begin, kEndOfText, buffer_.size()));
  endOfText_ = eot != nullptr ? static_cast<std::size_t>(eot - begin) : buffer_.size();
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
  // The line is taken a stretch of the buffer at a time: up to the LF, the Ctrl-Z or the
  // end of what has been read. Of a line longer than maxLength only the first
  // characters are kept; a CR right before the LF belongs to the line end, any other CR
  // is text. `total` counts the line's characters so far, kept or not, and `last` is
  // the last of them.
  std::size_t total = 0;
  char last = '\0';
  for (;;) {
    if (position_ == buffer_.size()) {
      if (endOfData_) break;
      if (int error = Fill()) return error;
      if (buffer_.empty()) break;
    }
    // A Ctrl-Z stays unread, so that AtEnd sees it.
    if (position_ == endOfText_) break;
    const char* from = buffer_.data() + position_;
    const std::size_t available = endOfText_ - position_;
    const char* lf = static_cast<const char*>(std::memchr(from, '\n', available));
    const std::size_t length = lf != nullptr ? static_cast<std::size_t>(lf - from) : available;
    if (line.size() < maxLength) line.append(from, std::min(length, maxLength - line.size()));
    if (length != 0) last = from[length - 1];
    total += length;
    position_ += length;
    if (lf != nullptr) {
      ++position_;
      // The CR was kept only when the line had room for it.
      if (last == '\r' && total <= maxLength) line.pop_back();
      return kOk;
    }
  }
  return kOk;
}

int TextFile::ReadLineView(std::string_view& line, std::size_t maxLength, std::string& spare) {
  if (IsOpen() && !writing_ && position_ < endOfText_) {
    const char* from = buffer_.data() + position_;
    const char* lf = static_cast<const char*>(std::memchr(from, '\n', endOfText_ - position_));
    if (lf != nullptr) {
      std::size_t length = static_cast<std::size_t>(lf - from);
      position_ += length + 1;
      // As in ReadLine: the CR before the LF goes with the line end, unless the line was
      // cut before it.
      if (length != 0 && length <= maxLength && from[length - 1] == '\r') --length;
      line = std::string_view(from, std::min(length, maxLength));
      return kOk;
    }
  }
  // Across the end of the buffer, at a Ctrl-Z or the end of the file, or on an error.
  const int error = ReadLine(spare, maxLength);
  line = spare;
  return error;
}

int TextFile::SkipTo(std::uint64_t offset) {
  if (!IsOpen() || writing_) return kFileNotOpenForInput;
  if (offset <= bufferOffset_ + buffer_.size()) {
    position_ = static_cast<std::size_t>(offset - bufferOffset_);
    return kOk;
  }
  if (!regular_) return kFileNotOpenForInput;
  // An empty buffer that begins at the offset: the next read fills it from there.
  buffer_.clear();
  bufferOffset_ = offset;
  position_ = 0;
  endOfText_ = 0;
  endOfData_ = false;
  return kOk;
}

void TextFile::Provide(std::string_view text) {
  if (!IsOpen() || writing_ || !regular_ || position_ < buffer_.size()) return;
  bufferOffset_ += buffer_.size();
  const std::size_t size = std::min(text.size(), kReadBufferSize);
  char* room = buffer_.Room(kReadBufferSize);
  if (size != 0) std::memcpy(room, text.data(), size);
  buffer_.SetSize(size);
  position_ = 0;
  const void* eot = std::memchr(room, kEndOfText, size);
  endOfText_ =
      eot != nullptr ? static_cast<std::size_t>(static_cast<const char*>(eot) - room) : size;
  endOfData_ = false;
}

int TextFile::ReadAt(std::uint64_t offset, char* to, std::size_t size, std::size_t& got) const {
  got = 0;
  if (!IsOpen() || writing_) return kFileNotOpenForInput;
  while (got < size) {
    const ssize_t length = ::pread(fd_, to + got, size - got, static_cast<off_t>(offset + got));
    if (length < 0) {
      if (errno == EINTR) continue;
      return IoErrorFromErrno(errno, false);
    }
    if (length == 0) break;
    got += static_cast<std::size_t>(length);
  }
  return kOk;
}

std::string_view TextFile::Unread() const {
  if (!IsOpen() || writing_ || position_ >= endOfText_) return std::string_view();
  return std::string_view(buffer_.data() + position_, endOfText_ - position_);
}

void TextFile::Reserve(std::size_t needed) {
  if (needed <= outCapacity_) return;
  // Room for a block and the longest text that can end it, so that the buffer grows
  // once and then only for a text longer than any line or station block; and after a
  // failed flush, for what stays to be written.
  std::size_t capacity = outCapacity_ == 0 ? kBufferSize + kBufferSlack : outCapacity_ * 2;
  if (capacity < needed) capacity = needed;
  std::unique_ptr<char[]> grown(new char[capacity]);
  if (outSize_ != 0) std::memcpy(grown.get(), out_.get(), outSize_);
  out_ = std::move(grown);
  outCapacity_ = capacity;
}

void TextFile::Append(std::string_view text, std::string_view end) {
  const std::size_t needed = outSize_ + text.size() + end.size();
  Reserve(needed);
  char* to = out_.get() + outSize_;
  if (!text.empty()) std::memcpy(to, text.data(), text.size());
  for (std::size_t k = 0; k < end.size(); ++k) to[text.size() + k] = end[k];
  outSize_ = needed;
}

char* TextFile::Room(std::size_t n) {
  Reserve(outSize_ + n);
  return out_.get() + outSize_;
}

int TextFile::Wrote(std::size_t k) {
  if (!IsOpen()) return kFileNotOpen;
  if (!writing_) return kFileNotOpenForOutput;
  outSize_ += k;
  if (outSize_ >= kBufferSize) return Flush();
  return kOk;
}

int TextFile::Write(std::string_view text) {
  if (!IsOpen()) return kFileNotOpen;
  if (!writing_) return kFileNotOpenForOutput;
  Append(text, std::string_view());
  if (outSize_ >= kBufferSize) return Flush();
  return kOk;
}

int TextFile::WriteLine(std::string_view text) {
  if (!IsOpen()) return kFileNotOpen;
  if (!writing_) return kFileNotOpenForOutput;
  Append(text, "\r\n");
  if (outSize_ >= kBufferSize) return Flush();
  return kOk;
}

int TextFile::Flush() {
  std::size_t written = 0;
  int error = kOk;
  while (written < outSize_) {
    const ssize_t length = ::write(fd_, out_.get() + written, outSize_ - written);
    if (length < 0) {
      if (errno == EINTR) continue;
      error = IoErrorFromErrno(errno, true);
      break;
    }
    written += static_cast<std::size_t>(length);
  }
  // What could not be written stays buffered: the next flush, at the latest Close,
  // tries again and reports the error again, so that it cannot go unnoticed.
  if (written != 0 && written < outSize_) {
    std::memmove(out_.get(), out_.get() + written, outSize_ - written);
  }
  outSize_ -= written;
  return error;
}

int TextFile::Sync() {
  if (!IsOpen()) return kFileNotOpen;
  if (!writing_) return kFileNotOpenForOutput;
  if (int error = Flush()) return error;
  int result;
  do {
    result = ::fsync(fd_);
  } while (result != 0 && errno == EINTR);
  // A file system that cannot sync (EINVAL) keeps what it has been given all the same.
  if (result != 0 && errno != EINVAL) return IoErrorFromErrno(errno, true);
  return kOk;
}

int TextFile::Close() {
  if (!IsOpen()) return kFileNotOpen;
  int error = writing_ ? Flush() : kOk;
  if (::close(fd_) != 0 && error == kOk && writing_) error = IoErrorFromErrno(errno, true);
  fd_ = -1;
  writing_ = false;
  buffer_.clear();
  outSize_ = 0;
  position_ = 0;
  endOfText_ = 0;
  endOfData_ = false;
  return error;
}

}  // namespace nubis::dos
