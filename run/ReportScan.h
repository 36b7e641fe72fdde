#pragma once
// The one pass of the report filter over an observation file's buffer: each 64 bytes
// become three bitmaps (the control characters, CR and LF among them; the "=" that end
// reports; the letters Z of the time groups), made many bytes at a time, and the lines
// are then read off the bitmaps a few bit steps each, without looking at their bytes.
//
// The bitmaps are made with the widest instructions the processor has (chosen once, at
// the first scan), else sixteen bytes at a time, else byte by byte; they are the same
// either way, and the tests run every way there is on the machine.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nubis {

enum class ScanWidth : std::uint8_t {
  kWidest,   // 32 bytes at a time where the processor can, else as kSixteen
  kSixteen,  // 16 bytes at a time, where the processor can (every x86-64 can), else bytes
  kBytes,    // byte by byte
};
// Which way the scans made from now on take; kWidest unless a test says otherwise.
void SetScanWidth(ScanWidth width);
// The way kWidest comes to on this machine, for the tests to say what they ran.
ScanWidth WidestScanWidth();

// The bitmaps of 64 bytes: bit k for the byte k.
struct BlockMasks {
  std::uint64_t control = 0;  // 00h-1Fh and 7Fh
  std::uint64_t ends = 0;     // "="
  std::uint64_t zs = 0;       // Z and z
};

// Makes the bitmaps of `blocks` blocks of 64 bytes from `p` into `out`.
void ScanBlocks(const char* p, std::size_t blocks, BlockMasks* out);

// A line of a scanned text: from its first character to the control character that
// ends it.
struct ScannedLine {
  const char* stop = nullptr;  // the first control character, or the text's end
  bool holdsEnd = false;       // an "=" before it
  unsigned zs = 0;             // the Zs before it
  // The same Zs one bit each: bit k of the first word for the line's character k, of
  // the second for its character 64 + k.
  std::uint64_t zsBits[2] = {0, 0};
};

// The bitmaps of a stretch of text [begin, end), made block by block as far as lines
// are read from it: a scan of the rest of a buffer costs only what is read of it.
class TextScan {
 public:
  // `masks`: memory the caller keeps from one scan to the next.
  TextScan(const char* begin, const char* end, std::vector<BlockMasks>& masks);

  // The line at `p` (within the text): where it stops, at its first control character
  // or at the text's end, whether an "=" stands in it and how many Zs; false when no
  // control character or end comes within `most` characters from `p` (the line is
  // longer), `line` then as it stood. `most` is less than 128.
  bool Line(const char* p, std::size_t most, ScannedLine& line);

  // The Zs of the 128 characters from `p` (within the text), one bit each: bit k of
  // zs[0] for the character at p + k, of zs[1] for p + 64 + k; none past the text's end.
  void ZsFrom(const char* p, std::uint64_t (&zs)[2]);

  const char* end() const { return end_; }

 private:
  void MakeUpTo(std::size_t block);

  const char* begin_;
  const char* end_;
  std::vector<BlockMasks>& masks_;
  std::size_t wholeBlocks_;  // the blocks of 64 bytes that lie whole in the text
  std::size_t made_ = 0;     // the blocks whose bitmaps are made
};

// The bits set in `bits`, one step each: a line holds few Zs (and a count of bits
// by the processor's own instruction is not on every x86-64).
inline unsigned Ones(std::uint64_t bits) {
  unsigned n = 0;
  for (; bits != 0; bits &= bits - 1) ++n;
  return n;
}

inline bool TextScan::Line(const char* p, std::size_t most, ScannedLine& line) {
  const auto at = static_cast<std::size_t>(p - begin_);
  const std::size_t block = at / 64;
  const auto shift = static_cast<unsigned>(at % 64);
  if (block + 2 >= made_) MakeUpTo(block + 2);
  const BlockMasks* m = masks_.data() + block;
  // The bits of the 128 characters from p on, read from three blocks: those of the
  // first 64 and those of the next 64, without a branch on where the line ends.
  auto from = [shift](std::uint64_t first, std::uint64_t next) {
    return first >> shift | (next << 1) << (63 - shift);
  };
  const std::uint64_t control0 = from(m[0].control, m[1].control);
  const std::uint64_t control1 = from(m[1].control, m[2].control);
  if ((control0 | control1) == 0) return false;  // a line of 128 characters or more
  const unsigned length = control0 != 0
                              ? static_cast<unsigned>(__builtin_ctzll(control0))
                              : 64 + static_cast<unsigned>(__builtin_ctzll(control1));
  if (length > most) return false;
  // Most lines end within their first 64 characters, where the first words of the
  // bitmaps tell all: the second words are read only for the others (a branch the
  // processor foresees well, and less work for most lines).
  if (length < 64) {
    const std::uint64_t before = (std::uint64_t{1} << length) - 1;
    line.holdsEnd = (from(m[0].ends, m[1].ends) & before) != 0;
    line.zsBits[0] = from(m[0].zs, m[1].zs) & before;
    line.zsBits[1] = 0;
    line.zs = Ones(line.zsBits[0]);
  } else {
    const std::uint64_t before = (std::uint64_t{1} << (length - 64)) - 1;
    line.holdsEnd = (from(m[0].ends, m[1].ends) | (from(m[1].ends, m[2].ends) & before)) != 0;
    line.zsBits[0] = from(m[0].zs, m[1].zs);
    line.zsBits[1] = from(m[1].zs, m[2].zs) & before;
    line.zs = Ones(line.zsBits[0]) + Ones(line.zsBits[1]);
  }
  const auto left = static_cast<std::size_t>(end_ - p);
  line.stop = length < left ? p + length : end_;
  return true;
}

}  // namespace nubis
