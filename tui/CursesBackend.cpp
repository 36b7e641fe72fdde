#include "tui/CursesBackend.h"

#include <termios.h>

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

#include "dos/Cp437.h"
#include "tui/CursesKeys.h"

namespace nubis::tui {

namespace {

// ncurses itself waits this long after an ESC for the rest of a key sequence; the
// joiner then decides between Esc and an Alt key.
constexpr int kCursesEscapeDelayMs = 25;

// ncurses never turns on reporting of motion while a button is held, which drags need;
// terminfo's own mouse protocol stays in charge of the encoding.
constexpr std::string_view kDragReportingOn = "\033[?1002h";
constexpr std::string_view kDragReportingOff = "\033[?1002l";
constexpr std::string_view kSgrReportingOn = "\033[?1006h";
constexpr std::string_view kSgrReportingOff = "\033[?1006l";
// The key code ncurses gives for "ESC [ <", the start of an SGR mouse report.
constexpr int kSgrMouseKey = KEY_MAX + 1;
// An SGR report is written at once; what has not come within this time never will.
constexpr int kSgrReportWaitMs = 50;

// Straight to the terminal, past ncurses and stdio, once ncurses has flushed its own
// output: the order of mouse modes matters, the last one set wins.
void WriteToTerminal(std::string_view bytes) {
  std::fflush(stdout);
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool LocaleIsUtf8() {
  std::string codeset = nl_langinfo(CODESET);
  std::erase(codeset, '-');
  std::transform(codeset.begin(), codeset.end(), codeset.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return codeset == "utf8";
}

const char* Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return nullptr;
  return value;
}

Event KeyToEvent(const KeyEvent& key) {
  return Event::Key(key.code, key.modifiers);
}

}  // namespace

CursesBackend::CursesBackend() : restore_([this] { RestoreTerminal(); }) {}

CursesBackend::~CursesBackend() {
  Shutdown();
}

std::unique_ptr<CursesBackend> CursesBackend::Open(std::string* error) {
  std::unique_ptr<CursesBackend> backend(new CursesBackend());
  if (!backend->Start(error)) return nullptr;
  return backend;
}

bool CursesBackend::Start(std::string* error) {
  std::setlocale(LC_ALL, "");
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    if (error != nullptr) *error = "standard input and output are not a terminal";
    return false;
  }
  restore_.SaveTerminalModes(STDIN_FILENO);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    const char* term = std::getenv("TERM");
    if (error != nullptr) {
      *error = std::string("cannot drive terminal type ") + (term != nullptr ? term : "(unset)");
    }
    return false;
  }
  set_term(screen);
  screen_ = screen;
  active_ = true;
  unicode_ = LocaleIsUtf8();

  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  set_escdelay(kCursesEscapeDelayMs);
  // Ctrl-S and Ctrl-Q are keys, not flow control: with the terminal's flow control on,
  // one Ctrl-S would freeze the screen until a Ctrl-Q, which looks like a hang. Set
  // after ncurses' own mode calls, and kept as its program mode so they keep it.
  {
    termios modes;
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
      modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
      tcsetattr(STDIN_FILENO, TCSANOW, &modes);
      def_prog_mode();
    }
  }

  if (has_colors() && start_color() == OK) {
    depth_ = COLORS >= 16 ? ColorDepth::kSixteen : ColorDepth::kEight;
    pairs_.emplace(COLOR_PAIRS);
  }
  screenMode_ = ChooseScreenMode(depth_ != ColorDepth::kNone, std::getenv("NO_COLOR"));
  grey_ = screenMode_ == kScreenModeBlackWhite;

  mouse_ = mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr) != 0;
  if (mouse_) mouseinterval(0);
  // The old mouse encoding ends at column 223; where the terminal knows the SGR one and
  // terminfo does not say so, the reports are asked for and read here.
  sgrMouse_ = mouse_ && WantsSgrMouse(std::getenv("TERM"), Capability("kmous")) &&
              define_key("\033[<", kSgrMouseKey) == OK;

  for (const std::string& name : ExtendedKeyNames()) {
    const char* sequence = Capability(name.c_str());
    if (sequence == nullptr) continue;
    if (const int code = key_defined(sequence); code > 0) {
      extendedKeys_[code] = TranslateExtendedKeyName(name);
    }
  }

  const char* leave = Capability("rmcup");
  if (leave == nullptr) {
    leave = Capability("clear");
    clearAtEnd_ = PlainCapability(leave);
  }
  restore_.SetEmergencyReset(BuildResetString(Capability("sgr0"), Capability("cnorm"),
                                              Capability("rmkx"), leave),
                             STDOUT_FILENO);
  curs_set(0);
  cursorShown_ = false;
  // The first refresh sends ncurses' own mouse mode; drag reporting must come after it.
  wrefresh(stdscr);
  if (mouse_) WriteToTerminal(kDragReportingOn);
  if (sgrMouse_) WriteToTerminal(kSgrReportingOn);
  return true;
}

void CursesBackend::RestoreTerminal() {
  if (!active_) return;
  active_ = false;
  if (mouse_) mousemask(0, nullptr);
  curs_set(1);
  endwin();
  if (!clearAtEnd_.empty()) WriteToTerminal(clearAtEnd_);
  if (mouse_) WriteToTerminal(kDragReportingOff);
  if (sgrMouse_) WriteToTerminal(kSgrReportingOff);
  delscreen(static_cast<SCREEN*>(screen_));
  screen_ = nullptr;
}

void CursesBackend::Shutdown() {
  restore_.Restore();
}

Size CursesBackend::GetSize() const {
  if (!active_) return shown_.size();
  return {getmaxx(stdscr), getmaxy(stdscr)};
}

void CursesBackend::DrawCell(int x, int y, Cell cell) {
  const TerminalStyle style =
      grey_ ? BlackWhiteStyleOf(cell.attr, depth_) : StyleOf(cell.attr, depth_);
  wchar_t text[2] = {L' ', L'\0'};
  if (!style.invisible) {
    text[0] = unicode_ ? static_cast<wchar_t>(dos::Cp437ToUnicode(cell.ch))
                       : static_cast<wchar_t>(static_cast<unsigned char>(dos::AsciiFallback(cell.ch)));
  }
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.reverse) attributes |= A_REVERSE;
  if (style.underline) attributes |= A_UNDERLINE;
  int pair = 0;
  if (pairs_ && depth_ != ColorDepth::kNone) {
    const ColorPairPool::Pair found = pairs_->Find(style.foreground, style.background);
    if (found.isNew) init_extended_pair(found.number, style.foreground, style.background);
    pair = found.number;
  }
  cchar_t shown;
  // The pair goes in through the last argument: COLOR_PAIR() and the short argument
  // keep only 8 bits, and 16 x 16 colours need up to 256 pairs.
  setcchar(&shown, text, attributes, 0, &pair);
  mvwadd_wch(stdscr, y, x, &shown);
}

void CursesBackend::Present(const ScreenBuffer& buffer) {
  if (!active_) return;
  const Size size = GetSize();
  if (shown_.size() != size) {
    shown_.Resize(size.width, size.height);
    shownValid_ = false;
  }
  // Every cell is painted explicitly, blanks included: pair 0 would show the
  // terminal's own colours, not the program's.
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const Cell cell = buffer.At(x, y);
      if (shownValid_ && shown_.At(x, y) == cell) continue;
      DrawCell(x, y, cell);
      shown_.PutCell(x, y, cell);
    }
  }
  shownValid_ = true;

  const bool cursorVisible =
      buffer.cursorVisible() && Rect::FromSize(size).Contains(buffer.cursor());
  if (cursorVisible != cursorShown_) {
    curs_set(cursorVisible ? 1 : 0);
    cursorShown_ = cursorVisible;
  }
  if (cursorVisible) wmove(stdscr, buffer.cursor().y, buffer.cursor().x);
  wrefresh(stdscr);
}

void CursesBackend::Beep() {
  if (active_) beep();
}

void CursesBackend::QueueKeys(const std::vector<KeyEvent>& keys) {
  for (const KeyEvent& key : keys) pending_.push_back(KeyToEvent(key));
}

void CursesBackend::ExpirePending(std::int64_t nowMs) {
  if (const std::optional<KeyEvent> esc = joiner_.Expire(nowMs))
    pending_.push_back(KeyToEvent(*esc));
  if (const std::optional<Event> repeat = mouseTracker_.Tick(nowMs)) pending_.push_back(*repeat);
}

std::optional<std::int64_t> CursesBackend::NextDeadline() const {
  const std::optional<std::int64_t> esc = joiner_.Deadline();
  const std::optional<std::int64_t> repeat = mouseTracker_.Deadline();
  if (esc && repeat) return std::min(*esc, *repeat);
  return esc ? esc : repeat;
}

CursesBackend::ReadResult CursesBackend::ReadInput(int waitMs) {
  wtimeout(stdscr, waitMs);
  wint_t ch = 0;
  errno = 0;
  const int result = wget_wch(stdscr, &ch);
  if (result == ERR) {
    if (waitMs >= 0) return ReadResult::kNothing;
    // Waiting without a limit ends only on input or a signal; anything else means the
    // terminal is gone (end of file) and nothing more will come.
    return errno == EINTR ? ReadResult::kNothing : ReadResult::kEnd;
  }
  const std::int64_t now = NowMs();
  if (result == KEY_CODE_YES && (ch == KEY_RESIZE || ch == KEY_MOUSE)) {
    // A waiting ESC is complete before whatever else happened.
    if (const std::optional<KeyEvent> esc = joiner_.Flush()) pending_.push_back(KeyToEvent(*esc));
    if (ch == KEY_RESIZE) {
      // The terminal may have reflowed its contents: paint everything again for real.
      shownValid_ = false;
      clearok(curscr, TRUE);
      pending_.push_back(Event::Resize(GetSize()));
      return ReadResult::kInput;
    }
    // ncurses reads every report that has arrived before it answers KEY_MOUSE once,
    // and getmouse then hands them out newest first.
    std::vector<MEVENT> reports;
    for (MEVENT report; getmouse(&report) == OK;) reports.push_back(report);
    for (auto report = reports.rbegin(); report != reports.rend(); ++report) {
      for (const RawMouse& raw : TranslateMouseState(report->bstate, {report->x, report->y})) {
        if (const std::optional<Event> event = mouseTracker_.Feed(raw, now)) {
          pending_.push_back(*event);
        }
      }
    }
    return ReadResult::kInput;
  }
  if (result == KEY_CODE_YES && static_cast<int>(ch) == kSgrMouseKey) {
    ReadSgrReport(now);
    return ReadResult::kInput;
  }
  KeyEvent key;
  if (result == KEY_CODE_YES) {
    const auto extended = extendedKeys_.find(static_cast<int>(ch));
    key = extended != extendedKeys_.end() ? extended->second
                                          : TranslateCursesKey(static_cast<int>(ch));
  } else {
    key = TranslateCharacter(static_cast<char32_t>(ch));
  }
  if (key.code != kKeyNone) QueueKeys(joiner_.Feed(key, now));
  return ReadResult::kInput;
}

void CursesBackend::ReadSgrReport(std::int64_t now) {
  if (const std::optional<KeyEvent> esc = joiner_.Flush()) pending_.push_back(KeyToEvent(*esc));
  std::string report;
  wtimeout(stdscr, kSgrReportWaitMs);
  while (report.size() < 24) {
    wint_t c = 0;
    if (wget_wch(stdscr, &c) != OK) break;
    report.push_back(static_cast<char>(c));
    if (c == 'M' || c == 'm') break;
  }
  if (const std::optional<RawMouse> raw = ParseSgrMouse(report)) {
    if (const std::optional<Event> event = mouseTracker_.Feed(*raw, now)) pending_.push_back(*event);
  }
}

Event CursesBackend::Poll(int timeoutMs) {
  const std::int64_t start = NowMs();
  const std::optional<std::int64_t> end =
      timeoutMs >= 0 ? std::optional<std::int64_t>(start + timeoutMs) : std::nullopt;
  for (;;) {
    if (!pending_.empty()) {
      const Event event = pending_.front();
      pending_.pop_front();
      return event;
    }
    if (TerminalRestore::TakeQuitRequest()) return Event::QuitRequest();
    if (!active_) return {};

    const std::int64_t now = NowMs();
    ExpirePending(now);
    if (!pending_.empty()) continue;

    std::optional<std::int64_t> until = NextDeadline();
    if (end && (!until || *end < *until)) until = end;
    const int waitMs = until ? static_cast<int>(std::clamp<std::int64_t>(
                                   *until - now, 0, std::numeric_limits<int>::max()))
                             : -1;
    const ReadResult read = ReadInput(waitMs);
    if (read == ReadResult::kInput) continue;
    if (read == ReadResult::kEnd) return Event::QuitRequest();
    if (end && NowMs() >= *end) {
      ExpirePending(NowMs());
      if (pending_.empty()) return {};
    }
  }
}

}  // namespace nubis::tui
