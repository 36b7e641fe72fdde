#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "text/TextUtil.h"

namespace nubis {
namespace {

// Names a case in a failure message, with unprintable bytes escaped.
std::string Show(const std::string& text) {
  return testing::PrintToString(text);
}

const std::string kLong300(300, 'x');

TEST(PadRightTest, CutsLongTextsAndFillsShortOnesWithoutTrimming) {
  struct Case {
    std::string text;
    int width;
    char fill;
    std::string expected;
  };
  const Case cases[] = {
      {"ALPHA", 3, ' ', "ALP"},
      {"", 4, '-', "----"},
      {"ALPHA", 0, ' ', ""},
      {"", 0, '*', ""},
      {"ABC", 3, '.', "ABC"},
      {"AB", 5, '.', "AB..."},
      // Blanks are content here: the field keeps them and fills after them.
      {"  AB ", 7, '*', "  AB **"},
      {"  AB ", 3, '*', "  A"},
      {"ALPHA", -2, ' ', ""},
      {"AB", 300, '-', "AB" + std::string(253, '-')},
      {kLong300, 255, ' ', std::string(255, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.text) + " width " + std::to_string(c.width));
    const Str r = PadRight(c.text, c.width, c.fill);
    EXPECT_EQ(r, c.expected);
  }
}

TEST(PadLeftTest, TrimsBlanksFillsOnTheLeftAndNeverCuts) {
  struct Case {
    std::string text;
    int width;
    char fill;
    std::string expected;
  };
  const Case cases[] = {
      // The blanks go before the fill comes: a zero-filled field of "  7 " is "007".
      {"  7 ", 3, '0', "007"},
      {"12345", 3, ' ', "12345"},
      {"  12345  ", 3, ' ', "12345"},
      {"7", 2, '0', "07"},
      {"42", 2, '0', "42"},
      {"", 3, '0', "000"},
      {"    ", 2, '-', "--"},
      {"A B", 5, ' ', "  A B"},
      {"X", 0, ' ', "X"},
      {"X", -1, ' ', "X"},
      // Only the space is a blank: a tab stays and takes a place in the field.
      {"\tX", 3, ' ', " \tX"},
      {"AB", 300, ' ', std::string(253, ' ') + "AB"},
      // A trimmed text longer than a text can be keeps its first 255 characters.
      {"  " + kLong300 + "y", 3, ' ', std::string(255, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.text) + " width " + std::to_string(c.width));
    EXPECT_EQ(PadLeft(c.text, c.width, c.fill), c.expected);
  }
}

TEST(TrimTest, RemovesOnlyTheGivenCharacterAtTheEndsTheModeAsks) {
  struct Case {
    std::string text;
    char mode;
    char ch;
    std::string expected;
  };
  const Case cases[] = {
      {"===", 'T', '=', ""},
      {"===", 't', '=', ""},
      {"===", 'L', '=', ""},
      {"===", 'B', '=', ""},
      {"    ", 'B', ' ', ""},
      {"", 'B', ' ', ""},
      {"", 'L', ' ', ""},
      {"--12-", 'L', '-', "12-"},
      {"--12-", 'l', '-', "12-"},
      {"--12-", 'T', '-', "--12"},
      {"--12-", 'B', '-', "12"},
      // Any letter other than L and T removes at both ends.
      {"ab", 'x', 'a', "b"},
      {"aba", 'x', 'a', "b"},
      {"  x  ", 't', ' ', "  x"},
      {"  x  ", 'l', ' ', "x  "},
      {"  x  ", 'b', ' ', "x"},
      {"  x  ", '?', ' ', "x"},
      // Inner occurrences and other characters, blanks included, stay.
      {"-a--b-", 'B', '-', "a--b"},
      {" -x- ", 'B', '-', " -x- "},
      {"\t x \t", 'B', ' ', "\t x \t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.text) + " mode " + Show(std::string(1, c.mode)) + " ch " +
                 Show(std::string(1, c.ch)));
    EXPECT_EQ(Trim(c.text, c.mode, c.ch), c.expected);
  }
}

TEST(SubTextTest, CountsPositionsFromOneAndStopsAtTheEnd) {
  struct Case {
    std::string text;
    int start;
    int count;
    std::string expected;
  };
  const Case cases[] = {
      {"ABCDEF", 1, 3, "ABC"},
      {"ABCDEF", 3, 2, "CD"},
      {"ABCDEF", 6, 1, "F"},
      {"ABCDEF", 5, 10, "EF"},
      {"ABCDEF", 1, 255, "ABCDEF"},
      {"ABCDEF", 7, 1, ""},
      {"ABCDEF", 300, 1, ""},
      {"ABCDEF", 2, 0, ""},
      {"ABCDEF", 2, -1, ""},
      // A start before the first character reads from the first one; the count is not
      // shortened by the distance.
      {"ABCDEF", 0, 2, "AB"},
      {"ABCDEF", -5, 3, "ABC"},
      {"", 1, 1, ""},
      {"", 0, 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.text) + " start " + std::to_string(c.start) + " count " +
                 std::to_string(c.count));
    EXPECT_EQ(SubText(c.text, c.start, c.count), c.expected);
  }
}

TEST(UpperCaseTest, ChangesOnlyAsciiLetters) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"metar eham 09kt", "METAR EHAM 09KT"},
      {"MiXeD", "MIXED"},
      // The neighbours of the letter ranges, and code page 437 letters such as a-umlaut
      // (0x84) and its capital (0x8E), stay as they are.
      {"@[`{az", "@[`{AZ"},
      {"\x84\x8E\xE1z", "\x84\x8E\xE1Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.text));
    EXPECT_EQ(UpperCase(c.text), c.expected);
  }
}

TEST(WordAtTest, GivesTheNthWordOrTheWholeTextWhenItIsMissing) {
  struct Case {
    std::string text;
    int n;
    std::string expected;
  };
  const Case cases[] = {
      {"  ABC DEF", 1, "ABC"},
      {"  ABC DEF", 2, "DEF"},
      {"ABC  DEF ", 2, "DEF"},
      {"ABC DEF", 3, "ABC DEF"},
      {"", 1, ""},
      {"", 0, ""},
      {"ABC DEF", 0, "ABC DEF"},
      {"ABC DEF", -1, "ABC DEF"},
      // The whole text comes back as it is, blanks included.
      {" ABC ", 2, " ABC "},
      {"   ", 1, "   "},
      {"X", 1, "X"},
      // A tab does not separate words.
      {"A\tB C", 1, "A\tB"},
      {"A\tB C", 2, "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.text) + " n " + std::to_string(c.n));
    EXPECT_EQ(WordAt(c.text, c.n), c.expected);
  }
}

TEST(WordCountTest, CountsWordStartsAndABlankEnd) {
  struct Case {
    std::string text;
    int expected;
  };
  const Case cases[] = {
      {"", 0},     {"   ", 0},   {"EHAM 121150Z", 2}, {"EHAM 121150Z ", 3},
      {"A B", 2},  {"A B ", 3},  {"A B   ", 3},       {"  A", 1},
      {"A", 1},    {"A   B", 2}, {"A  ", 2},          {" A  B  ", 3},
      {"A\tB", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.text));
    EXPECT_EQ(WordCount(c.text), c.expected);
  }
}

// The report decoder walks words 1..WordCount; a line ending in a blank then ends with
// the whole line as its last word.
TEST(WordCountTest, WalkingWordsUpToTheCountEndsWithTheWholeTextAfterABlankEnd) {
  struct Case {
    std::string text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"EHAM 121150Z", {"EHAM", "121150Z"}},
      {"EHAM 121150Z ", {"EHAM", "121150Z", "EHAM 121150Z "}},
      {"  KT  ", {"KT", "  KT  "}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.text));
    std::vector<std::string> walked;
    for (int n = 1; n <= WordCount(c.text); ++n) walked.push_back(WordAt(c.text, n).str());
    EXPECT_EQ(walked, c.words);
  }
}

TEST(IsNumericTest, AcceptsWholeNumbersAndDecimalFractions) {
  struct Case {
    std::string text;
    bool expected;
  };
  const Case cases[] = {
      {"12", true},
      {" 12", true},
      {"-3", true},
      {"+5", true},
      {"-1", true},
      {"2000", true},
      {"12.50", true},
      {".5", true},
      {" .5", true},
      {"-.5", true},
      {"12.", false},
      {".", false},
      {"12 ", false},
      {"2000 ", false},
      {"1.5 ", false},
      {"1 .5", false},
      {"1.2.3", false},
      {"12A", false},
      {"", false},
      {"   ", false},
      {"-", false},
      {"+", false},
      {"--1", false},
      {"+-1", false},
      // A comma is no decimal point here; a tab is no blank.
      {"1,5", false},
      {"\t12", false},
      {"12\t", false},
      // The tail after the point is read like a whole number itself, leading blanks and
      // sign included.
      {"1. 5", true},
      {"1.-5", true},
      // Only the first 12 characters of the tail count.
      {"1.000000000001X", true},
      {"1.00000000000X", false},
      {"0.0000000000005", true},
      // Both the number and its tail have to fit 32 bits.
      {"2147483647", true},
      {"-2147483648", true},
      {"2147483648", false},
      {"-2147483649", false},
      {"-2147483648.5", true},
      {"2147483648.5", false},
      {"0.1234567890", true},
      {"0.12345678901", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.text));
    EXPECT_EQ(IsNumeric(c.text), c.expected);
  }
}

constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

// TextToInt and ReadWholeNumber share one reading; ReadWholeNumber also tells a
// failure apart from a real 0, so both are checked against the same table.
TEST(WholeNumberTest, ReadsBlanksSignAndDigitsToTheEndWithinThirtyTwoBits) {
  struct Case {
    std::string text;
    bool ok;
    std::int32_t value;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {" 42", true, 42},
      {"   -12", true, -12},
      {"+7", true, 7},
      {"-7", true, -7},
      {"007", true, 7},
      {"2147483647", true, kMaxInt},
      {"-2147483648", true, kMinInt},
      {"00000000002147483647", true, kMaxInt},
      // Nine digits and ten, on both sides of the short way for plain digits.
      {"999999999", true, 999999999},
      {"1000000000", true, 1000000000},
      {"0000000000", true, 0},
      {"A1", false, 0},
      {"\x1A" "1", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"abc", false, 0},
      {"42 ", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {"- 12", false, 0},
      {"1.5", false, 0},
      {"\t1", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.text));
    EXPECT_EQ(TextToInt(c.text), c.value);
    std::int32_t value = 12345;
    EXPECT_EQ(ReadWholeNumber(c.text, value), c.ok);
    EXPECT_EQ(value, c.value);
  }
}

TEST(IntToTextTest, WritesDigitsWithAMinusAndNoPadding) {
  struct Case {
    std::int32_t n;
    std::string expected;
  };
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {1000, "1000"},
      {-10, "-10"},
      {kMaxInt, "2147483647"},
      {kMinInt, "-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(IntToText(c.n), c.expected);
  }
}

TEST(TwoDigitsTest, PutsAZeroBeforeASingleDigitOnly) {
  struct Case {
    std::uint16_t n;
    std::string expected;
  };
  const Case cases[] = {
      {0, "00"},  {7, "07"},    {9, "09"},    {10, "10"},       {12, "12"},
      {99, "99"}, {100, "100"}, {123, "123"}, {65535, "65535"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(TwoDigits(c.n), c.expected);
  }
}

TEST(TextToRealTest, ReadsWholeAndFractionPartsSeparately) {
  struct Case {
    std::string text;
    double expected;
  };
  const Case cases[] = {
      {"47.28", 47.28},
      {"47,28", 47.28},
      {" 1 2 . 5", 12.5},
      {"5", 5.0},
      {".25", 0.25},
      {"1.0005", 1.0005},
      {"10.10", 10.1},
      {"12.", 12.0},
      {"", 0.0},
      {"   ", 0.0},
      {"+3.5", 3.5},
      // The sign of the whole part is the sign of the number.
      {"-47.28", -47.28},
      {"-33.56", -33.56},
      {"-0.5", -0.5},
      {"-.5", -0.5},
      {"-N.5", -0.5},
      // An unreadable whole part counts as 0 and leaves the fraction.
      {"N47.28", 0.28},
      {"5e.5", 0.5},
      {"inf.5", 0.5},
      // Later separators are dropped from the fraction part.
      {"1.2.3", 1.23},
      {"1,2.3", 1.23},
      // Each part keeps 10 characters.
      {"12345678901.5", 1234567890.5},
      {"0.123456789123", 0.1234567891},
      // A part is read as a real number, exponent and sign included, and divided by 10 to
      // the number of characters kept.
      {"1e2.5", 100.5},
      {"1.5E1", 1.05},
      {"1.5e+1", 1.005},
      {"1.-5", 0.95},
      // An unreadable fraction part counts as 0.
      {"1.5e", 1.0},
      {"1.x", 1.0},
      {"3.14\t", 3.0},
      // What the library readers would accept beyond a number is no number here.
      {"inf", 0.0},
      {"nan", 0.0},
      {"0x10", 0.0},
      {"1e999", 0.0},
      {"1e999.5", 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.text));
    EXPECT_DOUBLE_EQ(TextToReal(c.text), c.expected);
  }
}


// The positions of a station list and of an area take a shortcut; a blank inside the
// number sends the same number the general way, which TextToReal reads alike.
TEST(TextToRealTest, PositionTextsReadTheSameAsTheGeneralWay) {
  const char* const texts[] = {" 47.28",  "-33.56",   "  -008.50", "+3.5",       "0.00",
                               "-0.00",   "89.99",    "-179.99",   "123456789.0123456789",
                               "1.5",     "007.070",  "-0.001",    "999999999.9999999999"};
  for (const char* text : texts) {
    std::string spread = text;
    spread.insert(spread.find_first_of("0123456789") + 1, " ");
    SCOPED_TRACE(Show(text) + " against " + Show(spread));
    const double direct = TextToReal(text);
    const double general = TextToReal(spread);
    EXPECT_EQ(std::signbit(direct), std::signbit(general));
    EXPECT_EQ(direct, general);
  }
  EXPECT_TRUE(std::signbit(TextToReal("-0.00")));  // the sign of the whole part, even of 0
}

TEST(IsNumericTest, ALongWholeNumberIsReadInTheFractionFieldToo) {
  EXPECT_TRUE(IsNumeric(std::string(11, ' ') + "5"));
  // Twelve blanks fill the field before the digit.
  EXPECT_FALSE(IsNumeric(std::string(12, ' ') + "5"));
  EXPECT_TRUE(IsNumeric("000000000000001"));
}

TEST(TrimViewTest, TrimsLikeTrimWithoutTheCut) {
  const std::string cases[] = {"", "   ", " A ", "==A==", "A", kLong300, " " + kLong300 + " "};
  for (const std::string& text : cases) {
    for (char mode : {'L', 'T', 'B', 'l', 't'}) {
      SCOPED_TRACE(Show(text) + " mode " + mode);
      EXPECT_EQ(Str(TrimView(text, mode, ' ')), Trim(text, mode, ' '));
      EXPECT_EQ(Str(TrimView(text, mode, '=')), Trim(text, mode, '='));
    }
  }
  EXPECT_EQ(300u, TrimView(" " + kLong300, 'L', ' ').size());
}

TEST(UpperCaseInPlaceTest, ChangesWhatUpperCaseChangesAndTellsWhenItWould) {
  std::string every;
  for (int c = 0; c < 256; ++c) every.push_back(static_cast<char>(c));
  for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{17},
                             std::size_t{80}, std::size_t{256}}) {
    const std::string text = every.substr(256 - length);
    std::string changed = text;
    UpperCaseInPlace(changed);
    EXPECT_EQ(UpperCase(text), changed.substr(0, 255));
    EXPECT_EQ(UpperCase(text).view() != std::string_view(text).substr(0, 255),
              HasSmallLetters(text.substr(0, 255)));
  }
  EXPECT_FALSE(HasSmallLetters("EHAM 121150Z 24010KT 9999 FEW020 12/08 Q1013 NOSIG"));
  EXPECT_TRUE(HasSmallLetters("EHAM 121150Z 24010KT 9999 FEW020 12/08 Q1013 NOSIg"));
  EXPECT_FALSE(HasSmallLetters("\x81\x84@[`{"));
  // Each byte value alone at each place of texts a few words long, between bytes that
  // carry when added to (FFh) and letters' neighbours ('`', '{'), is found exactly when
  // it is a small letter.
  for (int c = 0; c < 256; ++c) {
    for (const char around : {'\xFF', '`', '{', 'Z'}) {
      for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
          std::string text(length, around);
          text[at] = static_cast<char>(c);
          ASSERT_EQ(c >= 'a' && c <= 'z', HasSmallLetters(text))
              << "byte " << c << " at " << at << " of " << length;
        }
      }
    }
  }
}

// Words answers as WordAt and WordCount do (its Count too), in any order of questions, also for a text
// of more words than it keeps.
TEST(WordsTest, FindsTheWordsWordAtFinds) {
  std::string many;
  for (int k = 0; k < 140; ++k) many += " W" + std::to_string(k);
  const std::string cases[] = {"",         "   ",     "EHAM 121150Z", "EHAM 121150Z ",
                               "  KT  ",   "A\tB C", " A  B  ",      "X",
                               many,       many + " ", kLong300};
  for (const std::string& text : cases) {
    SCOPED_TRACE(Show(text.substr(0, 40)));
    const int count = WordCount(text);
    Words forward(text);
    for (int n = -1; n <= count + 2; ++n) {
      EXPECT_EQ(Str(forward.At(n)), WordAt(text, n)) << "word " << n;
    }
    Words backward(text);
    for (int n = count + 2; n >= -1; --n) {
      EXPECT_EQ(Str(backward.At(n)), WordAt(text, n)) << "word " << n;
    }
    Words has(text);
    int words = 0;
    while (has.Has(words + 1)) ++words;
    EXPECT_EQ(words, count - (count > 0 && text.back() == ' ' ? 1 : 0));
    Words counted(text);
    counted.At(2);  // a count after some words were asked for counts them all the same
    EXPECT_EQ(counted.Count(), count);
    EXPECT_EQ(Words(text).Count(), count);
  }
}

}  // namespace
}  // namespace nubis

namespace nubis {
namespace {

TEST(PathEndTest, ShowsTheEndOfAPathThatDoesNotFit) {
  const struct {
    std::string path;
    std::size_t width;
    std::string shown;
  } cases[] = {
      {"C:\\OBS\\EUROPE.OBS", 17, "C:\\OBS\\EUROPE.OBS"},  // fits: whole
      {"C:\\TMP\\NUBIS\\OBS\\EUROPE.OBS", 20, "...\\OBS\\EUROPE.OBS"},
      {"C:\\TMP\\NUBIS\\OBS\\EUROPE.OBS", 23, "...\\OBS\\EUROPE.OBS"},  // from a separator
      {"C:\\TMP\\NUBIS\\OBS\\EUROPE.OBS", 25, "...\\NUBIS\\OBS\\EUROPE.OBS"},
      {"/home/pilot/obs/europe.obs", 14, ".../europe.obs"},
      {"C:\\" + std::string(40, 'X') + ".OBS", 20, "..." + std::string(13, 'X') + ".OBS"},
      {"C:\\" + std::string(30, 'D') + "\\A.OBS", 20, "..." + std::string(11, 'D') + "\\A.OBS"},
      {"ABCDEF", 3, "DEF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.shown, PathEnd(c.path, c.width)) << c.path << " in " << c.width;
    EXPECT_LE(PathEnd(c.path, c.width).size(), c.width) << c.path;
  }
}

}  // namespace
}  // namespace nubis
