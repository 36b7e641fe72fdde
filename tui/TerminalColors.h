#pragma once
// How an attribute byte looks on a given terminal. A PC shows 16 foreground and 16
// background colours; a terminal may have 16 colours, 8, or none, and the user may have
// asked for none (NO_COLOR). This decides the terminal colours and video attributes of
// each attribute byte, and hands out colour pairs, which ncurses has only a limited
// number of, as they are first needed.

#include <cstdint>
#include <map>
#include <utility>

namespace nubis::tui {

enum class ColorDepth : std::uint8_t {
  kNone,     // no colours: bold, reverse and underline, as on a monochrome adapter
  kEight,    // bright foregrounds are bold base colours, bright backgrounds base ones
  kSixteen,  // every attribute as the PC showed it
};

struct TerminalStyle {
  int foreground = -1;  // a curses colour number, -1 without colours
  int background = -1;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  bool invisible = false;  // the text cannot be seen (black on black): draw blanks
  friend bool operator==(const TerminalStyle&, const TerminalStyle&) = default;
};

// The curses number of a PC colour (0-15): the PC counts blue, green, red from bit 0,
// curses red, green, blue.
int CursesColorOf(std::uint8_t pcColor);

// The attribute in shades of grey (black, dark grey, light grey, white), for the
// black-and-white screen mode: light colours turn white, dark ones dark grey, and text
// that would vanish into its background is made to contrast with it.
std::uint8_t GreyAttr(std::uint8_t attr);

TerminalStyle StyleOf(std::uint8_t attr, ColorDepth depth);

// The style in the black-and-white mode (NO_COLOR): the grey attribute, and video
// attributes on top, since greys alone make one of normal, disabled and hot-letter text:
// only white and yellow text is bold; blue and dark grey text (the disabled kind) and
// yellow text is underlined.
TerminalStyle BlackWhiteStyleOf(std::uint8_t attr, ColorDepth depth);

// Colour pairs 1 to pairCount - 1 (pair 0 is the terminal's own default and stays
// unused), allocated lazily for (foreground, background) in curses colour numbers.
class ColorPairPool {
 public:
  explicit ColorPairPool(int pairCount) : pairCount_(pairCount) {}

  struct Pair {
    int number = 0;
    bool isNew = false;  // the caller must define it (init_extended_pair)
  };

  // The pair for the colours. When every pair is taken, the closest one already there
  // serves: one with the same background keeps the layout readable.
  Pair Find(int foreground, int background);

  int used() const { return static_cast<int>(pairs_.size()); }

 private:
  int pairCount_;
  std::map<std::pair<int, int>, int> pairs_;
};

}  // namespace nubis::tui
