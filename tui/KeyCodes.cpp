/*
 * Turns characters into key codes and Alt codes back into characters. A letter's scan code is
 * worked out from its place in the three keyboard rows, and AltKeyChar uses the same rows for the
 * way back, so both directions agree. The functions keep no state and can be called in any order.
 */
#include "tui/KeyCodes.h"

#include <array>
#include <string_view>

namespace nubis::tui {

namespace {

// The letters in the order of their scan codes: Q is 10h, A 1Eh, Z 2Ch.
constexpr std::string_view kTopRow = "QWERTYUIOP";    // 10h-19h
constexpr std::string_view kMiddleRow = "ASDFGHJKL";  // 1Eh-26h
constexpr std::string_view kBottomRow = "ZXCVBNM";    // 2Ch-32h

// Expects upper case: D is the third letter of its row, so it gets 1Eh + 2 = 20h. 0 means no
// letter.
std::uint8_t LetterScanCode(char upper) {
  if (auto i = kTopRow.find(upper); i != std::string_view::npos) return 0x10 + i;
  if (auto i = kMiddleRow.find(upper); i != std::string_view::npos) return 0x1E + i;
  if (auto i = kBottomRow.find(upper); i != std::string_view::npos) return 0x2C + i;
  return 0;
}

char Upper(char ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// Scan codes of the printable ASCII characters, 20h to 7Eh, on a US keyboard, where a
// shifted character shares the scan code of its key.
std::uint8_t PrintableScanCode(char ch) {
  if (const std::uint8_t letter = LetterScanCode(Upper(ch)); letter != 0) return letter;
  if (ch >= '1' && ch <= '9') return static_cast<std::uint8_t>(0x02 + (ch - '1'));
  struct Key {
    std::uint8_t scanCode;
    std::string_view chars;  // unshifted, then shifted
  };
  // The digits 1 to 9 are handled above, so their shifted signs stand alone here: ( has 0Ah, the
  // code worked out for 9.
  constexpr Key kKeys[] = {
      {0x0B, "0)"},  {0x0C, "-_"}, {0x0D, "=+"},  {0x1A, "[{"}, {0x1B, "]}"}, {0x27, ";:"},
      {0x28, "'\""}, {0x29, "`~"}, {0x2B, "\\|"}, {0x33, ",<"}, {0x34, ".>"}, {0x35, "/?"},
      {0x39, " "},   {0x02, "!"},  {0x03, "@"},   {0x04, "#"},  {0x05, "$"},  {0x06, "%"},
      {0x07, "^"},   {0x08, "&"},  {0x09, "*"},   {0x0A, "("},
  };
  for (const Key& key : kKeys) {
    if (key.chars.find(ch) != std::string_view::npos) return key.scanCode;
  }
  return 0;
}

}  // namespace

std::uint16_t KeyOfChar(std::uint8_t ch) {
  const std::uint8_t scan =
      (ch >= 0x20 && ch < 0x7F) ? PrintableScanCode(static_cast<char>(ch)) : 0;
  // A control character gets no scan code: 0Dh gives 000Dh, not kKeyEnter.
  return static_cast<std::uint16_t>((scan << 8) | ch);
}

std::uint16_t AltKeyOf(char ch) {
  if (const std::uint8_t letter = LetterScanCode(Upper(ch)); letter != 0) return letter << 8;
  // Alt with a digit has scan codes of its own, from 78h for 1 to 80h for 9, not those of the
  // plain keys.
  if (ch >= '1' && ch <= '9') return static_cast<std::uint16_t>((0x78 + (ch - '1')) << 8);
  if (ch == '0') return 0x8100;
  if (ch == '-') return 0x8200;
  if (ch == '=') return 0x8300;
  return kKeyNone;
}

char AltKeyChar(std::uint16_t code) {
  // A typed letter has the same scan code as its Alt key; only the character 0 tells the two
  // apart.
  if (CharOfKey(code) != 0) return 0;
  const std::uint8_t scan = ScanCodeOf(code);
  if (scan >= 0x10 && scan < 0x10 + kTopRow.size()) return kTopRow[scan - 0x10];
  if (scan >= 0x1E && scan < 0x1E + kMiddleRow.size()) return kMiddleRow[scan - 0x1E];
  if (scan >= 0x2C && scan < 0x2C + kBottomRow.size()) return kBottomRow[scan - 0x2C];
  if (scan >= 0x78 && scan <= 0x80) return static_cast<char>('1' + (scan - 0x78));
  if (scan == 0x81) return '0';
  return 0;
}

std::uint16_t CtrlKeyOf(char letter) {
  const char upper = Upper(letter);
  const std::uint8_t scan = LetterScanCode(upper);
  if (scan == 0) return kKeyNone;
  // Ctrl-C, for one, is 2E03h: scan code 2Eh, third letter.
  return static_cast<std::uint16_t>((scan << 8) | (upper - 'A' + 1));
}

}  // namespace nubis::tui
