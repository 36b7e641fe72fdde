#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/ScreenBuffer.h"
#include "tui/Snapshot.h"

namespace nubis::tui {
namespace {

// The character bytes of each row, for the cases that need no colours.
std::vector<std::string> Rows(const ScreenBuffer& buffer) {
  std::vector<std::string> rows;
  for (int y = 0; y < buffer.height(); ++y) {
    std::string row;
    for (int x = 0; x < buffer.width(); ++x) row.push_back(static_cast<char>(buffer.At(x, y).ch));
    rows.push_back(row);
  }
  return rows;
}

// Nested clips, a text cut at both ends, a fill cut by two clips, writes beyond every
// edge, and the cursor: the whole screen as its snapshot.
TEST(ScreenBufferTest, ClippedDrawingAsSnapshot) {
  ScreenBuffer screen(12, 4, {'.', 0x07});
  screen.PushClip({2, 0, 10, 3});
  screen.WriteText(0, 1, "\xC9\xCD Title \xCD\xCD\xBB", 0x1F);
  screen.PushClip({0, 2, 12, 4});  // meets the outer clip in row 2 only
  screen.FillRect({0, 0, 12, 4}, {0xB1, 0x4E});
  screen.PopClip();
  screen.PutChar(1, 0, 'X', 0x70);  // left of the clip
  screen.PutChar(2, 0, 0x94, 0x2F);
  screen.PopClip();
  screen.PutChar(11, 3, 0xFE, 0x0C);
  screen.PutChar(12, 3, 'X', 0x70);  // beyond the buffer
  screen.PutChar(-1, 0, 'X', 0x70);
  screen.SetCursor(3, 1);
  screen.ShowCursor(true);

  EXPECT_EQ(
      "screen 12x4 cursor 3,1 visible\n"
      "text\n"
      "00 ..ö.........|\n"
      "01 .. Title ═..|\n"
      "02 ..▒▒▒▒▒▒▒▒..|\n"
      "03 ...........■|\n"
      "foreground\n"
      "00 77F777777777|\n"
      "01 77FFFFFFFF77|\n"
      "02 77EEEEEEEE77|\n"
      "03 77777777777C|\n"
      "background\n"
      "00 002000000000|\n"
      "01 001111111100|\n"
      "02 004444444400|\n"
      "03 000000000000|\n",
      Snapshot(screen));
}

TEST(ScreenBufferTest, CellsOutsideReadAsDefaultBlanks) {
  ScreenBuffer screen(3, 2, {'#', 0x4F});
  EXPECT_EQ((Cell{'#', 0x4F}), screen.At(2, 1));
  for (const Point p : {Point{-1, 0}, Point{3, 0}, Point{0, -1}, Point{0, 2}}) {
    EXPECT_EQ(Cell{}, screen.At(p.x, p.y)) << p.x << "," << p.y;
  }
  EXPECT_EQ(' ', Cell{}.ch);
  EXPECT_EQ(0x07, Cell{}.attr);
}

TEST(ScreenBufferTest, ResizeKeepsWhatBothSizesHold) {
  ScreenBuffer screen(4, 2);
  screen.WriteText(0, 0, "ABCD", 0x07);
  screen.WriteText(0, 1, "EFGH", 0x07);
  screen.Resize(3, 3, {'#', 0x01});
  EXPECT_EQ((std::vector<std::string>{"ABC", "EFG", "###"}), Rows(screen));
  EXPECT_EQ(0x01, screen.At(0, 2).attr);
  screen.Resize(5, 1, {'-', 0x07});
  EXPECT_EQ((std::vector<std::string>{"ABC--"}), Rows(screen));
  screen.Resize(0, 0);
  EXPECT_EQ((Size{0, 0}), screen.size());
  screen.PutChar(0, 0, 'X', 0x07);  // nowhere to go, and no harm
}

TEST(ScreenBufferTest, ResizeEmptiesTheClipStack) {
  ScreenBuffer screen(4, 4);
  screen.PushClip({0, 0, 1, 1});
  screen.Resize(6, 5);
  EXPECT_EQ((Rect{0, 0, 6, 5}), screen.ClipRect());
  screen.PutChar(5, 4, 'Z', 0x07);
  EXPECT_EQ('Z', screen.At(5, 4).ch);
}

TEST(ScreenBufferTest, ClipStackNestsAndUnwinds) {
  ScreenBuffer screen(10, 10);
  EXPECT_EQ((Rect{0, 0, 10, 10}), screen.ClipRect());
  {
    ClipScope outer(screen, {2, 2, 8, 8});
    EXPECT_EQ((Rect{2, 2, 8, 8}), screen.ClipRect());
    {
      // A child that reaches beyond its owner is kept inside it.
      ClipScope inner(screen, {5, 0, 20, 4});
      EXPECT_EQ((Rect{5, 2, 8, 4}), screen.ClipRect());
      ClipScope disjoint(screen, {0, 0, 1, 1});
      EXPECT_TRUE(screen.ClipRect().Empty());
      screen.FillRect({0, 0, 10, 10}, {'X', 0x07});
    }
    EXPECT_EQ((Rect{2, 2, 8, 8}), screen.ClipRect());
  }
  EXPECT_EQ((Rect{0, 0, 10, 10}), screen.ClipRect());
  EXPECT_EQ(ScreenBuffer(10, 10), screen) << "an empty clip lets nothing through";
  screen.PopClip();  // one pop too many leaves the whole buffer
  EXPECT_EQ((Rect{0, 0, 10, 10}), screen.ClipRect());
}

TEST(ScreenBufferTest, FillAndTextReachingOffTheBuffer) {
  ScreenBuffer screen(5, 3, {'.', 0x07});
  screen.FillRect({-2, -2, 2, 2}, {'#', 0x07});
  screen.WriteText(3, 2, "abc", 0x07);
  screen.WriteText(-2, 1, "xyz", 0x07);
  EXPECT_EQ((std::vector<std::string>{"##...", "z#...", "...ab"}), Rows(screen));
}

TEST(ScreenBufferTest, EqualWhenTheyLookTheSame) {
  ScreenBuffer a(4, 2);
  ScreenBuffer b(4, 2);
  b.PushClip({0, 0, 1, 1});
  EXPECT_EQ(a, b) << "the clip stack is not content";
  b.SetCursor(1, 1);
  EXPECT_NE(a, b);
  a.SetCursor(1, 1);
  a.ShowCursor(true);
  EXPECT_NE(a, b);
  b.ShowCursor(true);
  EXPECT_EQ(a, b);
  b.PopClip();
  b.PutChar(3, 1, ' ', 0x70);
  EXPECT_NE(a, b) << "a change of colour alone";
  EXPECT_NE(ScreenBuffer(4, 2), ScreenBuffer(2, 4));
}

}  // namespace
}  // namespace nubis::tui
