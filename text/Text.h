#pragma once
// Bounded texts. Every text field of the program has a declared maximum length, and
// storing a longer text keeps its first characters: that cut decides output bytes, so
// it lives in the type. Characters are single bytes (code page 437); nothing here
// assumes UTF-8.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace nubis {

// The longest text the program handles anywhere.
inline constexpr std::size_t kMaxText = 255;

// Byte-wise comparison as unsigned characters, a shorter text before its extensions.
inline std::strong_ordering CompareBytes(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca <=> cb;
  }
  return a.size() <=> b.size();
}

// The long copies of CopyChars, out of line: inlined, they make g++ 12 warn of a read
// past the end of every short buffer a text is made from, in a branch never taken for
// such a buffer.
void MoveChars(char* to, const char* from, std::size_t n);

// Copies n characters, the two ranges possibly overlapping. Texts are mostly a few
// characters long, and a call of memmove costs more than the copy itself; so up to 16
// characters are moved in at most four loads and stores, every load before its store.
inline void CopyChars(char* to, const char* from, std::size_t n) {
  if (n >= 8 && n <= 16) {
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4 && n < 8) {
    std::uint32_t head;
    std::uint32_t tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n > 0 && n < 4) {
    const char first = from[0];
    const char middle = from[n / 2];
    const char last = from[n - 1];
    to[0] = first;
    to[n / 2] = middle;
    to[n - 1] = last;
  } else if (n > 16) {
    MoveChars(to, from, n);
  }
}

// Equality of two texts, as string_view's, but for the short texts of the program (a
// station code, a group) without a call of memcmp: up to 16 characters are compared in
// at most two pairs of loads.
inline bool SameChars(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (n > 16) return a == b;
  const char* p = a.data();
  const char* q = b.data();
  if (n >= 8) {
    std::uint64_t p1, p2, q1, q2;
    std::memcpy(&p1, p, 8);
    std::memcpy(&q1, q, 8);
    std::memcpy(&p2, p + n - 8, 8);
    std::memcpy(&q2, q + n - 8, 8);
    return p1 == q1 && p2 == q2;
  }
  if (n >= 4) {
    std::uint32_t p1, p2, q1, q2;
    std::memcpy(&p1, p, 4);
    std::memcpy(&q1, q, 4);
    std::memcpy(&p2, p + n - 4, 4);
    std::memcpy(&q2, q + n - 4, 4);
    return p1 == q1 && p2 == q2;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != q[i]) return false;
  }
  return true;
}

template <std::size_t N>
class Text {
  static_assert(N >= 1 && N <= kMaxText, "texts hold 1 to 255 characters");

 public:
  static constexpr std::size_t kCapacity = N;

  Text() = default;
  // Copies take the characters in use only: a Str is 256 bytes, and the run copies texts
  // of a few dozen characters by the million.
  Text(const Text& other) { Assign(other.view()); }
  Text& operator=(const Text& other) {
    Assign(other.view());
    return *this;
  }
  Text(std::string_view s) { Assign(s); }  // NOLINT: implicit on purpose, like a string
  Text(const char* s) { Assign(std::string_view(s)); }
  Text(const std::string& s) { Assign(std::string_view(s)); }
  template <std::size_t M>
  Text(const Text<M>& other) {  // NOLINT: storing into a shorter field cuts
    Assign(other.view());
  }

  Text& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }
  Text& operator=(const char* s) { return *this = std::string_view(s); }
  Text& operator=(const std::string& s) { return *this = std::string_view(s); }
  template <std::size_t M>
  Text& operator=(const Text<M>& other) {
    Assign(other.view());
    return *this;
  }

  // length_ never exceeds N; saying so lets g++ see that copies stay inside data_.
  std::string_view view() const {
    return std::string_view(data_.data(), length_ < N ? length_ : N);
  }
  operator std::string_view() const { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  void clear() { length_ = 0; }

  // 0-based, as in C++; the program's own positions counted from 1 go through SubText.
  char operator[](std::size_t i) const { return data_[i]; }

  // Appends what still fits and drops the rest.
  Text& operator+=(std::string_view s) {
    const std::size_t room = N - length_;
    const std::size_t n = s.size() < room ? s.size() : room;
    CopyChars(data_.data() + length_, s.data(), n);
    length_ = static_cast<std::uint8_t>(length_ + n);
    return *this;
  }
  Text& operator+=(char c) {
    if (length_ < N) data_[length_++] = c;
    return *this;
  }

  friend std::ostream& operator<<(std::ostream& os, const Text& t) { return os << t.view(); }

 private:
  void Assign(std::string_view s) {
    const std::size_t n = s.size() < N ? s.size() : N;
    // A text may be given a part of itself ("t = SubText(t, 2, 3)").
    CopyChars(data_.data(), s.data(), n);
    length_ = static_cast<std::uint8_t>(n);
  }

  // Only the first length_ characters are ever read, so the rest is left as it is: a
  // text is made and thrown away for nearly every group of every report, and filling
  // 255 bytes with zeros each time was the largest single cost of a run.
  std::array<char, N> data_;
  std::uint8_t length_ = 0;
};

// Comparisons. A text against a text of any capacity, and a text against anything that
// is a string_view (a literal, a std::string): as templates on the capacity, the second
// argument converts without competing with the text-to-text form, so `field < "ABC"` and
// `code == otherField` (Text<4> against Text<12>) both resolve to exactly one operator.
template <std::size_t N, std::size_t M>
bool operator==(const Text<N>& a, const Text<M>& b) {
  return SameChars(a.view(), b.view());
}
template <std::size_t N>
bool operator==(const Text<N>& a, std::string_view b) {
  return SameChars(a.view(), b);
}
template <std::size_t N, std::size_t M>
std::strong_ordering operator<=>(const Text<N>& a, const Text<M>& b) {
  return CompareBytes(a.view(), b.view());
}
template <std::size_t N>
std::strong_ordering operator<=>(const Text<N>& a, std::string_view b) {
  return CompareBytes(a.view(), b);
}

// The general text of the utilities: at most 255 characters.
using Str = Text<kMaxText>;

// Concatenation keeps the first 255 characters, like every text of the program.
template <std::size_t N>
Str operator+(const Text<N>& a, std::string_view b) {
  Str r(a);
  r += b;
  return r;
}
template <std::size_t N>
Str operator+(const Text<N>& a, const char* b) {
  return a + std::string_view(b);
}
template <std::size_t N>
Str operator+(const Text<N>& a, char b) {
  return a + std::string_view(&b, 1);
}
template <std::size_t N, std::size_t M>
Str operator+(const Text<N>& a, const Text<M>& b) {
  return a + b.view();
}
template <std::size_t N>
Str operator+(std::string_view a, const Text<N>& b) {
  Str r(a);
  r += b.view();
  return r;
}
template <std::size_t N>
Str operator+(const char* a, const Text<N>& b) {
  return std::string_view(a) + b;
}

}  // namespace nubis
