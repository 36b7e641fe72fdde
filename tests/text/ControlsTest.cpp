#include <gtest/gtest.h>

#include <string>

#include "text/Controls.h"

namespace nubis {
namespace {

std::string Show(const std::string& text) { return testing::PrintToString(text); }

// No byte a terminal obeys as a command: no C0 control, no DEL, no UTF-8 C1 control.
bool HoldsNoTerminalControl(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return false;
    if (c == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return false;
    }
  }
  return true;
}

TEST(VisibleTextTest, EscapesTerminalCommandsAndKeepsEveryCharacter) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"EGLL LONDON", "EGLL LONDON"},
      {"", ""},
      {"\x1B[2J", "\\x1B[2J"},                                     // clear screen
      {"A\x1B]0;owned\x07Z", "A\\x1B]0;owned\\x07Z"},              // window title
      {"\x1B]52;c;ZWNobyBoaQ==\x1B\\", "\\x1B]52;c;ZWNobyBoaQ==\\x1B\\"},  // clipboard
      {std::string("N\0L", 3), "N\\x00L"},
      {"\t\n\r\x7F", "\\x09\\x0A\\x0D\\x7F"},
      {"\x1F\x20\x7E", "\\x1F ~"},
      // UTF-8 C1 controls: CSI, NEL, the first and the last.
      {"\xC2\x9B" "2J", "\\u009B2J"},
      {"x\xC2\x85y", "x\\u0085y"},
      {"\xC2\x80\xC2\x9F", "\\u0080\\u009F"},
      // Not controls: UTF-8 letters and the no-break space, code page 437's upper half
      // (9Bh alone is its cent sign, 85h its a grave), a C2h with nothing after it.
      {"Z\xC3\xBCrich \xC2\xA0", "Z\xC3\xBCrich \xC2\xA0"},
      {"\x9B\x85\x80\x9F\xC9\xCD\xBB", "\x9B\x85\x80\x9F\xC9\xCD\xBB"},
      {"END\xC2", "END\xC2"},
      {"\xC2\xC2\x9B", "\xC2\\u009B"},
  };
  for (const Case& c : cases) {
    const std::string shown = VisibleText(c.text);
    EXPECT_EQ(shown, c.expected) << "for " << Show(c.text);
    EXPECT_TRUE(HoldsNoTerminalControl(shown)) << "for " << Show(c.text);
  }
}

TEST(VisibleTextTest, NoByteOrPairComesOutAsATerminalControl) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const std::string text{static_cast<char>(a), static_cast<char>(b)};
      const std::string shown = VisibleText(text);
      ASSERT_TRUE(HoldsNoTerminalControl(shown)) << "for " << Show(text) << ": " << Show(shown);
      // A text without controls is shown as it is.
      if (HoldsNoTerminalControl(text)) {
        ASSERT_EQ(shown, text) << "for " << Show(text);
      }
    }
  }
}

TEST(BlankControlsTest, ReplacesC0AndDelByBlanksAndCountsThem) {
  struct Case {
    std::string text;
    std::string expected;
    std::size_t count;
  };
  const Case cases[] = {
      {"EGLL 231250Z 27015KT", "EGLL 231250Z 27015KT", 0},
      {"", "", 0},
      {"\x1B[2J", " [2J", 1},
      {"EGLL\t231250Z\x07\x7F", "EGLL 231250Z  ", 3},
      {std::string("A\0B\r", 4), "A B ", 2},
      // Code page 437's upper half holds letters and lines, and stays.
      {"Z\x81RICH \xC9\xCD\xBB \x9B", "Z\x81RICH \xC9\xCD\xBB \x9B", 0},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(BlankControls(text), c.count) << "for " << Show(c.text);
    EXPECT_EQ(text, c.expected) << "for " << Show(c.text);
    EXPECT_FALSE(HasControlBytes(text)) << "for " << Show(c.text);
    EXPECT_EQ(HasControlBytes(c.text), c.count != 0) << "for " << Show(c.text);
  }
}

}  // namespace
}  // namespace nubis
