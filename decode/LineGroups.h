#pragma once
// The groups of a written report's line, found at once.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/TextUtil.h"

namespace nubis {

// The groups of a whole line as Words finds them (runs of characters other than the
// blank; the count one more for a line ending in blanks; the whole line for a group
// that is not there), found at once for a written report, whose every group is read:
// the line's characters other than blanks are marked eight at a time in a bitmap, and
// each group is a run of marks.
class LineGroups {
 public:
  explicit LineGroups(std::string_view text) : text_(text) {
    if (text.size() <= kMapped) {
      Map();
    } else {
      Walk();
    }
  }

  int Count() const {
    return count_ + (count_ > 0 && text_.back() == ' ' ? 1 : 0);
  }
  bool Has(int n) const { return n <= count_; }
  std::string_view At(int n) const {
    if (n < 1 || n > count_) return text_;
    if (n > kKept) return Words(text_).At(n);
    const auto k = static_cast<std::size_t>(n - 1);
    return std::string_view(text_.data() + begins_[k], ends_[k] - begins_[k]);
  }

 private:
  static constexpr std::size_t kMapped = 256;  // characters; at most 128 groups
  static constexpr int kKept = 128;
  static constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  static constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  static constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
  static constexpr std::uint64_t kGather = 0x0102040810204080ull;

  // One bit for each of eight characters: set for a character other than the blank.
  static std::uint64_t Marks(std::uint64_t chars) {
    const std::uint64_t x = chars ^ kBlanks;  // a blank becomes a zero byte
    const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x) & kHigh;
    return (((~zero & kHigh) >> 7) * kGather) >> 56;
  }

  void Keep(std::size_t begin, std::size_t end) {
    if (count_ < kKept) {
      begins_[count_] = begin;
      ends_[count_] = end;
    }
    ++count_;
  }

  void Map() {
    // A bit for every character and one more word of none, so that a run always ends.
    std::uint64_t map[kMapped / 64 + 1] = {};
    const std::size_t size = text_.size();
    // Whole steps of eight characters, then the rest of the line.
    // Each word of the map is put together in a register: an update of the map in
    // memory for every step would make each step wait for the one before.
    const std::size_t whole = size / 8 * 8;
    for (std::size_t word = 0; word * 64 < whole; ++word) {
      const std::size_t end = whole < (word + 1) * 64 ? whole : (word + 1) * 64;
      std::uint64_t marks = 0;
      for (std::size_t at = word * 64; at < end; at += 8) {
        std::uint64_t chars;
        std::memcpy(&chars, text_.data() + at, 8);
        marks |= Marks(chars) << (at % 64);
      }
      map[word] = marks;
    }
    if (whole < size) {
      const std::size_t n = size - whole;
      std::uint64_t chars = 0;
      for (std::size_t i = 0; i < n; ++i) {
        chars |= std::uint64_t{static_cast<unsigned char>(text_[whole + i])} << (8 * i);
      }
      const std::uint64_t marks = Marks(chars) & ((std::uint64_t{1} << n) - 1);
      map[whole / 64] |= marks << (whole % 64);
    }
    // A group begins at a mark after a character without one (or at the line's start)
    // and ends at the first character without a mark after it; the starts and the ends
    // alternate, and the word of no marks ends the last group. A line of the map's
    // length holds at most kKept groups.
    std::uint64_t carry = 0;  // the mark of the character before the word
    std::size_t ends = 0;
    // The word holding the character after the line's end is the last to look at.
    for (std::size_t word = 0; word <= size / 64; ++word) {
      const std::uint64_t marks = map[word];
      const std::uint64_t before = (marks << 1) | carry;
      std::uint64_t starts = marks & ~before;
      std::uint64_t stops = ~marks & before;
      carry = marks >> 63;
      const std::size_t base = word * 64;
      while (starts != 0) {
        begins_[count_++] = base + static_cast<std::size_t>(std::countr_zero(starts));
        starts &= starts - 1;
      }
      while (stops != 0) {
        ends_[ends++] = base + static_cast<std::size_t>(std::countr_zero(stops));
        stops &= stops - 1;
      }
    }
  }

  // A line too long for the map, the plain way.
  void Walk() {
    std::size_t i = 0;
    const std::size_t size = text_.size();
    while (true) {
      while (i < size && text_[i] == ' ') ++i;
      if (i == size) return;
      std::size_t end = i;
      while (end < size && text_[end] != ' ') ++end;
      Keep(i, end);
      i = end;
    }
  }

  std::string_view text_;
  int count_ = 0;
  // Only the first count_ entries (at most kKept) are ever read.
  std::size_t begins_[kKept];
  std::size_t ends_[kKept];
};

}  // namespace nubis
