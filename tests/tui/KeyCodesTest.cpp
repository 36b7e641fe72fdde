/*
 * Checks how 16-bit key codes are built and taken apart: the scan code sits in the high byte and
 * the typed character, if there is one, in the low byte. Tables of expected codes pin down the
 * plain, Alt and Ctrl forms, and the typed and Alt forms are also turned back into their
 * characters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tui/KeyCodes.h"

namespace nubis::tui {
namespace {

// Four digits keep the two halves apart in a failure message: 1E61 reads as scan code 1E,
// character 61.
std::string Hex(unsigned code) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", code);
  return text;
}

TEST(KeyCodesTest, TypedCharactersCarryTheirKeysScanCode) {
  struct Case {
    std::uint8_t ch;
    std::uint16_t code;
  };
  // Shifted pairs share a scan code, as 'a' 0x1E61 and 'A' 0x1E41 do. Characters above ASCII get
  // scan code 0 but must still convert back.
  const Case cases[] = {
      {'a', 0x1E61}, {'A', 0x1E41}, {'x', 0x2D78}, {'q', 0x1071},  {'m', 0x326D},  {'1', 0x0231},
      {'!', 0x0221}, {'9', 0x0A39}, {'(', 0x0A28}, {'0', 0x0B30},  {')', 0x0B29},  {'-', 0x0C2D},
      {'_', 0x0C5F}, {'=', 0x0D3D}, {'+', 0x0D2B}, {'[', 0x1A5B},  {'}', 0x1B7D},  {';', 0x273B},
      {'"', 0x2822}, {'`', 0x2960}, {'~', 0x297E}, {'\\', 0x2B5C}, {'|', 0x2B7C},  {',', 0x332C},
      {'>', 0x343E}, {'/', 0x352F}, {'?', 0x353F}, {' ', 0x3920},  {0x94, 0x0094}, {0xC9, 0x00C9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(c.code), Hex(KeyOfChar(c.ch))) << "character " << c.ch;
    EXPECT_EQ(c.ch, CharOfKey(KeyOfChar(c.ch)));
  }
}

TEST(KeyCodesTest, EveryPrintableCharacterHasAKey) {
  for (int ch = 0x20; ch < 0x7F; ++ch) {
    EXPECT_NE(0, ScanCodeOf(KeyOfChar(static_cast<std::uint8_t>(ch)))) << "character " << ch;
  }
}

TEST(KeyCodesTest, AltKeys) {
  struct Case {
    char ch;
    std::uint16_t code;
  };
  // The named constants and the scan code rows are written down separately; each
  // checks the other.
  const Case cases[] = {
      {'a', kKeyAltA}, {'b', kKeyAltB},    {'c', kKeyAltC}, {'d', kKeyAltD}, {'e', kKeyAltE},
      {'f', kKeyAltF}, {'g', kKeyAltG},    {'h', kKeyAltH}, {'i', kKeyAltI}, {'j', kKeyAltJ},
      {'k', kKeyAltK}, {'l', kKeyAltL},    {'m', kKeyAltM}, {'n', kKeyAltN}, {'o', kKeyAltO},
      {'p', kKeyAltP}, {'q', kKeyAltQ},    {'r', kKeyAltR}, {'s', kKeyAltS}, {'t', kKeyAltT},
      {'u', kKeyAltU}, {'v', kKeyAltV},    {'w', kKeyAltW}, {'x', 0x2D00},   {'X', 0x2D00},
      {'n', 0x3100},   {'F', 0x2100},      {'y', kKeyAltY}, {'z', kKeyAltZ}, {'1', 0x7800},
      {'9', 0x8000},   {'0', 0x8100},      {'-', 0x8200},   {'=', 0x8300},   {';', kKeyNone},
      {' ', kKeyNone}, {'\x1B', kKeyNone},
  };
  // Letter case makes no difference: 'x' and 'X' both give 0x2D00. Characters without an Alt code
  // give kKeyNone.
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(c.code), Hex(AltKeyOf(c.ch))) << "Alt-" << c.ch;
  }
}

TEST(KeyCodesTest, AltKeyCharFindsTheHotLetterBack) {
  for (char ch = 'a'; ch <= 'z'; ++ch) {
    // The letter comes back in upper case, whichever case went in.
    EXPECT_EQ(ch - 'a' + 'A', AltKeyChar(AltKeyOf(ch))) << ch;
  }
  // '0' follows '9' in the codes (0x8100 after 0x8000), not before '1'.
  for (char ch = '0'; ch <= '9'; ++ch) EXPECT_EQ(ch, AltKeyChar(AltKeyOf(ch))) << ch;
  // A typed letter, a function key and Enter are no Alt keys.
  for (const std::uint16_t code : {KeyOfChar('x'), kKeyF3, kKeyEnter, kKeyAltBackspace}) {
    // A typed 'x' is 0x2D78 and Alt-X is 0x2D00, so the scan code alone cannot tell them apart.
    EXPECT_EQ(0, AltKeyChar(code)) << Hex(code);
  }
}

TEST(KeyCodesTest, CtrlKeys) {
  struct Case {
    char letter;
    std::uint16_t code;
  };
  // The low byte is the letter's place in the alphabet: 'x' is the 24th, hence 0x18 under scan
  // code 2D.
  const Case cases[] = {{'a', 0x1E01}, {'C', 0x2E03},   {'h', 0x2308},  {'x', 0x2D18},
                        {'z', 0x2C1A}, {'1', kKeyNone}, {'[', kKeyNone}};
  for (const Case& c : cases) EXPECT_EQ(Hex(c.code), Hex(CtrlKeyOf(c.letter))) << c.letter;
}

}  // namespace
}  // namespace nubis::tui
