#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "run/ReportScan.h"

namespace nubis {
namespace {

// Every way of making the bitmaps this machine has: the tests run them all.
std::vector<ScanWidth> Widths() {
  std::vector<ScanWidth> widths = {ScanWidth::kBytes, ScanWidth::kSixteen};
  if (WidestScanWidth() == ScanWidth::kWidest) widths.push_back(ScanWidth::kWidest);
  return widths;
}

const char* Name(ScanWidth width) {
  switch (width) {
    case ScanWidth::kBytes:
      return "byte by byte";
    case ScanWidth::kSixteen:
      return "16 bytes at a time";
    case ScanWidth::kWidest:
      return "32 bytes at a time";
  }
  return "?";
}

// Sets a scan width for the life of a test and the widest again afterwards.
class WidthGuard {
 public:
  explicit WidthGuard(ScanWidth width) { SetScanWidth(width); }
  ~WidthGuard() { SetScanWidth(ScanWidth::kWidest); }
};

bool IsControl(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b <= 0x1F || b == 0x7F;
}

// The line at `from` read byte by byte, as TextScan::Line should find it.
bool ExpectedLine(const std::string& text, std::size_t from, std::size_t most, ScannedLine& line,
                  std::size_t& stop) {
  stop = from;
  line.holdsEnd = false;
  line.zs = 0;
  line.zsBits[0] = line.zsBits[1] = 0;
  while (stop < text.size() && !IsControl(text[stop])) {
    if (text[stop] == '=') line.holdsEnd = true;
    if (text[stop] == 'Z' || text[stop] == 'z') {
      ++line.zs;
      const std::size_t k = stop - from;
      if (k < 128) line.zsBits[k / 64] |= std::uint64_t{1} << (k % 64);
    }
    ++stop;
  }
  return stop - from <= most;
}

// Bytes of every kind, the ones the scan looks for more often than the others, and the
// bytes around the edges of the blocks of 64 among them.
std::string RandomText(std::mt19937& random, std::size_t size) {
  static const std::string kCommon = "EDDF 121150Z 24010KT 9999 Q1013= \r\n";
  static const std::string kRare = std::string("\t\x1a\x7f\x1f\x20\x80\xff\x00z=Zyx\r\n", 15);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string text;
  for (std::size_t k = 0; k < size; ++k) {
    const int roll = percent(random);
    if (roll < 70) {
      text += kCommon[std::uniform_int_distribution<std::size_t>(0, kCommon.size() - 1)(random)];
    } else if (roll < 90) {
      text += kRare[std::uniform_int_distribution<std::size_t>(0, kRare.size() - 1)(random)];
    } else {
      text += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    }
  }
  return text;
}

TEST(ReportScanTest, EveryWayMakesTheBitmapsOfEachByte) {
  std::mt19937 random(64);
  const std::string text = RandomText(random, 64 * 40);
  for (ScanWidth width : Widths()) {
    SCOPED_TRACE(Name(width));
    WidthGuard guard(width);
    // From every start within a block, so that the loads of each width meet every
    // alignment.
    for (std::size_t from = 0; from < 64; from += 7) {
      std::vector<BlockMasks> masks(30);
      ScanBlocks(text.data() + from, masks.size(), masks.data());
      for (std::size_t k = 0; k < 64 * masks.size(); ++k) {
        const char c = text[from + k];
        const std::uint64_t bit = std::uint64_t{1} << (k % 64);
        const BlockMasks& m = masks[k / 64];
        ASSERT_EQ(IsControl(c), (m.control & bit) != 0) << from << " " << k;
        ASSERT_EQ(c == '=', (m.ends & bit) != 0) << from << " " << k;
        ASSERT_EQ(c == 'Z' || c == 'z', (m.zs & bit) != 0) << from << " " << k;
      }
    }
  }
}

void ExpectLinesAsReadByteByByte(const std::string& text, std::size_t most) {
  std::vector<BlockMasks> memory;
  // One scan read from every start in turn, as the filter reads on, and a new scan for
  // each start, as the filter begins again after a report it leaves.
  TextScan onward(text.data(), text.data() + text.size(), memory);
  for (std::size_t from = 0; from <= text.size(); ++from) {
    ScannedLine expected;
    std::size_t stop = 0;
    const bool fits = ExpectedLine(text, from, most, expected, stop);
    std::vector<BlockMasks> own;
    TextScan anew(text.data() + from, text.data() + text.size(), own);
    for (TextScan* scan : {&onward, &anew}) {
      ScannedLine line;
      ASSERT_EQ(fits, scan->Line(text.data() + from, most, line)) << from;
      if (!fits) continue;
      ASSERT_EQ(stop, static_cast<std::size_t>(line.stop - text.data())) << from;
      ASSERT_EQ(expected.holdsEnd, line.holdsEnd) << from;
      ASSERT_EQ(expected.zs, line.zs) << from;
      ASSERT_EQ(expected.zsBits[0], line.zsBits[0]) << from;
      ASSERT_EQ(expected.zsBits[1], line.zsBits[1]) << from;
    }
  }
}

TEST(ReportScanTest, LinesStopAtTheirFirstControlCharacterOrTheTextsEnd) {
  // Lines that end, hold an "=" or a Z, or a control character, at the edges of the
  // blocks of 64 bytes and at the text's end: a CR LF split over two blocks, a line
  // across two and three blocks, one ending on a block's last byte.
  std::string edges(64 * 4 + 10, 'X');
  edges[62] = '\r';
  edges[63] = '\n';
  edges[64 + 63] = '\r';
  edges[128] = '\n';
  edges[128 + 1] = 'Z';
  edges[128 + 62] = '=';
  edges[128 + 63] = 'z';
  edges[192] = '\t';
  edges[192 + 63] = '\x7f';
  edges[255 + 9] = '=';
  for (ScanWidth width : Widths()) {
    SCOPED_TRACE(Name(width));
    WidthGuard guard(width);
    for (std::size_t most :
         {std::size_t{0}, std::size_t{63}, std::size_t{64}, std::size_t{80}, std::size_t{127}}) {
      SCOPED_TRACE(most);
      ExpectLinesAsReadByteByByte(edges, most);
      // Text ends of every length past the last whole block.
      for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64},
                               std::size_t{65}, std::size_t{192}}) {
        ExpectLinesAsReadByteByByte(edges.substr(0, size), most);
      }
    }
    std::mt19937 random(80);
    for (int round = 0; round < 20; ++round) {
      ExpectLinesAsReadByteByByte(RandomText(random, 300 + round), 80);
    }
  }
}

}  // namespace
}  // namespace nubis
