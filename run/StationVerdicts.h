#pragma once
// What the report filter knows of each station this run, found from the four capitals of
// a report's station group with no search: a table of slots made once per run, when the
// filter is made, from the codes of the directory.
//
// A code of four capital letters becomes a number of 20 bits (five for each letter, 1-26).
// The number picks one of a few hundred groups of codes and, with the group's shift, one
// slot of the table; the shifts are chosen when the table is made so that no two codes of
// the directory share a slot (a hash without collisions). A slot holds its code and what
// the filter does with a report of it: so a report's station costs two loads and no
// branch on the kind of station, whether its code is in the directory or not.
//
// The filter's helper threads share one table, which the run's thread tells of each
// station it writes: a slot is read and set whole (relaxed: a helper that reads a
// verdict too early only leaves a report it could have counted).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace nubis {

class StationDirectory;

class StationVerdicts {
 public:
  // What Find says: a station number (1-2000) the run may keep, or one of these.
  static constexpr std::uint32_t kOutside = 0xFFF;  // outside the area, or no station
  static constexpr std::uint32_t kWritten = 0xFFE;  // written already

  // How the slots are laid out: the smallest table that parts the directory's codes (a
  // few KiB), or one slot for every code of four capitals (4 MiB), which parts any codes
  // and is what is made should no smaller table be found (none has been seen; the tests
  // make it directly).
  enum class Layout { kSmallest, kEveryCode };

  // Every station the directory can name by four capitals, each one a station that the
  // run may keep.
  explicit StationVerdicts(const StationDirectory& stations, Layout layout = Layout::kSmallest);

  // The verdict for the packed four characters `code` (PackStationCode), which must be
  // capital letters: the number StationDirectory::NumberOfPacked gives for it when the
  // run may keep that station; kWritten or kOutside when SetWritten or SetOutside was
  // said of it; kOutside for a code not in the directory.
  std::uint32_t Find(std::uint32_t code) const {
    const std::uint32_t key = KeyOf(code);
    const std::uint32_t slot = slots_[SlotOf(key)].load(std::memory_order_relaxed);
    // 1 when the slot holds another code (or none), by arithmetic: a compare here would
    // become a branch that goes either way from report to report.
    const std::uint32_t other = (((slot ^ key) & kKeyMask) + kKeyMask) >> kKeyBits;
    return (slot >> kKeyBits) | ((0u - other) & kOutside);
  }

  // What the run said of station n (a number Find gave): for the rest of the run.
  void SetWritten(std::uint16_t n) { Set(n, kWritten); }
  void SetOutside(std::uint16_t n) { Set(n, kOutside); }
  // Station n may be kept again (the table as made).
  void SetAsk(std::uint16_t n) { Set(n, n); }

 private:
  static constexpr int kKeyBits = 20;
  static constexpr std::uint32_t kKeyMask = (std::uint32_t{1} << kKeyBits) - 1;
  static constexpr std::uint32_t kNoSlot = 0xFFFFFFFF;

  // The five low bits of each letter side by side; no capital gives 0, a free slot's key.
  static std::uint32_t KeyOf(std::uint32_t code) {
    return (code & 0x1Fu) | ((code >> 3) & 0x3E0u) | ((code >> 6) & 0x7C00u) |
           ((code >> 9) & 0xF8000u);
  }
  // The group: the top bits of the product; the slot: the bits below them, shifted.
  std::uint32_t SlotOf(std::uint32_t key) const {
    const std::uint32_t h = key * multiplier_;
    return ((h >> slotShift_) ^ shifts_[h >> groupShift_]) & slotMask_;
  }
  // Each code to be found: its key, and its station number above the key's 20 bits.
  bool Make(std::vector<std::uint32_t>& entries, int slotBits, int groupBits,
            std::uint32_t multiplier);
  void Set(std::uint16_t n, std::uint32_t verdict) {
    if (n < slotOfNumber_.size() && slotOfNumber_[n] != kNoSlot) {
      std::atomic<std::uint32_t>& slot = slots_[slotOfNumber_[n]];
      slot.store((slot.load(std::memory_order_relaxed) & kKeyMask) | (verdict << kKeyBits),
                 std::memory_order_relaxed);
    }
  }

  std::uint32_t multiplier_ = 0;
  int groupShift_ = 31;
  int slotShift_ = 0;
  std::uint32_t slotMask_ = 0;
  // key | verdict << 20; a free one: 0 | kOutside
  std::unique_ptr<std::atomic<std::uint32_t>[]> slots_;
  std::vector<std::uint16_t> shifts_;      // by group
  std::vector<std::uint32_t> slotOfNumber_;  // by station number, kNoSlot for none
};

}  // namespace nubis
