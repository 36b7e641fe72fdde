#include "run/StationVerdicts.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "decode/StationDirectory.h"

namespace nubis {

namespace {

bool FourCapitals(std::string_view code) {
  return code.size() == 4 &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

StationVerdicts::StationVerdicts(const StationDirectory& stations, Layout layout)
    : slotOfNumber_(stations.stationCount() + 1u, kNoSlot) {
  // A code listed twice is the first station of it, as the directory finds it; a code
  // that is not four capitals is none a report's station group can be read as.
  std::vector<std::uint32_t> entries;
  for (std::uint16_t n = 1; n <= stations.stationCount(); ++n) {
    const std::string_view code = stations.station(n).icaoCode.view();
    if (!FourCapitals(code)) continue;
    const std::uint32_t packed = PackStationCode(code.data());
    if (stations.NumberOfPacked(packed) == n) {
      entries.push_back(KeyOf(packed) | (std::uint32_t{n} << kKeyBits));
    }
  }
  // At most half the slots full, and a group for every four slots; a few multipliers
  // are tried at each size (almost always the first does).
  int slotBits = 4;
  while ((std::size_t{1} << slotBits) < 2 * entries.size()) ++slotBits;
  std::uint32_t multiplier = 0x9E3779B9u;
  for (; layout == Layout::kSmallest && slotBits <= 16; ++slotBits) {
    for (int attempt = 0; attempt < 16; ++attempt) {
      if (Make(entries, slotBits, slotBits - 2, multiplier)) return;
      multiplier = multiplier * 0x2C9277B5u + 0xAC564B05u;
      multiplier |= 1u;
    }
  }
  // The keys themselves as the slots (in two groups, by their top bit): never without a
  // way.
  Make(entries, kKeyBits, 1, std::uint32_t{1} << (32 - kKeyBits));
}

bool StationVerdicts::Make(std::vector<std::uint32_t>& entries, int slotBits, int groupBits,
                           std::uint32_t multiplier) {
  multiplier_ = multiplier;
  groupShift_ = 32 - groupBits;
  slotShift_ = 32 - groupBits - slotBits;
  slotMask_ = (std::uint32_t{1} << slotBits) - 1;
  const std::size_t slotCount = std::size_t{1} << slotBits;
  const std::size_t groupCount = std::size_t{1} << groupBits;
  slots_.reset(new std::atomic<std::uint32_t>[slotCount]);
  for (std::size_t slot = 0; slot < slotCount; ++slot) {
    slots_[slot].store(kOutside << kKeyBits, std::memory_order_relaxed);
  }
  shifts_.assign(groupCount, 0);
  std::fill(slotOfNumber_.begin(), slotOfNumber_.end(), kNoSlot);

  // The entries by group, the largest groups placed first (the sizes counted in the
  // shifts, which are set only once a group is placed).
  const auto groupOf = [this](std::uint32_t e) { return ((e & kKeyMask) * multiplier_) >> groupShift_; };
  const auto firstSlotOf = [this](std::uint32_t e) {
    return (((e & kKeyMask) * multiplier_) >> slotShift_) & slotMask_;
  };
  for (const std::uint32_t e : entries) ++shifts_[groupOf(e)];
  std::sort(entries.begin(), entries.end(), [&](std::uint32_t a, std::uint32_t b) {
    const std::uint32_t ga = groupOf(a);
    const std::uint32_t gb = groupOf(b);
    if (shifts_[ga] != shifts_[gb]) return shifts_[ga] > shifts_[gb];
    return ga != gb ? ga < gb : a < b;
  });
  std::fill(shifts_.begin(), shifts_.end(), std::uint16_t{0});
  std::vector<bool> taken(slotCount, false);
  for (std::size_t from = 0; from < entries.size();) {
    const std::uint32_t group = groupOf(entries[from]);
    std::size_t to = from;
    while (to < entries.size() && groupOf(entries[to]) == group) ++to;
    // Two of the group in one slot: no shift parts them.
    for (std::size_t i = from; i < to; ++i) {
      for (std::size_t j = from; j < i; ++j) {
        if (firstSlotOf(entries[j]) == firstSlotOf(entries[i])) return false;
      }
    }
    // A group of k codes, the slots at most half full, finds its shift in about 2^k
    // tries; one without a shift below 2^16 has another multiplier tried.
    const auto shifts = static_cast<std::uint32_t>(std::min<std::size_t>(slotCount, 0x10000));
    std::uint32_t shift = 0;
    const auto fits = [&] {
      for (std::size_t i = from; i < to; ++i) {
        if (taken[firstSlotOf(entries[i]) ^ shift]) return false;
      }
      return true;
    };
    while (shift < shifts && !fits()) ++shift;
    if (shift == shifts) return false;
    shifts_[group] = static_cast<std::uint16_t>(shift);
    for (std::size_t i = from; i < to; ++i) {
      const std::uint32_t slot = firstSlotOf(entries[i]) ^ shift;
      taken[slot] = true;
      slots_[slot].store(entries[i], std::memory_order_relaxed);
      slotOfNumber_[entries[i] >> kKeyBits] = slot;
    }
    from = to;
  }
  return true;
}

}  // namespace nubis
