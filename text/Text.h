#pragma once
// Bounded texts. Every text field of the program has a declared maximum length, and
// storing a longer text keeps its first characters: that cut decides output bytes, so
// it lives in the type. Characters are single bytes (code page 437); nothing here
// assumes UTF-8.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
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

template <std::size_t N>
class Text {
  static_assert(N >= 1 && N <= kMaxText, "texts hold 1 to 255 characters");

 public:
  static constexpr std::size_t kCapacity = N;

  Text() = default;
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

  std::string_view view() const { return std::string_view(data_.data(), length_); }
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
    for (std::size_t i = 0; i < n; ++i) data_[length_ + i] = s[i];
    length_ = static_cast<std::uint8_t>(length_ + n);
    return *this;
  }
  Text& operator+=(char c) { return *this += std::string_view(&c, 1); }

  friend std::ostream& operator<<(std::ostream& os, const Text& t) { return os << t.view(); }

 private:
  void Assign(std::string_view s) {
    const std::size_t n = s.size() < N ? s.size() : N;
    for (std::size_t i = 0; i < n; ++i) data_[i] = s[i];
    length_ = static_cast<std::uint8_t>(n);
  }

  std::array<char, N> data_{};
  std::uint8_t length_ = 0;
};

// Comparisons. A text against a text of any capacity, and a text against anything that
// is a string_view (a literal, a std::string): as templates on the capacity, the second
// argument converts without competing with the text-to-text form, so `field < "ABC"` and
// `code == otherField` (Text<4> against Text<12>) both resolve to exactly one operator.
template <std::size_t N, std::size_t M>
bool operator==(const Text<N>& a, const Text<M>& b) {
  return a.view() == b.view();
}
template <std::size_t N>
bool operator==(const Text<N>& a, std::string_view b) {
  return a.view() == b;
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
