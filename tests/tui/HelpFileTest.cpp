// The help-file reader: good files with either line end, damaged files read as far as
// they go, the topic a context gets, the layout of a topic's text, and the help file
// that ships with the program.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dos/IoError.h"
#include "tui/HelpFile.h"

namespace nubis::tui {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
class HelpFileTest : public ::testing::Test {
 protected:
  // The test's name and the process id keep tests that run at the same time in separate processes
  // out of each other's folders.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           (std::string("nubis_help_") + info->name() + "_" + std::to_string(::getpid()));
    // A run that was killed never reached TearDown, and process ids come round again, so a folder
    // of this name may still hold old files.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Binary mode keeps CR LF and the Ctrl-Z byte as written on every platform. The stream is a
  // temporary that closes at the end of its statement, so the file is complete before its path is
  // returned.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

// Lines joined with the given line end, the last one ended too.
std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\n") {
  std::string s;
  for (const std::string& l : lines) s += l + end;
  return s;
}

// Reduces a file to context and title, so that one comparison finds missing topics as well as ones
// that should have been dropped.
std::map<std::uint16_t, std::string> Titles(const HelpFile& file) {
  std::map<std::uint16_t, std::string> titles;
  for (const auto& [context, topic] : file.topics()) titles[context] = topic.title;
  return titles;
}

TEST_F(HelpFileTest, DamagedFilesGiveWhatCanBeRead) {
  // Longer than the 255 characters a line may have.
  const std::string longLine(300, 'a');
  const struct {
    const char* name;
    // A std::string made with a length can hold zero bytes, which the garbage case starts with.
    std::optional<std::string> bytes;  // none: no such file
    int result;
    int errorLine;  // 0: no fault
    std::map<std::uint16_t, std::string> titles;
  } cases[] = {
      {"missing file", std::nullopt, dos::kFileNotFound, 0, {}},
      {"empty file", "", dos::kOk, 1, {}},
      {"header only", "NUBIS HELP 1\r\n", dos::kOk, 0, {}},
      {"good file",
       Lines({"NUBIS HELP 1", ".topic 0 General", "Text", ".topic 5 Area", "More"}),
       dos::kOk,
       0,
       {{0, "General"}, {5, "Area"}}},
      {"byte order mark", "\xEF\xBB\xBFNUBIS HELP 1\n.topic 3 T\n", dos::kOk, 0, {{3, "T"}}},
      {"other version", Lines({"NUBIS HELP 2", ".topic 0 General", "Text"}), dos::kOk, 1, {}},
      {"no header", Lines({".topic 0 General", "Text"}), dos::kOk, 1, {}},
      {"binary garbage", std::string("\x00\xFF\x01\x02\n\x80\x81", 7), dos::kOk, 1, {}},
      {"text before the first topic",
       Lines({"NUBIS HELP 1", "stray", ".topic 1 Files", "x"}),
       dos::kOk,
       2,
       {{1, "Files"}}},
      {"context not a number",
       Lines({"NUBIS HELP 1", ".topic 0 A", "a", ".topic x B", "b", ".topic 2 C", "c"}),
       dos::kOk,
       4,
       {{0, "A"}, {2, "C"}}},
      {"context with letters",
       Lines({"NUBIS HELP 1", ".topic 12ab B", "b", ".topic 2 C"}),
       dos::kOk,
       2,
       {{2, "C"}}},
      {"context missing",
       Lines({"NUBIS HELP 1", ".topic", "b", ".topic 2 C"}),
       dos::kOk,
       2,
       {{2, "C"}}},
      {"context above 65535",
       Lines({"NUBIS HELP 1", ".topic 65535 Last", ".topic 65536 Over", ".topic 99999999999 Far"}),
       dos::kOk,
       3,
       {{65535, "Last"}}},
      {"repeated context: the first wins",
       Lines({"NUBIS HELP 1", ".topic 4 First", "a", ".topic 4 Second", "b", ".topic 6 Six"}),
       dos::kOk,
       4,
       {{4, "First"}, {6, "Six"}}},
      {"unknown directive",
       Lines({"NUBIS HELP 1", ".topic 0 A", ".include x", "a"}),
       dos::kOk,
       3,
       {{0, "A"}}},
      {"line too long",
       Lines({"NUBIS HELP 1", ".topic 0 A", longLine, ".topic 1 B", "b"}),
       dos::kOk,
       3,
       {{0, "A"}, {1, "B"}}},
      {"Ctrl-Z ends the file",
       "NUBIS HELP 1\r\n.topic 0 A\r\na\r\n\x1A.topic 9 Hidden\r\n",
       dos::kOk,
       0,
       {{0, "A"}}},
      {"untitled topic, directive in capitals",
       Lines({"NUBIS HELP 1", ".TOPIC 7", "x"}),
       dos::kOk,
       0,
       {{7, ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes over the same CASE.HLP; the missing-file case asks for a name that is never
    // written.
    const std::string path =
        c.bytes ? Write("CASE.HLP", *c.bytes) : (dir_ / "NOTHERE.HLP").string();
    HelpFile file;
    EXPECT_EQ(c.result, file.Load(path));
    EXPECT_EQ(c.errorLine, file.errorLine()) << file.errorText();
    EXPECT_EQ(c.errorLine != 0, file.malformed());
    EXPECT_EQ(c.errorLine != 0, !file.errorText().empty());
    EXPECT_EQ(c.titles, Titles(file));
  }
}

TEST_F(HelpFileTest, ADirectoryIsNoHelpFile) {
  fs::create_directories(dir_ / "SUB");
  HelpFile file;
  EXPECT_EQ(dos::kAccessDenied, file.Load((dir_ / "SUB").string()));
  EXPECT_EQ(0u, file.size());
}

TEST_F(HelpFileTest, LoadingAgainForgetsTheFirstFile) {
  HelpFile file;
  // This file has no header, so loading it leaves a fault behind for the second Load to clear.
  ASSERT_EQ(dos::kOk, file.Load(Write("A.HLP", Lines({"stray", ".topic 1 One"}))));
  ASSERT_TRUE(file.malformed());
  EXPECT_EQ(dos::kOk, file.Load(Write("B.HLP", Lines({"NUBIS HELP 1", ".topic 2 Two"}))));
  EXPECT_FALSE(file.malformed());
  EXPECT_EQ((std::map<std::uint16_t, std::string>{{2, "Two"}}), Titles(file));
}

TEST_F(HelpFileTest, NamesAreFoundWhateverTheirCase) {
  // The name on disk and the name asked for differ in case in both parts, so on a case-sensitive
  // file system Load has to search the folder for a match.
  Write("NUBIS06.hlp", Lines({"NUBIS HELP 1", ".topic 0 General"}));
  HelpFile file;
  EXPECT_EQ(dos::kOk, file.Load((dir_ / "nubis06.HLP").string()));
  EXPECT_NE(nullptr, file.Find(0));
}

// A line that starts with a blank is preformatted and stays by itself; other lines join into a
// paragraph with one blank between them. Empty lines inside the text are kept one for one, but
// those at the start and end of a topic are dropped. A doubled dot stands for a real one, so that
// text can begin with a dot without being read as a directive.
TEST_F(HelpFileTest, TopicTextKeepsParagraphsEmptyLinesAndPreformattedLines) {
  // The tab after "  F3" stands at column 4 and runs to the next multiple of 8, giving four
  // blanks. The line of blanks and a tab counts as empty, not as preformatted. Blanks at the end
  // of titles and lines are cut.
  const std::vector<std::string> source = {
      "NUBIS HELP 1",
      "; a comment, not text",
      ".topic 2 Select Obs File  ",
      "",
      "First line of a paragraph   ",
      "and its second line.",
      "",
      "",
      "  F3\tselect",
      " \t ",
      "..dot at the start",
      "after the dot",
      std::string(260, 'x'),
      "",
      ".topic 3 Next",
  };
  // The long line is cut to 255 characters before it joins its paragraph.
  const std::vector<HelpBlock> expected = {
      {false, "First line of a paragraph and its second line."},
      {false, ""},
      {false, ""},
      {true, "  F3    select"},
      {false, ""},
      {false, ".dot at the start after the dot " + std::string(255, 'x')},
  };
  // Both line ends must give the same blocks; a CR left in place would show up in a title or a
  // text.
  for (const std::string end : {"\n", "\r\n"}) {
    SCOPED_TRACE(end == "\n" ? "LF" : "CR LF");
    HelpFile file;
    ASSERT_EQ(dos::kOk, file.Load(Write("T.HLP", Lines(source, end))));
    // A line that is too long is a fault, but its first 255 characters are still used.
    EXPECT_EQ(13, file.errorLine());  // the long line
    const HelpTopic* topic = file.Find(2);
    ASSERT_NE(nullptr, topic);
    EXPECT_EQ("Select Obs File", topic->title);
    EXPECT_EQ(expected, topic->blocks);
    ASSERT_NE(nullptr, file.Find(3));
    // A topic with no text at the end of the file still exists, just without blocks.
    EXPECT_TRUE(file.Find(3)->blocks.empty());
  }
}

// Find is strict and gives null for an unknown context. TopicFor always has an answer: the topic
// itself, else topic 0, else a built-in notice.
TEST_F(HelpFileTest, AContextWithoutATopicGetsTheGeneralOneOrANotice) {
  HelpFile withGeneral;
  ASSERT_EQ(dos::kOk, withGeneral.Load(Write("G.HLP", Lines({"NUBIS HELP 1", ".topic 0 General",
                                                             "All", ".topic 2 Select", "Pick"}))));
  EXPECT_EQ(nullptr, withGeneral.Find(3));
  EXPECT_EQ("Select", withGeneral.TopicFor(2).title);
  EXPECT_EQ("General", withGeneral.TopicFor(3).title);
  // The highest context is an ordinary unknown one here, with no meaning of its own.
  EXPECT_EQ("General", withGeneral.TopicFor(65535).title);

  HelpFile withoutGeneral;
  ASSERT_EQ(dos::kOk,
            withoutGeneral.Load(Write("N.HLP", Lines({"NUBIS HELP 1", ".topic 2 Select"}))));
  const HelpTopic& notice = withoutGeneral.TopicFor(3);
  EXPECT_EQ(nullptr, withoutGeneral.Find(0));
  const std::vector<std::string> lines = LayoutTopic(notice, 40);
  // This has to stop the test, because lines[0] is read next. It also holds the notice to one line
  // of 40 columns.
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("no help"));

  // A file that could not be read at all still answers.
  HelpFile none;
  EXPECT_EQ(dos::kFileNotFound, none.Load((dir_ / "NONE.HLP").string()));
  // A failed Load gives the same notice, here even for context 0, which has no general topic to
  // fall back on.
  EXPECT_EQ(lines, LayoutTopic(none.TopicFor(0), 40));
}

// At width 9, "one two" is 7 wide and "three" would make it 13, so the line breaks; "three four"
// is 10, one too many. "abc defgh" is exactly 9 and stays whole. An 11-letter word at width 4 is
// cut into 4, 4 and 3, and "xy" no longer fits after "ijk". Preformatted lines are cut but never
// wrapped, and keep their blanks even at the end. A width of 0 gives no lines.
TEST(HelpLayout, ParagraphsWrapAndPreformattedLinesAreCut) {
  const struct {
    const char* name;
    std::vector<HelpBlock> blocks;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"words fill the line", {{false, "one two three four"}}, 9, {"one two", "three", "four"}},
      {"a word that fits exactly", {{false, "abc defgh"}}, 9, {"abc defgh"}},
      {"runs of blanks count once", {{false, "a   b"}}, 9, {"a b"}},
      {"a word wider than the line is cut",
       {{false, "abcdefghijk xy"}},
       4,
       {"abcd", "efgh", "ijk", "xy"}},
      {"an empty paragraph is an empty line",
       {{false, "a"}, {false, ""}, {false, "b"}},
       5,
       {"a", "", "b"}},
      {"preformatted lines stay, cut at the width",
       {{true, "  x   y"}, {true, " 1234567"}},
       6,
       {"  x   ", " 12345"}},
      {"no width, no lines", {{false, "a"}}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HelpTopic topic;
    topic.blocks = c.blocks;
    EXPECT_EQ(c.lines, LayoutTopic(topic, c.width));
  }
}

// The help that ships: every context that a menu entry or the main screen has, with
// text that fits the program's help window.
TEST(ShippedHelpFile, HasATopicForEveryHelpContextOfTheProgram) {
  // The window is 52 columns wide; the viewer leaves two columns on either side.
  constexpr int kViewerWidth = 48;
  HelpFile file;
  // The path is a macro that the build has to supply. Nothing below means much without the file,
  // so a failure stops the test.
  ASSERT_EQ(dos::kOk, file.Load(NUBIS_HELP_FILE)) << NUBIS_HELP_FILE;
  // Load gives kOk for a readable file with faults too, so these need a check of their own.
  EXPECT_FALSE(file.malformed()) << "line " << file.errorLine() << ": " << file.errorText();
  // 0 the main screen, 1 Files, 2 Select Obs File, 4 Exit, 5 Area Settings,
  // 6 Weather-Area, 7 Options, 8 Environment, 9 the title entry. The separator of the
  // Files menu has context 0.
  for (std::uint16_t context : {0, 1, 2, 4, 5, 6, 7, 8, 9}) {
    SCOPED_TRACE(context);
    // Find and not TopicFor, which would answer with the general topic and hide a context that has
    // none.
    const HelpTopic* topic = file.Find(context);
    ASSERT_NE(nullptr, topic);
    EXPECT_FALSE(topic->title.empty());
    EXPECT_FALSE(LayoutTopic(*topic, kViewerWidth).empty());
    // Only preformatted lines are measured: paragraphs wrap to the window, but a preformatted line
    // of 49 characters would lose its last one.
    for (const HelpBlock& block : topic->blocks) {
      if (block.preformatted) {
        EXPECT_LE(block.text.size(), static_cast<std::size_t>(kViewerWidth)) << block.text;
      }
    }
  }
}

}  // namespace
}  // namespace nubis::tui
