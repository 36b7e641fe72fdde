#pragma once
// Terminals send Alt-X as ESC followed by 'x'. This joins the two back into the BIOS
// Alt key (2D00h) when the letter follows within a short delay, and lets an ESC that
// nothing follows become the Esc key once the delay is over. It only sees keys and
// their times, never the terminal, so its behaviour is a table of cases.

#include <cstdint>
#include <optional>
#include <vector>

#include "tui/Event.h"

namespace nubis::tui {

class EscapeJoiner {
 public:
  // Long enough that ESC and the letter of one Alt key, written together by the
  // terminal, always meet; short enough that a lone Esc still feels immediate.
  static constexpr int kDefaultDelayMs = 100;

  explicit EscapeJoiner(int delayMs = kDefaultDelayMs) : delayMs_(delayMs) {}

  // A key as the terminal delivered it at `timeMs`; answers the keys now complete, in
  // order (none while an ESC waits for what follows).
  std::vector<KeyEvent> Feed(KeyEvent key, std::int64_t timeMs);

  // The time is `nowMs` and no key came: an ESC whose delay is over is the Esc key.
  std::optional<KeyEvent> Expire(std::int64_t nowMs);

  // Something other than a key arrived (a mouse report, a resize): a waiting ESC is the
  // Esc key, before that event.
  std::optional<KeyEvent> Flush();

  // While an ESC waits: the time at which Expire completes it.
  std::optional<std::int64_t> Deadline() const;

 private:
  int delayMs_;
  std::optional<std::int64_t> escTime_;
};

}  // namespace nubis::tui
