#include "tui/CursesKeys.h"

#include <curses.h>

#include <array>

#include "dos/Cp437.h"

namespace nubis::tui {

namespace {

// F11 and F12 came late to the PC and sit apart from F1 to F10.
std::uint16_t FunctionKey(int n, std::uint16_t firstOfTen, std::uint16_t eleventh) {
  if (n <= 10) return static_cast<std::uint16_t>(firstOfTen + ((n - 1) << 8));
  return static_cast<std::uint16_t>(eleventh + ((n - 11) << 8));
}

// terminfo numbers shifted and controlled F-keys on from F12, twelve at a time, in the
// order plain, Shift, Ctrl, Ctrl-Shift, Alt, Alt-Shift.
KeyEvent TranslateFunctionKey(int n) {
  const int group = (n - 1) / 12;
  const int key = (n - 1) % 12 + 1;
  switch (group) {
    case 0:
      return {FunctionKey(key, kKeyF1, kKeyF11), 0};
    case 1:
      return {FunctionKey(key, kKeyShiftF1, 0x8700), kModShift};
    case 2:
      return {FunctionKey(key, kKeyCtrlF1, 0x8900), kModCtrl};
    case 3:
      return {FunctionKey(key, kKeyCtrlF1, 0x8900), kModCtrl | kModShift};
    case 4:
      return {FunctionKey(key, kKeyAltF1, 0x8B00), kModAlt};
    case 5:
      return {FunctionKey(key, kKeyAltF1, 0x8B00), kModAlt | kModShift};
    default:
      return {};
  }
}

// The cursor keys with their Ctrl and Alt codes, as the BIOS gives them.
struct CursorKey {
  std::string_view name;  // the terminfo stem of kLFT5 and friends
  std::uint16_t plain;
  std::uint16_t ctrl;
  std::uint16_t alt;
};

constexpr std::array<CursorKey, 10> kCursorKeys = {{
    {"kUP", kKeyUp, kKeyCtrlUp, 0x9800},
    {"kDN", kKeyDown, kKeyCtrlDown, 0xA000},
    {"kLFT", kKeyLeft, kKeyCtrlLeft, 0x9B00},
    {"kRIT", kKeyRight, kKeyCtrlRight, 0x9D00},
    {"kHOM", kKeyHome, kKeyCtrlHome, 0x9700},
    {"kEND", kKeyEnd, kKeyCtrlEnd, 0x9F00},
    {"kPRV", kKeyPgUp, kKeyCtrlPgUp, 0x9900},
    {"kNXT", kKeyPgDn, kKeyCtrlPgDn, 0xA100},
    {"kIC", kKeyIns, kKeyCtrlIns, 0xA200},
    {"kDC", kKeyDel, kKeyCtrlDel, 0xA300},
}};

}  // namespace

KeyEvent TranslateCursesKey(int keyCode) {
  if (keyCode >= KEY_F(1) && keyCode <= KEY_F(63)) return TranslateFunctionKey(keyCode - KEY_F0);
  switch (keyCode) {
    case KEY_UP:
      return {kKeyUp, 0};
    case KEY_DOWN:
      return {kKeyDown, 0};
    case KEY_LEFT:
      return {kKeyLeft, 0};
    case KEY_RIGHT:
      return {kKeyRight, 0};
    case KEY_HOME:
    case KEY_A1:
      return {kKeyHome, 0};
    case KEY_END:
    case KEY_C1:
    case KEY_LL:
      return {kKeyEnd, 0};
    case KEY_PPAGE:
    case KEY_A3:
      return {kKeyPgUp, 0};
    case KEY_NPAGE:
    case KEY_C3:
      return {kKeyPgDn, 0};
    case KEY_B2:
      return {0x4C00, 0};  // the keypad's 5
    case KEY_IC:
      return {kKeyIns, 0};
    case KEY_DC:
      return {kKeyDel, 0};
    case KEY_BACKSPACE:
      return {kKeyBackspace, 0};
    case KEY_ENTER:
      return {kKeyEnter, 0};
    case KEY_BTAB:
      return {kKeyShiftTab, kModShift};
    case KEY_SR:
      return {kKeyUp, kModShift};
    case KEY_SF:
      return {kKeyDown, kModShift};
    case KEY_SLEFT:
      return {kKeyLeft, kModShift};
    case KEY_SRIGHT:
      return {kKeyRight, kModShift};
    case KEY_SHOME:
      return {kKeyHome, kModShift};
    case KEY_SEND:
      return {kKeyEnd, kModShift};
    case KEY_SPREVIOUS:
      return {kKeyPgUp, kModShift};
    case KEY_SNEXT:
      return {kKeyPgDn, kModShift};
    case KEY_SIC:
      return {kKeyIns, kModShift};
    case KEY_SDC:
      return {kKeyDel, kModShift};
    default:
      return {};
  }
}

KeyEvent TranslateCharacter(char32_t ch) {
  switch (ch) {
    case 0x08:  // Ctrl-H: what some terminals send for Backspace
    case 0x7F:  // DEL: what most send
      return {kKeyBackspace, 0};
    case 0x09:
      return {kKeyTab, 0};
    case 0x0D:
      return {kKeyEnter, 0};
    case 0x0A:  // with nonl() a plain Enter is CR, so LF is Ctrl-Enter (Ctrl-J)
      return {kKeyCtrlEnter, kModCtrl};
    case 0x1B:
      return {kKeyEsc, 0};
    case 0x1C:
      return {0x2B1C, kModCtrl};  // Ctrl-Backslash
    case 0x1D:
      return {0x1B1D, kModCtrl};  // Ctrl-]
    case 0x1E:
      return {0x071E, kModCtrl};  // Ctrl-^
    case 0x1F:
      return {0x0C1F, kModCtrl};  // Ctrl-_
    default:
      break;
  }
  if (ch >= 0x01 && ch <= 0x1A) {
    return {CtrlKeyOf(static_cast<char>('A' + (ch - 1))), kModCtrl};
  }
  if (const std::optional<std::uint8_t> byte = dos::UnicodeToCp437(ch)) return {KeyOfChar(*byte), 0};
  return {};
}

std::vector<std::string> ExtendedKeyNames() {
  std::vector<std::string> names;
  for (const CursorKey& key : kCursorKeys) {
    names.emplace_back(key.name);
    for (char modifier = '3'; modifier <= '8'; ++modifier) {
      names.push_back(std::string(key.name) + modifier);
    }
  }
  return names;
}

KeyEvent TranslateExtendedKeyName(std::string_view name) {
  for (const CursorKey& key : kCursorKeys) {
    if (name.substr(0, key.name.size()) != key.name) continue;
    const std::string_view rest = name.substr(key.name.size());
    int modifier = 2;
    if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '8') {
      modifier = rest[0] - '0';
    } else if (!rest.empty()) {
      continue;
    }
    // xterm's modifier parameter is 1 plus the sum of Shift 1, Alt 2, Ctrl 4.
    const int bits = modifier - 1;
    std::uint8_t modifiers = 0;
    if (bits & 1) modifiers |= kModShift;
    if (bits & 2) modifiers |= kModAlt;
    if (bits & 4) modifiers |= kModCtrl;
    // The BIOS has Ctrl and Alt codes but no Ctrl-Alt ones; Ctrl wins, as in DOS
    // programs that read Ctrl-Alt-Left as Ctrl-Left.
    const std::uint16_t code = (bits & 4) ? key.ctrl : (bits & 2) ? key.alt : key.plain;
    return {code, modifiers};
  }
  return {};
}

bool WantsSgrMouse(const char* term, const char* kmous) {
  if (term == nullptr || kmous == nullptr) return false;
  if (std::string_view(kmous) != "\033[M") return false;
  const std::string_view t(term);
  return t.starts_with("xterm") || t.starts_with("tmux") || t.starts_with("screen") ||
         t.starts_with("rxvt");
}

std::optional<RawMouse> ParseSgrMouse(std::string_view report) {
  if (report.empty() || (report.back() != 'M' && report.back() != 'm')) return std::nullopt;
  const bool release = report.back() == 'm';
  report.remove_suffix(1);
  int numbers[3] = {0, 0, 0};
  int n = 0;
  bool digits = false;
  for (char c : report) {
    if (c >= '0' && c <= '9') {
      if (numbers[n] > 100000) return std::nullopt;
      numbers[n] = numbers[n] * 10 + (c - '0');
      digits = true;
    } else if (c == ';' && digits && n < 2) {
      ++n;
      digits = false;
    } else {
      return std::nullopt;
    }
  }
  if (n != 2 || !digits || numbers[1] < 1 || numbers[2] < 1) return std::nullopt;
  const int code = numbers[0];
  if ((code & 64) != 0) return std::nullopt;  // the wheel
  static constexpr std::uint8_t kButtonOf[] = {kLeftButton, kMiddleButton, kRightButton, 0};
  RawMouse raw;
  raw.where = {numbers[1] - 1, numbers[2] - 1};
  raw.button = kButtonOf[code & 3];
  if (release) {
    raw.action = RawMouse::Action::kRelease;
  } else if ((code & 32) != 0 || raw.button == 0) {
    raw.action = RawMouse::Action::kMove;
    raw.button = 0;
  } else {
    raw.action = RawMouse::Action::kPress;
  }
  return raw;
}

std::vector<RawMouse> TranslateMouseState(std::uint64_t buttonState, Point where) {
  struct Button {
    mmask_t pressed, released, clicked, doubleClicked, tripleClicked;
    std::uint8_t button;
  };
  // ncurses numbers the buttons from the left: 1 left, 2 middle, 3 right.
  static constexpr Button kButtons[] = {
      {BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED, BUTTON1_DOUBLE_CLICKED,
       BUTTON1_TRIPLE_CLICKED, kLeftButton},
      {BUTTON2_PRESSED, BUTTON2_RELEASED, BUTTON2_CLICKED, BUTTON2_DOUBLE_CLICKED,
       BUTTON2_TRIPLE_CLICKED, kMiddleButton},
      {BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED, BUTTON3_DOUBLE_CLICKED,
       BUTTON3_TRIPLE_CLICKED, kRightButton},
  };
  std::vector<RawMouse> raw;
  for (const Button& b : kButtons) {
    if ((buttonState & b.pressed) != 0) raw.push_back({RawMouse::Action::kPress, where, b.button});
    if ((buttonState & b.released) != 0) {
      raw.push_back({RawMouse::Action::kRelease, where, b.button});
    }
    // mouseinterval(0) asks ncurses for no clicks, yet it still folds reports that
    // arrive together into clicks. They are unfolded into their presses and releases:
    // the double click is ours to find.
    const int clicks = (buttonState & b.tripleClicked) != 0   ? 3
                       : (buttonState & b.doubleClicked) != 0 ? 2
                       : (buttonState & b.clicked) != 0       ? 1
                                                              : 0;
    for (int i = 0; i < clicks; ++i) {
      raw.push_back({RawMouse::Action::kPress, where, b.button});
      raw.push_back({RawMouse::Action::kRelease, where, b.button});
    }
  }
  if (raw.empty() && (buttonState & REPORT_MOUSE_POSITION) != 0) {
    raw.push_back({RawMouse::Action::kMove, where, 0});
  }
  return raw;
}

}  // namespace nubis::tui
