#include "tui/EscapeJoiner.h"

namespace nubis::tui {

namespace {

// The Alt key that ESC followed by `key` stands for, or kKeyNone.
std::uint16_t AltOf(KeyEvent key) {
  if (key.code == kKeyBackspace) return kKeyAltBackspace;
  const std::uint8_t ch = key.CharCode();
  if (ch < 0x20 || ch >= 0x7F) return kKeyNone;
  return AltKeyOf(static_cast<char>(ch));
}

}  // namespace

std::vector<KeyEvent> EscapeJoiner::Feed(KeyEvent key, std::int64_t timeMs) {
  std::vector<KeyEvent> done;
  if (escTime_ && timeMs - *escTime_ >= delayMs_) {
    done.push_back({kKeyEsc, 0});
    escTime_.reset();
  }
  if (escTime_) {
    escTime_.reset();
    if (key.code == kKeyEsc) {
      // ESC ESC: the first is a key of its own; the second may still start an Alt key.
      done.push_back({kKeyEsc, 0});
      escTime_ = timeMs;
      return done;
    }
    if (const std::uint16_t alt = AltOf(key); alt != kKeyNone) {
      done.push_back({alt, static_cast<std::uint8_t>(key.modifiers | kModAlt)});
      return done;
    }
    done.push_back({kKeyEsc, 0});
    done.push_back(key);
    return done;
  }
  if (key.code == kKeyEsc) {
    escTime_ = timeMs;
    return done;
  }
  done.push_back(key);
  return done;
}

std::optional<KeyEvent> EscapeJoiner::Expire(std::int64_t nowMs) {
  if (!escTime_ || nowMs - *escTime_ < delayMs_) return std::nullopt;
  return Flush();
}

std::optional<KeyEvent> EscapeJoiner::Flush() {
  if (!escTime_) return std::nullopt;
  escTime_.reset();
  return KeyEvent{kKeyEsc, 0};
}

std::optional<std::int64_t> EscapeJoiner::Deadline() const {
  if (!escTime_) return std::nullopt;
  return *escTime_ + delayMs_;
}

}  // namespace nubis::tui
