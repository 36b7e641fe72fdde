#include "decode/LineGroups.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "text/TextUtil.h"

namespace nubis {
namespace {

// LineGroups finds what Words finds: the same count and the same group for every
// number asked, the numbers past the groups included.
void ExpectSameGroups(const std::string& line) {
  SCOPED_TRACE("[" + line + "] of " + std::to_string(line.size()));
  Words words(line);
  const LineGroups groups(line);
  const int count = Words(line).Count();
  ASSERT_EQ(count, groups.Count());
  for (int n = 0; n <= count + 2; ++n) {
    ASSERT_EQ(words.Has(n), groups.Has(n)) << n;
    const std::string_view expected = words.At(n);
    const std::string_view found = groups.At(n);
    // The same characters of the line, not only the same text.
    ASSERT_EQ(expected.data(), found.data()) << n;
    ASSERT_EQ(expected.size(), found.size()) << n;
  }
}

TEST(LineGroups, FindsTheGroupsWordsFinds) {
  // Groups and blank runs across the eight-character steps and the 64-character words
  // of the map, at its end of 256 characters and past it, one character groups, blanks
  // at the start and the end, and lines of nothing but blanks.
  const std::vector<std::string> fixed = {
      "",
      " ",
      "        ",
      "A",
      "LSZB 121220Z 24008KT 9999 FEW030 18/09 Q1015 NOSIG",
      "LSZB 121220Z 24008KT ",
      "   LSZB   121220Z   ",
      std::string(63, 'A') + " B",
      std::string(64, 'A') + " B",
      std::string(64, 'A') + std::string(64, ' ') + "C",
      std::string(255, 'X'),
      std::string(256, 'X'),
      std::string(257, 'X'),
      std::string(255, ' ') + "Y",
      std::string(256, ' ') + "Y",
  };
  for (const std::string& line : fixed) ExpectSameGroups(line);

  // Many groups: past the 128 kept ones.
  std::string many;
  for (int k = 0; k < 150; ++k) many += "A ";
  ExpectSameGroups(many);
  ExpectSameGroups(many.substr(0, 255));

  std::mt19937 random(11);
  for (int round = 0; round < 4000; ++round) {
    const std::size_t length = random() % 300;
    std::string line;
    while (line.size() < length) {
      const std::size_t run = 1 + random() % (random() % 4 == 0 ? 70 : 9);
      const char c = random() % 2 == 0 ? ' ' : static_cast<char>('A' + random() % 26);
      line.append(run, c);
      // A byte above 127 and a zero byte are no blanks either.
      if (random() % 16 == 0) line += random() % 2 == 0 ? '\xA0' : '\0';
    }
    line.resize(length);
    ExpectSameGroups(line);
  }
}

TEST(LineGroups, FindsTheGroupsOfEveryRealReport) {
  std::ifstream corpus(NUBIS_CORPUS_FILE);
  ASSERT_TRUE(corpus.good()) << NUBIS_CORPUS_FILE;
  int lines = 0;
  for (std::string line; std::getline(corpus, line); ++lines) ExpectSameGroups(line);
  EXPECT_GT(lines, 2000);
}

}  // namespace
}  // namespace nubis
