#pragma once
// The program's one pseudo-random generator, shared by the wind and cloud decoders. A
// 32-bit linear congruential generator (seed := seed * 134775813 + 1) whose draw from
// 0..m-1 is the upper half of seed * m; seeded from the time of day.

#include <cstdint>

#include "dos/Clock.h"

namespace nubis {

class Random {
 public:
  void Seed(std::uint32_t seed) { seed_ = seed; }
  // The seed of the time of day: hour, minute, second and hundredths, one byte each.
  void SeedFromTime(const dos::TimeOfDay& t) {
    seed_ = (std::uint32_t{t.hour} << 24) | (std::uint32_t{t.minute} << 16) |
            (std::uint32_t{t.second} << 8) | std::uint32_t{t.hundredths};
  }
  // A whole number from 0 to m - 1; 0 when m is 1 or less.
  std::int32_t Draw(std::int32_t m) {
    seed_ = seed_ * 134775813u + 1u;
    if (m <= 1) return 0;
    return static_cast<std::int32_t>((std::uint64_t{seed_} * static_cast<std::uint32_t>(m)) >> 32);
  }
  std::uint32_t seed() const { return seed_; }

 private:
  std::uint32_t seed_ = 0;
};

}  // namespace nubis
