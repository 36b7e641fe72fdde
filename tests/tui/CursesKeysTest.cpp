/*
 * Checks how ncurses input becomes the toolkit's own events: key codes, characters and extended
 * capability names turn into KeyEvent values, mouse state words and SGR reports into RawMouse
 * values. Most tests walk a table of inputs with expected results and make one translation call
 * per row, so a new key or report usually needs just a new row. Key results are compared as text
 * made by Show, which puts code and modifiers into one failure message. The tests use the
 * constants of curses.h but start no curses screen themselves.
 */
#include <curses.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "tui/CursesKeys.h"

namespace nubis::tui {
namespace {

// One string holds code and modifiers, so a single EXPECT_EQ checks both and a failure prints them
// in hex. With the field sizes of KeyCase the longest text is 11 characters, four digits, " mod "
// and two digits, well inside the 24 bytes.
std::string Show(KeyEvent key) {
  char text[24];
  std::snprintf(text, sizeof text, "%04X mod %X", key.code, key.modifiers);
  return text;
}

// The input is an int because the same row type serves ncurses key codes, which lie above 0xFF,
// and Unicode code points such as 0x2554.
struct KeyCase {
  int input;
  std::uint16_t code;
  std::uint8_t modifiers;
};

// Expected codes follow the PC keyboard: the scan code in the high byte and the character in the
// low one, which is 0 for cursor and function keys.
TEST(CursesKeysTest, FunctionAndCursorKeys) {
  // Function keys come in groups of twelve per modifier, in the order none, Shift, Ctrl,
  // Ctrl-Shift, Alt, Alt-Shift. For KEY_F(58), 57 / 12 is group 4, Alt, and the remainder 9 is
  // F10, hence 0x7100. Ctrl-Shift shares the code of Ctrl, and Alt-Shift that of Alt, so only the
  // modifiers tell them apart. Inputs without a key must give kKeyNone with no modifiers.
  const KeyCase cases[] = {
      {KEY_F(1), kKeyF1, 0},
      {KEY_F(3), 0x3D00, 0},
      {KEY_F(4), 0x3E00, 0},
      {KEY_F(9), 0x4300, 0},
      {KEY_F(10), kKeyF10, 0},
      {KEY_F(11), 0x8500, 0},
      {KEY_F(12), 0x8600, 0},
      {KEY_F(13), 0x5400, kModShift},  // terminfo counts Shift-F1 as F13
      {KEY_F(22), 0x5D00, kModShift},
      {KEY_F(23), 0x8700, kModShift},
      {KEY_F(25), 0x5E00, kModCtrl},
      {KEY_F(34), 0x6700, kModCtrl},
      {KEY_F(36), 0x8A00, kModCtrl},
      {KEY_F(37), 0x5E00, kModCtrl | kModShift},
      {KEY_F(49), 0x6800, kModAlt},
      {KEY_F(58), 0x7100, kModAlt},
      {KEY_F(60), 0x8C00, kModAlt},
      {KEY_F(61), 0x6800, kModAlt | kModShift},
      {KEY_UP, 0x4800, 0},
      {KEY_DOWN, 0x5000, 0},
      {KEY_LEFT, 0x4B00, 0},
      {KEY_RIGHT, 0x4D00, 0},
      {KEY_HOME, 0x4700, 0},
      {KEY_END, 0x4F00, 0},
      {KEY_PPAGE, 0x4900, 0},
      {KEY_NPAGE, 0x5100, 0},
      {KEY_IC, 0x5200, 0},
      {KEY_DC, 0x5300, 0},
      {KEY_A1, 0x4700, 0},
      {KEY_A3, 0x4900, 0},
      {KEY_B2, 0x4C00, 0},
      {KEY_C1, 0x4F00, 0},
      {KEY_C3, 0x5100, 0},
      {KEY_BACKSPACE, 0x0E08, 0},
      {KEY_ENTER, 0x1C0D, 0},
      {KEY_BTAB, 0x0F00, kModShift},
      {KEY_SLEFT, 0x4B00, kModShift},
      {KEY_SRIGHT, 0x4D00, kModShift},
      {KEY_SR, 0x4800, kModShift},
      {KEY_SF, 0x5000, kModShift},
      {KEY_SHOME, 0x4700, kModShift},
      {KEY_SEND, 0x4F00, kModShift},
      {KEY_SDC, 0x5300, kModShift},
      {KEY_RESIZE, kKeyNone, 0},
      {KEY_MOUSE, kKeyNone, 0},
      {KEY_F(0), kKeyNone, 0},
      {KEY_PRINT, kKeyNone, 0},
  };
  for (const KeyCase& c : cases) {
    // Modifiers count for unmapped keys too: kKeyNone with a stray modifier bit would fail here.
    EXPECT_EQ(Show({c.code, c.modifiers}), Show(TranslateCursesKey(c.input)))
        << "ncurses key " << c.input;
  }
}

// The low byte is the code page 437 character, not the Unicode value: U+00F6 becomes 0x94, and
// having no scan code here it gives 0x0094. A capital keeps the scan code of its small letter and
// gets no Shift modifier.
TEST(CursesKeysTest, Characters) {
  // Some control bytes could be either a named key or a Ctrl letter. 0x08, 0x09, 0x0D and 0x1B
  // must come out as the named key without kModCtrl, while 0x0A and letters such as 0x18 carry it.
  // Ctrl-X keeps the scan code of x, so 0x2D78 turns into 0x2D18.
  const KeyCase cases[] = {
      {0x0D, 0x1C0D, 0},         // Enter (nonl: no CR to LF)
      {0x0A, 0x1C0A, kModCtrl},  // Ctrl-Enter
      {0x1B, 0x011B, 0},         // ESC, for the joiner to decide on
      {0x7F, 0x0E08, 0},         // Backspace as most terminals send it
      {0x08, 0x0E08, 0},         // and as some others do
      {0x09, 0x0F09, 0},        {0x01, 0x1E01, kModCtrl}, {0x18, 0x2D18, kModCtrl},  // Ctrl-X
      {0x1A, 0x2C1A, kModCtrl},                                                      // Ctrl-Z
      {0x1D, 0x1B1D, kModCtrl}, {'x', 0x2D78, 0},         {'X', 0x2D58, 0},
      {' ', 0x3920, 0},         {0xF6, 0x0094, 0},  // ö
      {0xC9, 0x0090, 0},                            // É
      {0x2554, 0x00C9, 0},                          // ╔
      {0x263A, kKeyNone, 0},                        // ☺ is not typed as a character
      {0x20AC, kKeyNone, 0},                        // € is not in the code page
      {0x9B, kKeyNone, 0},                          // a C1 control
      {0x00, kKeyNone, 0},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(Show({c.code, c.modifiers}), Show(TranslateCharacter(static_cast<char32_t>(c.input))))
        << "character " << std::hex << c.input;
  }
}

// The digit after a name is xterm's modifier number, one more than the sum of Shift 1, Alt 2 and
// Ctrl 4. So kLFT7 is 7 - 1 = 6, Ctrl and Alt, and kLFT4 is 3, Alt and Shift. kUP and kDN without
// a digit mean Shift.
TEST(CursesKeysTest, ExtendedKeyNames) {
  struct Case {
    const char* name;
    std::uint16_t code;
    std::uint8_t modifiers;
  };
  // When Ctrl and Alt are both held, the Ctrl code wins: kLFT7 gives 0x7300 and not 0x9B00. Shift
  // alone keeps the plain cursor code. A digit of 9, a letter in its place, a second digit or an
  // unknown stem gives kKeyNone rather than a near match.
  const Case cases[] = {
      {"kLFT5", 0x7300, kModCtrl},
      {"kRIT5", 0x7400, kModCtrl},
      {"kUP5", 0x8D00, kModCtrl},
      {"kDN5", 0x9100, kModCtrl},
      {"kHOM5", 0x7700, kModCtrl},
      {"kEND5", 0x7500, kModCtrl},
      {"kPRV5", 0x8400, kModCtrl},
      {"kNXT5", 0x7600, kModCtrl},
      {"kIC5", 0x9200, kModCtrl},
      {"kDC5", 0x9300, kModCtrl},
      {"kLFT3", 0x9B00, kModAlt},
      {"kUP3", 0x9800, kModAlt},
      {"kDC3", 0xA300, kModAlt},
      {"kLFT4", 0x9B00, kModAlt | kModShift},
      {"kLFT6", 0x7300, kModCtrl | kModShift},
      {"kLFT7", 0x7300, kModCtrl | kModAlt},
      {"kLFT2", 0x4B00, kModShift},
      {"kUP", 0x4800, kModShift},
      {"kDN", 0x5000, kModShift},
      {"kLFT9", kKeyNone, 0},
      {"kLFTX", kKeyNone, 0},
      {"kUP35", kKeyNone, 0},
      {"kFND5", kKeyNone, 0},
      {"", kKeyNone, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show({c.code, c.modifiers}), Show(TranslateExtendedKeyName(c.name))) << c.name;
  }
}

// Ties the list of names to the translator: a name added to one without the other shows up here.
TEST(CursesKeysTest, EveryNameAskedOfTerminfoIsUnderstood) {
  const std::vector<std::string> names = ExtendedKeyNames();
  // A set drops duplicates, so equal sizes mean that no name is listed twice.
  EXPECT_EQ(names.size(), std::set<std::string>(names.begin(), names.end()).size());
  for (const std::string& name : names) {
    EXPECT_NE(kKeyNone, TranslateExtendedKeyName(name).code) << name;
  }
  // An empty list would pass both checks above, so a few names must really be in it.
  for (const char* name : {"kLFT5", "kRIT5", "kDC", "kNXT3"}) {
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), name)) << name;
  }
}

// One ncurses state word may stand for several actions, so the result is a list whose order
// matters. A click is a press and a release, and a triple click is three such pairs, six entries.
TEST(CursesKeysTest, MouseReports) {
  using Action = RawMouse::Action;
  // Every action made from one report carries this same position.
  const Point at{10, 5};
  struct Case {
    const char* what;
    mmask_t state;
    std::vector<RawMouse> raw;
  };
  // A bare position report becomes a move with button 0, since the word does not name the button
  // held. Together with a press it adds no move of its own. Wheel buttons give an empty list, not
  // an error. BUTTON5_PRESSED exists only in version 2 of the ncurses mouse interface.
  const std::vector<Case> cases = {
      {"left press", BUTTON1_PRESSED, {{Action::kPress, at, kLeftButton}}},
      {"left release", BUTTON1_RELEASED, {{Action::kRelease, at, kLeftButton}}},
      {"middle press", BUTTON2_PRESSED, {{Action::kPress, at, kMiddleButton}}},
      {"right press", BUTTON3_PRESSED, {{Action::kPress, at, kRightButton}}},
      {"right release", BUTTON3_RELEASED, {{Action::kRelease, at, kRightButton}}},
      {"drag", REPORT_MOUSE_POSITION, {{Action::kMove, at, 0}}},
      {"press with position",
       BUTTON1_PRESSED | REPORT_MOUSE_POSITION,
       {{Action::kPress, at, kLeftButton}}},
      {"click",
       BUTTON1_CLICKED,
       {{Action::kPress, at, kLeftButton}, {Action::kRelease, at, kLeftButton}}},
      {"double click",
       BUTTON3_DOUBLE_CLICKED,
       {{Action::kPress, at, kRightButton},
        {Action::kRelease, at, kRightButton},
        {Action::kPress, at, kRightButton},
        {Action::kRelease, at, kRightButton}}},
      {"triple click",
       BUTTON1_TRIPLE_CLICKED,
       {{Action::kPress, at, kLeftButton},
        {Action::kRelease, at, kLeftButton},
        {Action::kPress, at, kLeftButton},
        {Action::kRelease, at, kLeftButton},
        {Action::kPress, at, kLeftButton},
        {Action::kRelease, at, kLeftButton}}},
      {"wheel up", BUTTON4_PRESSED, {}},
      {"wheel down", BUTTON5_PRESSED, {}},
      {"nothing", 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.raw, TranslateMouseState(c.state, at)) << c.what;
  }
}

// A report is button;column;row, ended by M for a press or m for a release, with the introducer
// already taken off. Columns and rows count from 1, so 300;5 becomes {299, 4}. Adding 32 to the
// button marks motion, and 3 in the low bits means no button: 35 is 32 + 3.
TEST(SgrMouse, ReportsReadAsPressReleaseAndMoveAtAnyColumn) {
  using A = RawMouse::Action;
  const struct {
    const char* report;
    // No value means the report is to be dropped: the wheel, a missing final letter, too few or
    // too many fields, a field that is not a number, or a column of 0, which would otherwise
    // become -1.
    std::optional<RawMouse> raw;
  } cases[] = {
      {"0;1;1M", RawMouse{A::kPress, {0, 0}, kLeftButton}},
      {"0;300;5M", RawMouse{A::kPress, {299, 4}, kLeftButton}},  // beyond the old 223
      {"0;300;5m", RawMouse{A::kRelease, {299, 4}, kLeftButton}},
      {"2;10;3M", RawMouse{A::kPress, {9, 2}, kRightButton}},
      {"1;10;3m", RawMouse{A::kRelease, {9, 2}, kMiddleButton}},
      {"32;12;3M", RawMouse{A::kMove, {11, 2}, 0}},  // a drag with the left button
      {"35;12;3M", RawMouse{A::kMove, {11, 2}, 0}},  // a move with none held
      {"3;12;3m", RawMouse{A::kRelease, {11, 2}, 0}},
      {"64;5;5M", std::nullopt},  // the wheel
      {"0;5;5", std::nullopt},
      {"0;5M", std::nullopt},
      {"0;0;5M", std::nullopt},
      {";5;5M", std::nullopt},
      {"0;5;5;1M", std::nullopt},
      {"0;x;5M", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.raw, ParseSgrMouse(c.report)) << c.report;
  }
}

// The second argument is the terminal's mouse introducer from terminfo, and it decides more than
// the name: xterm with the old one is asked for SGR, xterm-256color with the new one is not. The
// linux console is refused by name, and a null for either argument gives false.
TEST(SgrMouse, AskedForWhereTerminfoHasOnlyTheOldEncoding) {
  EXPECT_TRUE(WantsSgrMouse("tmux-256color", "\033[M"));
  EXPECT_TRUE(WantsSgrMouse("screen", "\033[M"));
  EXPECT_TRUE(WantsSgrMouse("xterm", "\033[M"));
  EXPECT_FALSE(WantsSgrMouse("xterm-256color", "\033[<"));  // ncurses reads it itself
  EXPECT_FALSE(WantsSgrMouse("linux", "\033[M"));
  EXPECT_FALSE(WantsSgrMouse(nullptr, "\033[M"));
  EXPECT_FALSE(WantsSgrMouse("tmux", nullptr));
}

}  // namespace
}  // namespace nubis::tui
