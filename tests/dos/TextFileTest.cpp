#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dos/IoError.h"
#include "dos/TextFile.h"
#include "tests/support/TempDir.h"

namespace nubis::dos {
namespace {

using namespace std::string_literals;
using testing::TempDir;

// Every line of a file, read the way the run reads its input: until AtEnd.
std::vector<std::string> ReadAll(const std::string& dosPath, std::size_t maxLength) {
  std::vector<std::string> lines;
  TextFile file;
  EXPECT_EQ(kOk, file.OpenRead(dosPath));
  // The bound only guards against a reader that never sees the end.
  while (!file.AtEnd() && lines.size() < 100000) {
    std::string line;
    EXPECT_EQ(kOk, file.ReadLine(line, maxLength));
    lines.push_back(line);
  }
  EXPECT_EQ(kOk, file.Close());
  return lines;
}

// The same with ReadLineView, whose lines are views into the file's buffer or `spare`.
std::vector<std::string> ReadAllViews(const std::string& dosPath, std::size_t maxLength) {
  std::vector<std::string> lines;
  TextFile file;
  EXPECT_EQ(kOk, file.OpenRead(dosPath));
  std::string spare;
  while (!file.AtEnd() && lines.size() < 100000) {
    std::string_view line = "left over";
    EXPECT_EQ(kOk, file.ReadLineView(line, maxLength, spare));
    lines.emplace_back(line);
  }
  EXPECT_EQ(kOk, file.Close());
  return lines;
}

TEST(TextFileReadTest, ReadsDosAndHostLineEnds) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* label;
    std::string bytes;
    std::size_t maxLength;
    Lines lines;
  };
  const Case cases[] = {
      {"CR LF, last line open", "A\r\nB", 255, {"A", "B"}},
      {"CR LF closed", "A\r\n", 255, {"A"}},
      {"empty second line", "A\r\n\r\n", 255, {"A", ""}},
      {"empty file", "", 255, {}},
      {"LF only", "A\nB\n", 255, {"A", "B"}},
      {"mixed line ends", "A\nB\r\nC\n", 255, {"A", "B", "C"}},
      {"lone CR is text", "A\rB\n", 255, {"A\rB"}},
      {"CR before CR LF", "A\r\r\n", 255, {"A\r"}},
      {"CR at the very end", "A\r", 255, {"A\r"}},
      // \032 is Ctrl-Z.
      {"Ctrl-Z ends the file", "A\r\nB\032C\r\n", 255, {"A", "B"}},
      {"Ctrl-Z after a line end", "A\r\n\032", 255, {"A"}},
      {"Ctrl-Z at once", "\032A\r\n", 255, {}},
      {"long line cut, rest skipped", "ABCDEFG\r\nHI\r\n", 3, {"ABC", "HI"}},
      {"cut right before the CR", "ABC\r\nD\n", 3, {"ABC", "D"}},
      {"cut at a lone CR", "AB\rCD\n", 3, {"AB\r"}},
      {"length zero", "ABC\nDEF\n", 0, {"", ""}},
      {"any byte", "\xB0\x00\xFF\x81\n"s, 255, {"\xB0\x00\xFF\x81"s}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    dir.WriteFile("in.txt", c.bytes);
    EXPECT_EQ(c.lines, ReadAll(dir.Dos("IN.TXT"), c.maxLength));
    EXPECT_EQ(c.lines, ReadAllViews(dir.Dos("IN.TXT"), c.maxLength));
  }
}

TEST(TextFileReadTest, LineEndsAcrossBufferBoundaries) {
  // Lines of lengths around the usual buffer sizes put their CR and LF on both sides
  // of a refill sooner or later; a line longer than the buffer is cut all the same.
  TempDir dir;
  std::string bytes;
  std::vector<std::string> expected;
  for (std::size_t length : {4094u, 4095u, 4096u, 4097u, 8191u, 8192u, 8193u, 20000u}) {
    const std::string line(length, static_cast<char>('a' + length % 26));
    bytes += line + "\r\n";
    expected.push_back(line.substr(0, 8192));
  }
  for (std::size_t length = 0; length < 300; ++length) {
    bytes += std::string(length, 'x') + "\r\n";
    expected.push_back(std::string(length, 'x'));
  }
  dir.WriteFile("long.txt", bytes);
  EXPECT_EQ(expected, ReadAll(dir.Dos("long.txt"), 8192));
  EXPECT_EQ(expected, ReadAllViews(dir.Dos("long.txt"), 8192));
}

// Input is read in blocks of 128 KiB. A line end, a CR of a line end and a Ctrl-Z on
// either side of the first block's end, each read both ways, cut and uncut.
TEST(TextFileReadTest, LinesAcrossTheEndOfAReadBlock) {
  constexpr int kBlock = 128 * 1024;
  const std::string opening(200, 'a');  // a first line, so the long one starts inside
  struct Case {
    const char* label;
    int shift;                       // where the long line's text ends, against the block's end
    std::string tail;                // what follows its text
    std::vector<std::string> lines;  // the rest of the long line, then the lines after it
  };
  const Case cases[] = {
      {"LF first in the next block", 0, "\nB\r\n", {"", "B"}},
      {"CR LF first in the next block", 0, "\r\nB\r\n", {"", "B"}},
      {"CR last in the block, LF first in the next", -1, "\r\nB\r\n", {"", "B"}},
      {"lone CR last in the block", -1, "\rB\n", {"\rB"}},
      {"Ctrl-Z first in the next block",
       0,
       "\x1A"
       "B\r\n",
       {""}},
      {"Ctrl-Z last in the block",
       -1,
       "\x1A"
       "B\r\n",
       {""}},
      {"line across the end", -1, "CD\r\nE", {"CD", "E"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto textLength = static_cast<std::size_t>(kBlock + c.shift) - opening.size() - 2;
    const std::string text(textLength, 'x');
    dir.WriteFile("block.txt", opening + "\r\n" + text + c.tail);

    std::vector<std::string> whole = {opening, text + c.lines.front()};
    whole.insert(whole.end(), c.lines.begin() + 1, c.lines.end());
    EXPECT_EQ(whole, ReadAll(dir.Dos("block.txt"), 2 * kBlock));
    EXPECT_EQ(whole, ReadAllViews(dir.Dos("block.txt"), 2 * kBlock));

    std::vector<std::string> cut = whole;
    cut[1].resize(255);
    EXPECT_EQ(cut, ReadAll(dir.Dos("block.txt"), 255));
    EXPECT_EQ(cut, ReadAllViews(dir.Dos("block.txt"), 255));
  }
}

TEST(TextFileReadTest, AtEndAndReadingPastTheEnd) {
  TempDir dir;
  dir.WriteFile("empty.txt", "");
  dir.WriteFile("one.txt", "ONE");
  TextFile file;

  ASSERT_EQ(kOk, file.OpenRead(dir.Dos("empty.txt")));
  EXPECT_TRUE(file.AtEnd());
  std::string line = "left over";
  EXPECT_EQ(kOk, file.ReadLine(line, 255));
  EXPECT_EQ("", line);

  // Opening another file closes the first one.
  ASSERT_EQ(kOk, file.OpenRead(dir.Dos("ONE.TXT")));
  EXPECT_EQ("ONE.TXT", file.name().substr(file.name().size() - 7));
  EXPECT_FALSE(file.AtEnd());
  ASSERT_EQ(kOk, file.ReadLine(line, 255));
  EXPECT_EQ("ONE", line);
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(kOk, file.ReadLine(line, 255));
  EXPECT_EQ("", line);
  EXPECT_EQ(kOk, file.Close());
  EXPECT_FALSE(file.IsOpen());
}

// The read block is kept from file to file: a file opened after a longer one, half
// read, shows its own bytes and nothing of the other's, by lines and in Unread alike.
TEST(TextFileReadTest, AnotherFileShowsNothingOfTheLastOne) {
  TempDir dir;
  dir.WriteFile("long.txt", std::string(300, 'L') + "\r\n" + std::string(70000, 'M') + "\r\n");
  dir.WriteFile("short.txt", "S1\r\nS2");
  TextFile file;
  std::string line;
  ASSERT_EQ(kOk, file.OpenRead(dir.Dos("long.txt")));
  ASSERT_FALSE(file.AtEnd());
  ASSERT_EQ(kOk, file.ReadLine(line, 255));
  ASSERT_EQ(std::string(255, 'L'), line);

  ASSERT_EQ(kOk, file.OpenRead(dir.Dos("short.txt")));
  EXPECT_EQ("", file.Unread());  // nothing read yet
  ASSERT_FALSE(file.AtEnd());
  EXPECT_EQ("S1\r\nS2", file.Unread());
  std::string_view view;
  std::string spare;
  ASSERT_EQ(kOk, file.ReadLineView(view, 255, spare));
  EXPECT_EQ("S1", view);
  ASSERT_EQ(kOk, file.ReadLine(line, 255));
  EXPECT_EQ("S2", line);
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ("", file.Unread());
  EXPECT_EQ(kOk, file.Close());

  // An empty file after it: at its end at once.
  dir.WriteFile("empty.txt", "");
  ASSERT_EQ(kOk, file.OpenRead(dir.Dos("empty.txt")));
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ("", file.Unread());
  ASSERT_EQ(kOk, file.ReadLine(line, 255));
  EXPECT_EQ("", line);
}

// Lines "L000000" to "L039999", eight bytes each with the LF: 320,000 bytes, more than
// two read blocks, so that line n begins at offset 8n.
std::string NumberedLines() {
  std::string text;
  for (int n = 0; n < 40000; ++n) {
    const std::string digits = std::to_string(n);
    text += "L" + std::string(6 - digits.size(), '0') + digits + "\n";
  }
  return text;
}

TEST(TextFileReadTest, OffsetsSkipsAndReadsElsewhere) {
  TempDir dir;
  const std::string text = NumberedLines();
  dir.WriteFile("LINES.TXT", text);
  TextFile file;
  ASSERT_EQ(kOk, file.OpenRead(dir.Dos("LINES.TXT")));
  EXPECT_TRUE(file.IsRegularFile());
  EXPECT_EQ(text.size(), file.SizeAtOpen());
  std::string line;
  const auto next = [&] {
    EXPECT_EQ(kOk, file.ReadLine(line, 80));
    return line;
  };
  // The offset follows the lines read, also across the end of a read block.
  for (int n = 0; n < 20000; ++n) ASSERT_EQ(text.substr(8 * n, 7), next()) << n;
  EXPECT_EQ(8u * 20000, file.Offset());

  struct Skip {
    const char* name;
    std::uint64_t line;  // the line skipped to
  };
  for (const Skip& skip : {Skip{"within the buffer", 20010}, Skip{"beyond it", 33000},
                           Skip{"within the block read after the skip", 36864}}) {
    SCOPED_TRACE(skip.name);
    ASSERT_EQ(kOk, file.SkipTo(8 * skip.line));
    EXPECT_EQ(8 * skip.line, file.Offset());
    EXPECT_EQ(text.substr(8 * skip.line, 7), next());
    EXPECT_EQ(text.substr(8 * skip.line + 8, 7), next());
  }
  // Read elsewhere in the file, meanwhile, from any offset: the reading goes on as it was.
  char bytes[20];
  std::size_t got = 0;
  for (const std::uint64_t at : {std::uint64_t{0}, std::uint64_t{131071}, std::uint64_t{300001}}) {
    ASSERT_EQ(kOk, file.ReadAt(at, bytes, sizeof bytes, got));
    EXPECT_EQ(text.substr(at, sizeof bytes), std::string(bytes, got));
  }
  ASSERT_EQ(kOk, file.ReadAt(text.size() - 5, bytes, sizeof bytes, got));
  EXPECT_EQ(text.substr(text.size() - 5), std::string(bytes, got));
  EXPECT_EQ(text.substr(8 * 36866, 7), next());

  // Text handed over in place of a read is read next, and the file goes on after it;
  // while the buffer holds text not yet read, nothing is handed over.
  ASSERT_EQ(kOk, file.OpenRead(dir.Dos("LINES.TXT")));
  EXPECT_EQ("L000000", next());
  file.Provide("not taken\n");
  EXPECT_EQ("L000001", next());
  ASSERT_EQ(kOk, file.SkipTo(8 * 39000));  // beyond the first block
  file.Provide("P1\nP2\n");
  EXPECT_EQ("P1", next());
  file.Provide("not taken\n");
  EXPECT_EQ("P2", next());
  EXPECT_EQ("0", next());  // the rest of "L039000" after the six characters
  std::size_t lines = 0;
  while (!file.AtEnd()) {
    next();
    ++lines;
  }
  EXPECT_EQ(999u, lines);
  EXPECT_EQ(text.size(), file.Offset());
}

TEST(TextFileWriteTest, WritesCrLfByteForByte) {
  TempDir dir;
  TextFile file;
  ASSERT_EQ(kOk, file.Create(dir.Dos("NUBIS.RPT")));
  EXPECT_EQ(kOk, file.WriteLine("EHAM 121155Z"));
  EXPECT_EQ(kOk, file.Write("no end "));
  EXPECT_EQ(kOk, file.Write("yet"));
  EXPECT_EQ(kOk, file.WriteLine(""));
  EXPECT_EQ(kOk, file.WriteLine("\xB0\x00\xDB"s));
  EXPECT_EQ(kOk, file.WriteLine(""));
  EXPECT_EQ(kOk, file.Close());
  EXPECT_EQ("EHAM 121155Z\r\nno end yet\r\n\xB0\x00\xDB\r\n\r\n"s, dir.ReadFile("NUBIS.RPT"));
}

TEST(TextFileWriteTest, LargeOutputArrivesWhole) {
  TempDir dir;
  std::string expected;
  {
    TextFile file;
    ASSERT_EQ(kOk, file.Create(dir.Dos("big.txt")));
    for (int i = 0; i < 5000; ++i) {
      const std::string line = "line " + std::to_string(i);
      ASSERT_EQ(kOk, file.WriteLine(line));
      expected += line + "\r\n";
    }
    const std::string block(10000, 'z');
    ASSERT_EQ(kOk, file.Write(block));
    expected += block;
    // The destructor writes what is still buffered.
  }
  EXPECT_EQ(expected, dir.ReadFile("big.txt"));
}

// A text put together in the file's own buffer (Room, Wrote) arrives as Write would
// have written it, in any mix with the other writes: what was given room and not taken
// never reaches the file, pieces that fill the buffer are written out whole, and room
// larger than the buffer makes it grow.
TEST(TextFileWriteTest, TextWrittenInPlaceArrivesAsWrittenByWrite) {
  TempDir dir;
  std::string expected;
  TextFile file;
  ASSERT_EQ(kOk, file.Create(dir.Dos("place.txt")));
  std::size_t step = 0;
  for (std::size_t length : {0u, 1u, 15u, 1200u, 4095u, 4096u, 4097u, 65535u, 65536u, 65537u,
                             100000u, 7u, 3000u, 2000u}) {
    const std::string piece(length, static_cast<char>('a' + step % 26));
    char* room = file.Room(length + 100);
    std::memset(room, '#', length + 100);  // what is not taken must not show
    std::memcpy(room, piece.data(), length);
    ASSERT_EQ(kOk, file.Wrote(length)) << length;
    expected += piece;
    const std::string line = "line " + std::to_string(step++);
    ASSERT_EQ(kOk, file.WriteLine(line));
    expected += line + "\r\n";
  }
  ASSERT_EQ(kOk, file.Close());
  EXPECT_TRUE(dir.ReadFile("place.txt") == expected);
  EXPECT_EQ(expected.size(), dir.ReadFile("place.txt").size());
}

TEST(TextFileWriteTest, CreateReplacesTheFileWhateverItsCase) {
  TempDir dir;
  dir.WriteFile("nubis00.txt", "an older run, longer than the new one");
  TextFile file;
  ASSERT_EQ(kOk, file.Create(dir.Dos("NUBIS00.TXT")));
  ASSERT_EQ(kOk, file.WriteLine("new"));
  ASSERT_EQ(kOk, file.Close());
  EXPECT_EQ("new\r\n", dir.ReadFile("nubis00.txt"));
  EXPECT_FALSE(dir.Exists("NUBIS00.TXT"));

  // A new file gets its name exactly as given.
  ASSERT_EQ(kOk, file.Create(dir.Dos("Nubis.Rpt")));
  ASSERT_EQ(kOk, file.Close());
  EXPECT_TRUE(dir.Exists("Nubis.Rpt"));
}

TEST(TextFileErrorTest, OpenAndCreateGiveDosNumbers) {
  TempDir dir;
  dir.MakeDir("Sub");
  dir.WriteFile("locked.txt", "keep");
  dir.ClearOwnerWrite("locked.txt");

  struct Case {
    const char* name;
    int openError;
    int createError;
  };
  const Case cases[] = {
      {"ICAO.DAT", kFileNotFound, kOk},
      {"Missing\\ICAO.DAT", kPathNotFound, kPathNotFound},
      {"locked.txt\\ICAO.DAT", kPathNotFound, kPathNotFound},
      {"SUB", kAccessDenied, kAccessDenied},
      {"LOCKED.TXT", kOk, kAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextFile file;
    EXPECT_EQ(c.openError, file.OpenRead(dir.Dos(c.name)));
    EXPECT_EQ(c.openError == kOk, file.IsOpen());
    if (file.IsOpen()) {
      EXPECT_EQ(kOk, file.Close());
    }
    EXPECT_EQ(c.createError, file.Create(dir.Dos(c.name)));
    EXPECT_EQ(c.createError == kOk, file.IsOpen());
    if (file.IsOpen()) {
      EXPECT_EQ(kOk, file.Close());
    }
  }
  EXPECT_EQ("keep", dir.ReadFile("locked.txt"));

  TextFile file;
  EXPECT_EQ(kInvalidDrive, file.OpenRead("A:\\ICAO.DAT"));
  EXPECT_EQ(kInvalidDrive, file.Create("B:\\NUBIS.RPT"));
  // An unnamed file is never opened by accident.
  EXPECT_EQ(kFileNotFound, file.OpenRead(""));
}

TEST(TextFileErrorTest, OperationsNeedTheRightMode) {
  TempDir dir;
  dir.WriteFile("in.txt", "A\r\n");
  std::string line;

  TextFile closed;
  EXPECT_EQ(kFileNotOpen, closed.ReadLine(line, 255));
  EXPECT_EQ(kFileNotOpen, closed.Write("x"));
  EXPECT_EQ(kFileNotOpen, closed.WriteLine("x"));
  closed.Room(1)[0] = 'x';
  EXPECT_EQ(kFileNotOpen, closed.Wrote(1));
  EXPECT_EQ(kFileNotOpen, closed.Close());
  EXPECT_TRUE(closed.AtEnd());

  TextFile input;
  ASSERT_EQ(kOk, input.OpenRead(dir.Dos("in.txt")));
  EXPECT_EQ(kFileNotOpenForOutput, input.Write("x"));
  EXPECT_EQ(kFileNotOpenForOutput, input.WriteLine("x"));
  input.Room(1)[0] = 'x';
  EXPECT_EQ(kFileNotOpenForOutput, input.Wrote(1));
  EXPECT_EQ(kOk, input.Close());
  EXPECT_EQ(kFileNotOpen, input.Close());
  EXPECT_EQ("A\r\n", dir.ReadFile("in.txt"));

  TextFile output;
  ASSERT_EQ(kOk, output.Create(dir.Dos("out.txt")));
  EXPECT_EQ(kFileNotOpenForInput, output.ReadLine(line, 255));
  EXPECT_EQ(kOk, output.Close());
}

TEST(TextFileErrorTest, FullDiskIsReportedNeverLost) {
  TextFile file;
  // A write that fits in the buffer can only fail when Close writes it out.
  ASSERT_EQ(kOk, file.Create("C:\\dev\\full"));
  EXPECT_EQ(kOk, file.WriteLine("one line"));
  EXPECT_EQ(kDiskWriteError, file.Close());
  EXPECT_FALSE(file.IsOpen());

  // Enough to fill the buffer: the Write that writes it out reports the error, and
  // Close, which tries once more, reports it again.
  ASSERT_EQ(kOk, file.Create("/dev/full"));
  EXPECT_EQ(kDiskWriteError, file.Write(std::string(100000, 'x')));
  EXPECT_EQ(kDiskWriteError, file.Close());

  // So for text written in place.
  ASSERT_EQ(kOk, file.Create("/dev/full"));
  int placed = kOk;
  for (int i = 0; i < 1000 && placed == kOk; ++i) {
    std::memset(file.Room(1000), 'x', 1000);
    placed = file.Wrote(1000);
  }
  EXPECT_EQ(kDiskWriteError, placed);
  EXPECT_EQ(kDiskWriteError, file.Close());

  ASSERT_EQ(kOk, file.Create("/DEV/FULL"));
  int error = kOk;
  for (int i = 0; i < 100000 && error == kOk; ++i) error = file.WriteLine("EHAM 121155Z");
  EXPECT_EQ(kDiskWriteError, error);
  EXPECT_EQ(kDiskWriteError, file.Close());
}

}  // namespace
}  // namespace nubis::dos

namespace nubis::dos {
namespace {

// Whatever an earlier run left under a temporary's name goes, and the file is made new
// in its place: a link is removed, never written through, whether it points to a file,
// to nothing or to a pipe; a read-only file and a directory stay and are refused.
TEST(TextFileCreateNewTest, RemovesTheLeftoverItselfAndNeverWritesThroughIt) {
  struct Case {
    const char* label;
    void (*plant)(const TempDir& dir);
    int created;  // what CreateNew gives
  };
  const Case cases[] = {
      {"nothing there", [](const TempDir&) {}, kOk},
      {"an old temporary", [](const TempDir& dir) { dir.WriteFile("T.$$$", "old"); }, kOk},
      {"the old one in small letters", [](const TempDir& dir) { dir.WriteFile("t.$$$", "old"); },
       kOk},
      {"a link to a file elsewhere",
       [](const TempDir& dir) {
         ASSERT_EQ(0, symlink(dir.Host("away/victim").c_str(), dir.Host("T.$$$").c_str()));
       },
       kOk},
      {"a link to a read-only file",
       [](const TempDir& dir) {
         dir.ClearOwnerWrite("away/victim");
         ASSERT_EQ(0, symlink(dir.Host("away/victim").c_str(), dir.Host("T.$$$").c_str()));
       },
       kOk},
      {"a link to nothing",
       [](const TempDir& dir) {
         ASSERT_EQ(0, symlink(dir.Host("away/new").c_str(), dir.Host("T.$$$").c_str()));
       },
       kOk},
      {"a link to a directory",
       [](const TempDir& dir) {
         ASSERT_EQ(0, symlink(dir.Host("away").c_str(), dir.Host("T.$$$").c_str()));
       },
       kOk},
      {"a named pipe",
       [](const TempDir& dir) { ASSERT_EQ(0, mkfifo(dir.Host("T.$$$").c_str(), 0666)); }, kOk},
      {"a read-only file",
       [](const TempDir& dir) {
         dir.WriteFile("T.$$$", "old");
         dir.ClearOwnerWrite("T.$$$");
       },
       kAccessDenied},
      {"a directory", [](const TempDir& dir) { dir.MakeDir("T.$$$"); }, kAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.MakeDir("away");
    dir.WriteFile("away/victim", "victim's bytes");
    c.plant(dir);
    TextFile file;
    ASSERT_EQ(c.created, file.CreateNew(dir.Dos("T.$$$")));
    if (c.created == kOk) {
      ASSERT_EQ(kOk, file.WriteLine("NEW"));
      ASSERT_EQ(kOk, file.Close());
      struct stat st;
      ASSERT_EQ(0, lstat(dir.Host("T.$$$").c_str(), &st));
      EXPECT_TRUE(S_ISREG(st.st_mode)) << "a file of its own";
      EXPECT_EQ("NEW\r\n", dir.ReadFile("T.$$$"));
      EXPECT_FALSE(dir.Exists("t.$$$"));
    }
    EXPECT_EQ("victim's bytes", dir.ReadFile("away/victim"));
    EXPECT_FALSE(dir.Exists("away/new")) << "nothing made where a link pointed";
    EXPECT_FALSE(dir.Exists("away/T.$$$"));
  }
}

}  // namespace
}  // namespace nubis::dos
