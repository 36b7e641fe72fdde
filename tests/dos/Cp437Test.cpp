/*
 * Pins down the conversions from code page 437 bytes to Unicode and back, their ASCII replacements
 * and the UTF-8 output. Chosen pairs are compared with the tables, and loops over the byte range
 * look for what a sample would miss: repeated glyphs, control characters, glyphs of the wrong
 * width. The typed-character loop takes its input from Cp437ToUnicode, so an entry that is wrong
 * in the same way in both directions shows only in the chosen pairs. The tests share no state
 * except the process locale, which the width test changes and puts back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>
#include <string>

#include "dos/Cp437.h"

namespace nubis::dos {
namespace {

TEST(Cp437Test, GlyphsOfChosenBytes) {
  struct Case {
    std::uint8_t byte;
    char32_t codePoint;
  };
  const Case cases[] = {
      {0x00, 0x0020}, {0x01, 0x263A}, {0x02, 0x263B}, {0x03, 0x2665}, {0x07, 0x2022},
      {0x0F, 0x263C}, {0x10, 0x25BA}, {0x11, 0x25C4}, {0x18, 0x2191}, {0x1B, 0x2190},
      {0x1E, 0x25B2}, {0x1F, 0x25BC}, {0x20, 0x0020}, {0x41, 0x0041}, {0x7E, 0x007E},
      {0x7F, 0x2302}, {0x80, 0x00C7}, {0x81, 0x00FC}, {0x8E, 0x00C4}, {0x94, 0x00F6},
      {0x99, 0x00D6}, {0x9A, 0x00DC}, {0x9E, 0x20A7}, {0xA8, 0x00BF}, {0xB0, 0x2591},
      {0xB1, 0x2592}, {0xB2, 0x2593}, {0xB3, 0x2502}, {0xB8, 0x2555}, {0xBA, 0x2551},
      {0xBB, 0x2557}, {0xBC, 0x255D}, {0xBF, 0x2510}, {0xC0, 0x2514}, {0xC4, 0x2500},
      {0xC5, 0x253C}, {0xC8, 0x255A}, {0xC9, 0x2554}, {0xCD, 0x2550}, {0xCE, 0x256C},
      {0xD3, 0x2559}, {0xD9, 0x2518}, {0xDA, 0x250C}, {0xDB, 0x2588}, {0xDC, 0x2584},
      {0xDD, 0x258C}, {0xDE, 0x2590}, {0xDF, 0x2580}, {0xE0, 0x03B1}, {0xE1, 0x00DF},
      {0xE6, 0x00B5}, {0xF8, 0x00B0}, {0xFA, 0x00B7}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<std::uint32_t>(c.codePoint),
              static_cast<std::uint32_t>(Cp437ToUnicode(c.byte)))
        << "byte " << std::hex << static_cast<int>(c.byte);
  }
}

// A slip in the table shows as two bytes with one glyph, or as a control character
// that the terminal would act on instead of showing.
TEST(Cp437Test, EveryByteHasItsOwnPrintableGlyph) {
  std::set<char32_t> seen;
  // Byte 00h is left out because it shares the blank U+0020 with byte 20h.
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(seen.insert(glyph).second) << "byte " << std::hex << byte << " repeats a glyph";
    // The upper range ends just below U+00A0, the no-break space, which is the glyph of byte FFh.
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "byte " << std::hex << byte;
  }
}

// The screen layout assumes one column per cell.
TEST(Cp437Test, EveryGlyphIsOneColumnWide) {
  // Called with nullptr, setlocale only asks. The answer is copied because the next call may
  // overwrite the string it points to.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  for (int byte = 0; byte < 256; ++byte) {
    // wcwidth goes by LC_CTYPE: outside a UTF-8 locale it may give -1 for the line and block
    // glyphs.
    const auto glyph = static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    EXPECT_EQ(1, wcwidth(glyph)) << "byte " << std::hex << byte;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(Cp437Test, TypedCharactersFindTheirByte) {
  for (int byte = 0x20; byte < 256; ++byte) {
    // The way back refuses the glyph of 7Fh, as the cases below show, so it cannot return to its
    // byte.
    if (byte == 0x7F) continue;
    EXPECT_EQ(std::optional<std::uint8_t>(byte),
              UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(byte))))
        << "byte " << std::hex << byte;
  }
  struct Case {
    char32_t codePoint;
    std::optional<std::uint8_t> byte;
  };
  // U+0007 and U+009B must not slip through as bytes 07h and 9Bh: only in the ASCII range are
  // number and byte the same.
  const Case cases[] = {
      {U'x', 0x78},
      {U'\u00F6', 0x94},          // ö
      {U'\u2554', 0xC9},          // ╔
      {U'\u263A', std::nullopt},  // the glyph of 01h is no typed character
      {U'\u20AC', std::nullopt},  // € is not in the code page
      {U'\u0007', std::nullopt},
      {U'\u009B', std::nullopt},
      {U'\u2302', std::nullopt},  // 7Fh's glyph
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.byte, UnicodeToCp437(c.codePoint))
        << "U+" << std::hex << static_cast<std::uint32_t>(c.codePoint);
  }
}

TEST(Cp437Test, AsciiStandIns) {
  struct Case {
    std::uint8_t byte;
    char ascii;
  };
  const Case cases[] = {
      {0x00, ' '}, {0x01, '?'}, {0x10, '>'}, {0x11, '<'}, {0x18, '^'}, {0x19, 'v'}, {0x1E, '^'},
      {0x1F, 'v'}, {0x41, 'A'}, {0x7E, '~'}, {0x7F, '?'}, {0x80, 'C'}, {0x81, 'u'}, {0x8E, 'A'},
      {0x94, 'o'}, {0x99, 'O'}, {0xA4, 'n'}, {0xB0, '#'}, {0xB1, '#'}, {0xB2, '#'}, {0xB3, '|'},
      {0xBA, '|'}, {0xBB, '+'}, {0xC4, '-'}, {0xC5, '+'}, {0xC9, '+'}, {0xCD, '='}, {0xD9, '+'},
      {0xDA, '+'}, {0xDB, '#'}, {0xDF, '#'}, {0xE3, '?'}, {0xFA, '.'}, {0xFE, '#'}, {0xFF, ' '},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.ascii, AsciiFallback(c.byte)) << "byte " << std::hex << static_cast<int>(c.byte);
  }
}

TEST(Cp437Test, AsciiStandInsArePrintableAndLinesStayLines) {
  for (int byte = 0; byte < 256; ++byte) {
    const char c = AsciiFallback(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << std::hex << byte;
    // Bytes B3h to DAh are the line-drawing characters, so a frame shown in ASCII must still be
    // made of line signs.
    if (byte >= 0xB3 && byte <= 0xDA) {
      EXPECT_NE(std::string("+-=|").find(c), std::string::npos) << "byte " << std::hex << byte;
    }
  }
}

TEST(Cp437Test, Utf8Encoding) {
  struct Case {
    char32_t codePoint;
    const char* utf8;
  };
  // One character for each encoded length, one to four bytes. U+00F6 splits into 3 and 36h, which
  // gives C0h + 3 = C3h and 80h + 36h = B6h.
  const Case cases[] = {
      {U'A', "A"},
      {U'\u00F6', "\xC3\xB6"},
      {U'\u2554', "\xE2\x95\x94"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendUtf8(out, c.codePoint);
    EXPECT_EQ(c.utf8, out);
  }
  EXPECT_EQ("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xC3\xB6 \xE2\x98\xBA",
            Cp437ToUtf8("\xC9\xCD\xBB \x94 \x01"));
  // The string is built with a length because a literal "\0" would end at once and convert
  // nothing.
  EXPECT_EQ(" ", Cp437ToUtf8(std::string(1, '\0')));
}

}  // namespace
}  // namespace nubis::dos
