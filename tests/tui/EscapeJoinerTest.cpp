/*
 * Drives an EscapeJoiner with made-up times instead of a clock, to check when ESC and the next key
 * become one Alt key and when they stay two. Each table case is a list of steps, replayed on a
 * joiner with a delay of 100 ms; the keys it completes are gathered in order and compared as one
 * line of text. A separate test follows the deadline that tells a caller how long an ESC may still
 * wait.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tui/EscapeJoiner.h"

namespace nubis::tui {
namespace {

// One call on the joiner. A flush takes no time, so its timeMs is ignored.
struct Step {
  enum Kind { kFeed, kExpire, kFlush } kind;
  std::int64_t timeMs;
  std::uint16_t code = kKeyNone;  // kFeed
};

Step Feed(std::int64_t t, std::uint16_t code) {
  return {Step::kFeed, t, code};
}
Step Expire(std::int64_t t) {
  return {Step::kExpire, t};
}
Step Flush() {
  return {Step::kFlush, 0};
}

// Writes each key as four hex digits, with +alt where the Alt bit is set, parted by blanks. Other
// modifier bits do not show in the text.
std::string Show(const std::vector<KeyEvent>& keys) {
  std::string text;
  for (const KeyEvent& key : keys) {
    char one[24];
    std::snprintf(one, sizeof one, "%s%04X%s", text.empty() ? "" : " ", key.code,
                  (key.modifiers & kModAlt) ? "+alt" : "");
    text += one;
  }
  return text;
}

const std::uint16_t kX = KeyOfChar('x');
const std::uint16_t kQ = KeyOfChar('q');

// A joined key keeps the scan code and loses the character: x is 2D78, Alt-X is 2D00. Digits have
// codes of their own, so Alt-1 is 7800.
TEST(EscapeJoinerTest, Sequences) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    const char* keys;  // every key completed, in order
  };
  // The delay is exclusive: a key at 99 ms joins, one at 100 comes too late. A second ESC
  // completes the first and starts waiting itself, which is why ESC ESC x gives Esc and then
  // Alt-X. Keys that do not join push the waiting ESC out ahead of them, so the order typed is
  // kept.
  const Case cases[] = {
      {"ESC x within the delay is Alt-X", {Feed(0, kKeyEsc), Feed(5, kX)}, "2D00+alt"},
      {"ESC X too", {Feed(0, kKeyEsc), Feed(5, KeyOfChar('X'))}, "2D00+alt"},
      {"ESC n is Alt-N", {Feed(0, kKeyEsc), Feed(1, KeyOfChar('n'))}, "3100+alt"},
      {"ESC 1 is Alt-1", {Feed(0, kKeyEsc), Feed(1, KeyOfChar('1'))}, "7800+alt"},
      {"ESC Backspace is Alt-Backspace", {Feed(0, kKeyEsc), Feed(1, kKeyBackspace)}, "0E00+alt"},
      {"just inside the delay", {Feed(0, kKeyEsc), Feed(99, kX)}, "2D00+alt"},
      {"at the delay it is too late", {Feed(0, kKeyEsc), Feed(100, kX)}, "011B 2D78"},
      {"a lone ESC waits out the delay",
       {Feed(0, kKeyEsc), Expire(50), Expire(99), Expire(100)},
       "011B"},
      {"ESC, a wait, then q is Esc and q",
       {Feed(0, kKeyEsc), Expire(150), Feed(300, kQ)},
       "011B 1071"},
      {"ESC, then q late without an expiry between",
       {Feed(0, kKeyEsc), Feed(300, kQ)},
       "011B 1071"},
      {"ESC ESC is two Esc keys", {Feed(0, kKeyEsc), Feed(5, kKeyEsc), Expire(200)}, "011B 011B"},
      {"ESC ESC x is Esc and Alt-X",
       {Feed(0, kKeyEsc), Feed(5, kKeyEsc), Feed(10, kX)},
       "011B 2D00+alt"},
      {"ESC then an arrow stays apart", {Feed(0, kKeyEsc), Feed(5, kKeyUp)}, "011B 4800"},
      {"ESC then Enter stays apart", {Feed(0, kKeyEsc), Feed(5, kKeyEnter)}, "011B 1C0D"},
      {"ESC then Ctrl-A stays apart", {Feed(0, kKeyEsc), Feed(5, 0x1E01)}, "011B 1E01"},
      {"ESC then o-umlaut stays apart", {Feed(0, kKeyEsc), Feed(5, KeyOfChar(0x94))}, "011B 0094"},
      {"keys without ESC pass at once", {Feed(0, kX), Feed(0, kKeyF3), Expire(500)}, "2D78 3D00"},
      {"a mouse report completes a waiting ESC",
       {Feed(0, kKeyEsc), Flush(), Feed(5, kX)},
       "011B 2D78"},
      {"flush without ESC gives nothing", {Flush(), Feed(5, kX)}, "2D78"},
      {"Alt keys one after another",
       {Feed(0, kKeyEsc), Feed(1, kX), Feed(2, kKeyEsc), Feed(3, kQ)},
       "2D00+alt 1000+alt"},
  };
  for (const Case& c : cases) {
    // A joiner for each case, so that an ESC left waiting cannot leak into the next one.
    EscapeJoiner joiner(100);
    std::vector<KeyEvent> keys;
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case Step::kFeed:
          // Feed gives no key when an ESC starts to wait, and two when a late or unjoinable key
          // releases it, such as 011B 2D78.
          for (const KeyEvent& key : joiner.Feed({step.code, 0}, step.timeMs)) keys.push_back(key);
          break;
        case Step::kExpire:
          // Before the deadline there is nothing to give: the lone ESC fed at 0 stays silent at 50
          // and 99 and comes out at 100.
          if (const auto key = joiner.Expire(step.timeMs)) keys.push_back(*key);
          break;
        case Step::kFlush:
          if (const auto key = joiner.Flush()) keys.push_back(*key);
          break;
      }
    }
    EXPECT_EQ(c.keys, Show(keys)) << c.what;
  }
}

// The deadline is the time of the waiting ESC plus the delay, 40 + 100 = 140. The second ESC at 60
// moves it to 160, and the x at 70 joins that ESC, so nothing waits any more.
TEST(EscapeJoinerTest, DeadlineOnlyWhileAnEscWaits) {
  EscapeJoiner joiner(100);
  EXPECT_EQ(std::nullopt, joiner.Deadline());
  joiner.Feed({kKeyEsc, 0}, 40);
  EXPECT_EQ(std::optional<std::int64_t>(140), joiner.Deadline());
  joiner.Feed({kKeyEsc, 0}, 60);
  EXPECT_EQ(std::optional<std::int64_t>(160), joiner.Deadline()) << "the second ESC waits anew";
  joiner.Feed({kX, 0}, 70);
  EXPECT_EQ(std::nullopt, joiner.Deadline());
}

}  // namespace
}  // namespace nubis::tui
