/*
 * Checks how the fixed-capacity Text stores, joins and orders characters, and how it mixes with
 * Str, which holds up to 255. The tests feed it literals, strings, views and other texts, then
 * compare the result with the characters expected to survive: what exceeds the capacity is dropped
 * from the end. Overlap is a second concern, where a text is assigned or appended from a view of
 * its own storage. The tests share no state, so each can run alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "text/Text.h"

namespace nubis {
namespace {

// Copying into a std::string keeps zero bytes, and the printer escapes unprintable ones, so a case
// such as C4h stays readable in a failure message.
std::string Show(std::string_view text) {
  return testing::PrintToString(std::string(text));
}

TEST(TextTest, StoringALongerTextKeepsItsFirstCharacters) {
  const Text<4> fromLiteral("EHAMX");
  const Text<4> fromString(std::string("LFPGXYZ"));
  const Text<4> fromView(std::string_view("EDDFRANKFURT", 12));
  const Text<4> fromWiderText(Str("KJFK INTL"));
  const std::string longText = std::string(300, 'q') + "tail";
  const Str fromLong(longText);
  EXPECT_EQ(fromLiteral, "EHAM");
  EXPECT_EQ(fromString, "LFPG");
  EXPECT_EQ(fromView, "EDDF");
  EXPECT_EQ(fromWiderText, "KJFK");
  EXPECT_EQ(fromLong, std::string(255, 'q'));
  EXPECT_EQ(fromLong.size(), 255u);

  const Text<1> single("XY");
  EXPECT_EQ(single, "X");
  const Text<4> exact("ABCD");
  EXPECT_EQ(exact, "ABCD");
}

TEST(TextTest, AssignmentReplacesTheWholeTextAndCuts) {
  Text<4> t("ABCD");
  t = "xy";  // a shorter text must not leave the old tail behind
  EXPECT_EQ(t, "xy");
  EXPECT_EQ(t.size(), 2u);
  t = std::string("123456");
  EXPECT_EQ(t, "1234");
  t = Str("WXYZ+");
  EXPECT_EQ(t, "WXYZ");
  // A default view has a null pointer and length 0; assigning it gives the empty text.
  t = std::string_view();
  EXPECT_TRUE(t.empty());
  t = "ABCDEF";
  t.clear();
  EXPECT_EQ(t, "");
  // A text stored into itself from a later position moves its characters forward.
  t = "ABCD";
  t = t.view().substr(1);
  EXPECT_EQ(t, "BCD");
}

TEST(TextTest, AppendingKeepsWhatFitsAndDropsTheRest) {
  Text<5> t("ABC");
  t += "DEFG";
  EXPECT_EQ(t, "ABCDE");
  t += 'X';
  t += "more";
  EXPECT_EQ(t, "ABCDE");

  Text<8> doubled("ABC");
  doubled += doubled.view();  // appending a text to itself reads the old characters
  EXPECT_EQ(doubled, "ABCABC");
  // Six characters are held and six more offered, but two places are left, so just AB is added.
  doubled += doubled.view();
  EXPECT_EQ(doubled, "ABCABCAB");

  // 254 characters leave one place: b takes index 254, c is dropped, and the later z changes
  // nothing.
  Str full(std::string(254, 'a'));
  full += "bc";
  EXPECT_EQ(full.size(), 255u);
  EXPECT_EQ(full[254], 'b');
  full += 'z';
  EXPECT_EQ(full.size(), 255u);
  EXPECT_EQ(full[254], 'b');
}

TEST(TextTest, ConcatenationGivesAGeneralTextNotTheLeftCapacity) {
  const Text<4> code("EHAM");
  EXPECT_EQ(code + " 121150Z", "EHAM 121150Z");
  EXPECT_EQ(code + '=', "EHAM=");
  EXPECT_EQ("ICAO " + code, "ICAO EHAM");
  EXPECT_EQ(code + Text<2>("AM"), "EHAMAM");

  // The sum of 256 characters passes even the general capacity, so Y is kept and Z dropped.
  const Str nearlyFull(std::string(254, 'a'));
  const Str joined = nearlyFull + "YZ";
  EXPECT_EQ(joined.size(), 255u);
  EXPECT_EQ(joined, std::string(254, 'a') + "Y");
}

// Sorting of station lists depends on this order: bytes compared as unsigned values, so
// the code page 437 letters above 127 come after ASCII, and a text before its extensions.
TEST(TextTest, OrdersByUnsignedBytesWithShorterTextsFirst) {
  struct Case {
    std::string a;
    std::string b;
    std::strong_ordering expected;
  };
  const Case cases[] = {
      {"\xC4", "A", std::strong_ordering::greater},
      {"\x80", "\x7F", std::strong_ordering::greater},
      {"\xFF", "\xFE", std::strong_ordering::greater},
      {"a", "Z", std::strong_ordering::greater},
      {"A", "AB", std::strong_ordering::less},
      {"", "A", std::strong_ordering::less},
      {"", "", std::strong_ordering::equal},
      {"AB", "AB", std::strong_ordering::equal},
      {"B", "AB", std::strong_ordering::greater},
      {"AB\xC4", "ABA", std::strong_ordering::greater},
      {std::string("A\0", 2), "A", std::strong_ordering::greater},
      {std::string("A\0B", 3), std::string("A\0C", 3), std::strong_ordering::less},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.a) + " vs " + Show(c.b));
    const Str a(c.a);
    const Str b(c.b);
    // Twelve places hold the longest case uncut, so the other capacity alone must not change the
    // order.
    const Text<12> narrowB(c.b);
    EXPECT_EQ(a <=> b, c.expected);
    // Comparing 0 with an ordering reverses it: greater becomes less, and equal stays equal.
    EXPECT_EQ(b <=> a, 0 <=> c.expected);
    EXPECT_EQ(a <=> std::string_view(c.b), c.expected);
    EXPECT_EQ(a <=> narrowB, c.expected);
    EXPECT_EQ(a == b, c.expected == 0);
    EXPECT_EQ(a == narrowB, c.expected == 0);
    EXPECT_EQ(a < b, c.expected < 0);
  }
}

TEST(TextTest, ComparesWithLiteralsStringsAndOtherCapacities) {
  // Where char is signed, C4h is negative and a plain char comparison would put it before A (41h).
  const Str upper("\xC4");
  EXPECT_GT(upper, "A");
  EXPECT_LT("A", upper);
  EXPECT_GT(upper, std::string("A"));
  EXPECT_NE(upper, "A");

  // A field compares by what it holds after the cut.
  const Text<4> code("EHAMX");
  EXPECT_EQ(code, Str("EHAM"));
  EXPECT_LT(code, Str("EHAMX"));
  EXPECT_EQ(std::string("EHAM"), code);

  std::vector<Str> names = {"\x8E", "ZULU", "ALPHA", "AL", "alpha"};
  std::sort(names.begin(), names.end());
  const std::vector<Str> sorted = {"AL", "ALPHA", "ZULU", "alpha", "\x8E"};
  EXPECT_EQ(names, sorted);
}


// Texts of every length up to 20, compared and copied with a difference at each place:
// short texts are copied and compared in overlapping words, not byte by byte.
TEST(TextTest, ShortTextsCompareAndCopyAtEveryLength) {
  for (std::size_t n = 0; n <= 20; ++n) {
    const std::string text = std::string("ABCDEFGHIJKLMNOPQRSTU").substr(0, n);
    SCOPED_TRACE(n);
    const Str copy(text);
    EXPECT_EQ(copy.view(), text);
    EXPECT_TRUE(copy == text);
    const Text<20> field = copy;
    EXPECT_TRUE(field == copy);
    for (std::size_t k = 0; k < n; ++k) {
      std::string other = text;
      // The small x occurs nowhere among the capitals, so exactly place k differs.
      other[k] = 'x';
      EXPECT_FALSE(copy == other) << "differs at " << k;
    }
    EXPECT_FALSE(copy == text + "V");
    // The one character in front makes the appended bytes land at offset 1, not at the start of
    // the text.
    Str appended("<");
    appended += text;
    EXPECT_EQ(appended.view(), "<" + text);
  }
}

TEST(TextTest, ATextTakesAPartOfItself) {
  Str t("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // The source is places 3 to 22 and the target 0 to 19 of the same storage, so the copy must not
  // overwrite characters it has yet to read.
  t = t.view().substr(3, 20);
  EXPECT_EQ("3456789ABCDEFGHIJKLM", t.view());
  t = t.view().substr(1, 5);
  EXPECT_EQ("45678", t.view());
  t = t.view().substr(2);
  EXPECT_EQ("678", t.view());
  t += t.view();
  EXPECT_EQ("678678", t.view());
}

}  // namespace
}  // namespace nubis
