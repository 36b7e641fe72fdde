#pragma once
// DOS text files. Written lines end with CR LF; reading takes a line up to a given
// length and skips the rest, and reads LF-only and CR LF lines alike. Every operation
// returns a DOS I/O error number (IoError.h), so the caller can test each one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace nubis::dos {

class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();  // closes without reporting; callers that care call Close

  // Opens an existing file for reading (the name is resolved without regard to case).
  int OpenRead(std::string_view dosPath);
  // Creates a file for writing, replacing an existing one (Rewrite).
  int Create(std::string_view dosPath);

  // Creates a file under a name of the program's own, for writing: what is left under
  // that name is removed first (RemoveLeftover), and the file is made new, never opened
  // through a link or over a file that appeared meanwhile (kAccessDenied then).
  int CreateNew(std::string_view dosPath);

  bool IsOpen() const { return fd_ >= 0; }
  // True when no further line can be read: at the end of the file, or at a Ctrl-Z,
  // which ends a DOS text file.
  bool AtEnd();
  // Reads the next line into `line`, at most `maxLength` characters; the rest of a
  // longer line is skipped. At the end of the file `line` becomes empty.
  int ReadLine(std::string& line, std::size_t maxLength);
  // ReadLine without the copy: `line` is the line in the file's own buffer when it lies
  // there whole, as nearly every line does; otherwise it is read into `spare` and `line`
  // shows that. Valid until the next read of this file.
  int ReadLineView(std::string_view& line, std::size_t maxLength, std::string& spare);
  // What has been read from the file and not yet taken, up to a Ctrl-Z: lines may be
  // looked at here in place before they are taken. Empty when nothing is buffered (the
  // next ReadLine or AtEnd reads on). Valid until the next read of this file.
  std::string_view Unread() const;
  // Takes the first n characters of Unread() as read (n at most its size).
  void Skip(std::size_t n) { position_ += n; }

  // For reading a regular file in several places at once. Whether the file open for
  // reading is a regular file, and its size when it was opened.
  bool IsRegularFile() const { return regular_; }
  std::uint64_t SizeAtOpen() const { return sizeAtOpen_; }
  // The offset in the file of the next character to be read.
  std::uint64_t Offset() const { return bufferOffset_ + position_; }
  // Takes everything before `offset`, a later offset than Offset() in a regular file
  // and before any Ctrl-Z, as read, without reading what lies between: within the
  // buffer the position moves, beyond it the next read begins there.
  int SkipTo(std::uint64_t offset);
  // Takes `text`, read elsewhere from the file at Offset(), as the next characters read,
  // in place of a read (at most a buffer's size of them): for a regular file whose
  // buffer is all taken. Anything else leaves the file as it is.
  void Provide(std::string_view text);
  // Reads up to `size` characters from `offset` into `to`, `got` how many, without
  // moving the file's position (fewer only at the end of the file). Safe to call from
  // several threads at once, also while the file is read the usual way.
  int ReadAt(std::uint64_t offset, char* to, std::size_t size, std::size_t& got) const;
  // Writes text and a CR LF.
  int WriteLine(std::string_view text);
  // Writes text without a line end.
  int Write(std::string_view text);
  // Write of a text put together in place: Room gives room for `n` characters after what
  // waits to be written, and Wrote(k) takes the first k of them (k at most n, nothing
  // else written in between) as Write(text) would take them.
  char* Room(std::size_t n);
  int Wrote(std::size_t k);
  // Writes what is buffered and waits until the host has it on the disk (fsync), so
  // that a file renamed into place afterwards is whole even after a power failure.
  int Sync();
  // Writes what is buffered and closes; kFileNotOpen when not open.
  int Close();

  const std::string& name() const { return name_; }

 private:
  int OpenForWriting(int fd, std::string_view dosPath);
  int Fill();
  int Flush();
  // Adds text and end to what waits to be written.
  void Append(std::string_view text, std::string_view end);
  // Makes room for `needed` characters in all.
  void Reserve(std::size_t needed);

  int fd_ = -1;
  bool writing_ = false;
  // A pipe, a terminal or another device: a read waits until it has something to give.
  bool waitsForInput_ = false;
  std::string name_;
  // What was read and not yet taken: a block of memory of its own, kept from read to
  // read and read into as it is (a string would be filled with zeros before each read,
  // and a short file's run would pay for the whole block).
  class ReadBuffer {
   public:
    const char* data() const { return memory_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    char operator[](std::size_t i) const { return memory_[i]; }
    // Room for `capacity` characters to read into, of unknown content.
    char* Room(std::size_t capacity) {
      if (capacity > capacity_) {
        memory_ = std::make_unique_for_overwrite<char[]>(capacity);
        capacity_ = capacity;
      }
      size_ = 0;
      return memory_.get();
    }
    // How many characters of the room the read filled.
    void SetSize(std::size_t size) { size_ = size; }

   private:
    std::unique_ptr<char[]> memory_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
  };
  ReadBuffer buffer_;
  // What was written and waits for the next flush: its own memory, written into
  // without the checks and fills of a string, since the run writes line by line.
  std::unique_ptr<char[]> out_;
  std::size_t outSize_ = 0;
  std::size_t outCapacity_ = 0;
  std::size_t position_ = 0;
  // Where the first Ctrl-Z of the buffer is, or its size: found once for each block read,
  // not again for each line.
  std::size_t endOfText_ = 0;
  bool endOfData_ = false;
  bool regular_ = false;
  std::uint64_t sizeAtOpen_ = 0;
  // The offset in the file of the buffer's first character.
  std::uint64_t bufferOffset_ = 0;
};

}  // namespace nubis::dos
