#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "tui/Backend.h"
#include "tui/Cell.h"
#include "tui/TerminalColors.h"

namespace nubis::tui {
namespace {

std::string Show(const TerminalStyle& s) {
  char text[64];
  std::snprintf(text, sizeof text, "fg %d bg %d%s%s%s%s", s.foreground, s.background,
                s.bold ? " bold" : "", s.reverse ? " reverse" : "", s.underline ? " underline" : "",
                s.invisible ? " invisible" : "");
  return text;
}

TEST(TerminalColorsTest, CursesNumbersOfThePcColours) {
  // curses: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int color = 0; color < 16; ++color) {
    EXPECT_EQ(expected[color], CursesColorOf(static_cast<std::uint8_t>(color))) << color;
  }
}

TEST(TerminalColorsTest, StylesPerColourDepth) {
  struct Case {
    std::uint8_t attr;
    ColorDepth depth;
    TerminalStyle style;
  };
  const Case cases[] = {
      // 16 colours: every attribute as it is.
      {0x1F, ColorDepth::kSixteen, {15, 4}},
      {0x4E, ColorDepth::kSixteen, {11, 1}},
      {0x70, ColorDepth::kSixteen, {0, 7}},
      {0x3B, ColorDepth::kSixteen, {14, 6}},
      {0xF0, ColorDepth::kSixteen, {0, 15}},
      // 8 colours: a bright foreground is bold on its base colour, a bright background
      // is its base colour.
      {0x1F, ColorDepth::kEight, {7, 4, true}},
      {0x17, ColorDepth::kEight, {7, 4}},
      {0x9E, ColorDepth::kEight, {3, 4, true}},
      {0x08, ColorDepth::kEight, {0, 0, true}},
      {0x70, ColorDepth::kEight, {0, 7}},
      // No colours: the monochrome adapter's looks.
      {0x07, ColorDepth::kNone, {}},
      {0x0F, ColorDepth::kNone, {-1, -1, true}},
      {0x70, ColorDepth::kNone, {-1, -1, false, true}},
      {0x7F, ColorDepth::kNone, {-1, -1, true, true}},
      {0x01, ColorDepth::kNone, {-1, -1, false, false, true}},
      {0x09, ColorDepth::kNone, {-1, -1, true, false, true}},
      {0x00, ColorDepth::kNone, {-1, -1, false, false, false, true}},
      {0x08, ColorDepth::kNone, {-1, -1, true}},
      {0x1F, ColorDepth::kNone, {-1, -1, true, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(c.style), Show(StyleOf(c.attr, c.depth)))
        << "attribute " << std::hex << static_cast<int>(c.attr) << " depth "
        << static_cast<int>(c.depth);
  }
}

TEST(TerminalColorsTest, GreyAttributes) {
  struct Case {
    std::uint8_t attr;
    std::uint8_t grey;
  };
  const Case cases[] = {
      {0x07, 0x07}, {0x70, 0x70}, {0x7F, 0x7F}, {0x0F, 0x0F},
      {0x78, 0x78}, {0x87, 0x87}, {0x1F, 0x8F},  // white on blue: white on dark grey
      {0x30, 0x80},                              // black on cyan
      {0x7E, 0x7F},                              // yellow on light grey
      {0x2D, 0x8F},                              // light magenta on green
      {0x12, 0x8F},  // green on blue: both dark grey, so the text turns white
      {0x7B, 0x7F},  // light cyan on light grey
      {0xE7, 0xF7},  // light grey on yellow: light grey on white
      {0xEB, 0xF0},  // light cyan on yellow: both white, so the text turns black
      {0x11, 0x88},  // one colour on itself stays so
      {0x00, 0x00},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.grey), static_cast<int>(GreyAttr(c.attr)))
        << "attribute " << std::hex << static_cast<int>(c.attr);
  }
}

TEST(TerminalColorsTest, GreyKeepsEveryTextReadable) {
  const std::set<int> greys = {kBlack, kDarkGray, kLightGray, kWhite};
  for (int attr = 0; attr < 256; ++attr) {
    const std::uint8_t grey = GreyAttr(static_cast<std::uint8_t>(attr));
    EXPECT_TRUE(greys.count(ForegroundOf(grey)) && greys.count(BackgroundOf(grey)))
        << std::hex << attr;
    const bool differed = ForegroundOf(static_cast<std::uint8_t>(attr)) !=
                          BackgroundOf(static_cast<std::uint8_t>(attr));
    EXPECT_EQ(differed, ForegroundOf(grey) != BackgroundOf(grey)) << std::hex << attr;
  }
}

TEST(TerminalColorsTest, PairsAreMadeOnFirstUse) {
  ColorPairPool pool(4);  // pairs 1 to 3
  struct Step {
    int foreground, background;
    int number;
    bool isNew;
  };
  const Step steps[] = {
      {7, 0, 1, true},   {7, 0, 1, false},  {0, 7, 2, true}, {15, 4, 3, true},
      {15, 4, 3, false}, {11, 4, 3, false},  // all taken: the pair with the same background serves
  };
  for (const Step& s : steps) {
    const ColorPairPool::Pair pair = pool.Find(s.foreground, s.background);
    EXPECT_EQ(s.number, pair.number) << s.foreground << " on " << s.background;
    EXPECT_EQ(s.isNew, pair.isNew) << s.foreground << " on " << s.background;
  }
  const ColorPairPool::Pair other = pool.Find(1, 6);  // all taken, no such background
  EXPECT_FALSE(other.isNew);
  EXPECT_GE(other.number, 1);
  EXPECT_LE(other.number, 3);
  EXPECT_EQ(3, pool.used());
}

// xterm and screen offer 8 colours and 64 pairs, pair 0 being the terminal's own: all
// 64 combinations cannot have a pair each, and none may end up with pair 0.
TEST(TerminalColorsTest, EightColourTerminalsRunOutGracefully) {
  ColorPairPool pool(64);
  std::set<int> numbers;
  for (int fg = 0; fg < 8; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      const int number = pool.Find(fg, bg).number;
      EXPECT_GE(number, 1);
      EXPECT_LE(number, 63);
      numbers.insert(number);
    }
  }
  EXPECT_EQ(63u, numbers.size());
}

TEST(TerminalColorsTest, ScreenMode) {
  struct Case {
    bool colors;
    const char* noColor;
    std::uint16_t mode;
  };
  const Case cases[] = {
      {true, nullptr, kScreenModeColor},  {true, "", kScreenModeColor},
      {true, "1", kScreenModeBlackWhite}, {true, "0", kScreenModeBlackWhite},
      {false, nullptr, kScreenModeMono},  {false, "1", kScreenModeMono},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.mode, ChooseScreenMode(c.colors, c.noColor))
        << c.colors << " " << (c.noColor ? c.noColor : "(unset)");
  }
  EXPECT_EQ(3, kScreenModeColor);
  EXPECT_EQ(2, kScreenModeBlackWhite);
  EXPECT_EQ(7, kScreenModeMono);
}

}  // namespace
}  // namespace nubis::tui
