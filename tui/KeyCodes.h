#pragma once
// Keys as the PC BIOS numbers them: the scan code in the high byte, the character in the
// low byte. Special keys have character 0 (F1 is 3B00h, Alt-X 2D00h); typed characters
// carry their code page 437 byte (Enter is 1C0Dh, 'a' 1E61h). The program's key tables
// are written in these codes, so every backend translates into them.

#include <cstdint>

namespace nubis::tui {

constexpr std::uint16_t kKeyNone = 0x0000;

constexpr std::uint16_t kKeyEsc = 0x011B;
constexpr std::uint16_t kKeyBackspace = 0x0E08;
constexpr std::uint16_t kKeyTab = 0x0F09;
constexpr std::uint16_t kKeyShiftTab = 0x0F00;
constexpr std::uint16_t kKeyEnter = 0x1C0D;
constexpr std::uint16_t kKeyCtrlEnter = 0x1C0A;
constexpr std::uint16_t kKeySpace = 0x3920;

constexpr std::uint16_t kKeyF1 = 0x3B00;
constexpr std::uint16_t kKeyF2 = 0x3C00;
constexpr std::uint16_t kKeyF3 = 0x3D00;
constexpr std::uint16_t kKeyF4 = 0x3E00;
constexpr std::uint16_t kKeyF5 = 0x3F00;
constexpr std::uint16_t kKeyF6 = 0x4000;
constexpr std::uint16_t kKeyF7 = 0x4100;
constexpr std::uint16_t kKeyF8 = 0x4200;
constexpr std::uint16_t kKeyF9 = 0x4300;
constexpr std::uint16_t kKeyF10 = 0x4400;
constexpr std::uint16_t kKeyF11 = 0x8500;
constexpr std::uint16_t kKeyF12 = 0x8600;
// Shift-, Ctrl- and Alt-F1 to F10 run on in steps of 100h from these.
constexpr std::uint16_t kKeyShiftF1 = 0x5400;
constexpr std::uint16_t kKeyCtrlF1 = 0x5E00;
constexpr std::uint16_t kKeyAltF1 = 0x6800;

constexpr std::uint16_t kKeyHome = 0x4700;
constexpr std::uint16_t kKeyUp = 0x4800;
constexpr std::uint16_t kKeyPgUp = 0x4900;
constexpr std::uint16_t kKeyLeft = 0x4B00;
constexpr std::uint16_t kKeyRight = 0x4D00;
constexpr std::uint16_t kKeyEnd = 0x4F00;
constexpr std::uint16_t kKeyDown = 0x5000;
constexpr std::uint16_t kKeyPgDn = 0x5100;
constexpr std::uint16_t kKeyIns = 0x5200;
constexpr std::uint16_t kKeyDel = 0x5300;

constexpr std::uint16_t kKeyCtrlLeft = 0x7300;
constexpr std::uint16_t kKeyCtrlRight = 0x7400;
constexpr std::uint16_t kKeyCtrlEnd = 0x7500;
constexpr std::uint16_t kKeyCtrlPgDn = 0x7600;
constexpr std::uint16_t kKeyCtrlHome = 0x7700;
constexpr std::uint16_t kKeyCtrlPgUp = 0x8400;
constexpr std::uint16_t kKeyCtrlUp = 0x8D00;
constexpr std::uint16_t kKeyCtrlDown = 0x9100;
constexpr std::uint16_t kKeyCtrlIns = 0x9200;
constexpr std::uint16_t kKeyCtrlDel = 0x9300;

constexpr std::uint16_t kKeyAltBackspace = 0x0E00;
constexpr std::uint16_t kKeyAltA = 0x1E00;
constexpr std::uint16_t kKeyAltB = 0x3000;
constexpr std::uint16_t kKeyAltC = 0x2E00;
constexpr std::uint16_t kKeyAltD = 0x2000;
constexpr std::uint16_t kKeyAltE = 0x1200;
constexpr std::uint16_t kKeyAltF = 0x2100;
constexpr std::uint16_t kKeyAltG = 0x2200;
constexpr std::uint16_t kKeyAltH = 0x2300;
constexpr std::uint16_t kKeyAltI = 0x1700;
constexpr std::uint16_t kKeyAltJ = 0x2400;
constexpr std::uint16_t kKeyAltK = 0x2500;
constexpr std::uint16_t kKeyAltL = 0x2600;
constexpr std::uint16_t kKeyAltM = 0x3200;
constexpr std::uint16_t kKeyAltN = 0x3100;
constexpr std::uint16_t kKeyAltO = 0x1800;
constexpr std::uint16_t kKeyAltP = 0x1900;
constexpr std::uint16_t kKeyAltQ = 0x1000;
constexpr std::uint16_t kKeyAltR = 0x1300;
constexpr std::uint16_t kKeyAltS = 0x1F00;
constexpr std::uint16_t kKeyAltT = 0x1400;
constexpr std::uint16_t kKeyAltU = 0x1600;
constexpr std::uint16_t kKeyAltV = 0x2F00;
constexpr std::uint16_t kKeyAltW = 0x1100;
constexpr std::uint16_t kKeyAltX = 0x2D00;
constexpr std::uint16_t kKeyAltY = 0x1500;
constexpr std::uint16_t kKeyAltZ = 0x2C00;

// Shift states as the BIOS keeps them (either shift key, Ctrl, Alt). The codes above
// already tell Ctrl- and Alt- keys apart; the state adds what they cannot, such as
// Shift with an arrow key for selecting text.
constexpr std::uint8_t kModShift = 0x03;
constexpr std::uint8_t kModCtrl = 0x04;
constexpr std::uint8_t kModAlt = 0x08;

// The code of typing the code page 437 character `ch`: the scan code of its key on a
// US keyboard, or 0 in the high byte for characters without a key of their own.
std::uint16_t KeyOfChar(std::uint8_t ch);

// The character of a key code (its low byte); 0 for special keys.
constexpr std::uint8_t CharOfKey(std::uint16_t code) {
  return code & 0xFF;
}
constexpr std::uint8_t ScanCodeOf(std::uint16_t code) {
  return code >> 8;
}

// Alt with a letter (either case), a digit, '-' or '='; kKeyNone for any other.
std::uint16_t AltKeyOf(char ch);

// The upper-case letter or digit of an Alt key code, so that a menu can match Alt-F
// with its hot letter F; 0 for any other code.
char AltKeyChar(std::uint16_t code);

// Ctrl with a letter (either case): the letter's scan code, character 01h-1Ah.
std::uint16_t CtrlKeyOf(char letter);

}  // namespace nubis::tui
