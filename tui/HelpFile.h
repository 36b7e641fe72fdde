#pragma once
// The help file of a program: topics addressed by help context number, each a title and
// lines of text, read from a plain DOS text file that anyone can write in an editor.
//
// The format (a DOS text file: CR LF or LF lines, code page 437 bytes, Ctrl-Z ends it):
//
//   NUBIS HELP 1
//   ; A line that begins with ";" is a comment.
//   .topic 2 Select Obs File
//   The lines of a paragraph follow one another; the viewer joins them with one
//   blank and wraps the paragraph to the width of its window.
//
//   An empty line ends a paragraph and is shown as an empty line.
//     A line that begins with a blank is shown as it is, blanks and all, and is
//     never joined or wrapped: for lists of keys and small tables.
//   ..A line that begins with two dots shows as text that begins with one.
//   .topic 4 Exit
//   ...
//
// - The first line is the header "NUBIS HELP 1"; a file without it is not a help file
//   and gives no topics.
// - ".topic <context> <title>" starts the topic of a help context (0 to 65535, in
//   decimal); the title, blanks trimmed, may be empty. The case of "topic" does not
//   matter. The topic runs to the next ".topic" or the end of the file; empty lines at
//   its start and end are dropped.
// - Tabs become blanks up to the next multiple of eight columns; blanks at the end of a
//   line are dropped; a line of blanks only is an empty line.
//
// A damaged file is read as far as it goes: the reader notes the first fault (its line
// and what is wrong) and carries on, so the topics that are whole still show. Faults:
// a wrong header (nothing is read), text before the first topic (skipped), a bad or
// repeated context number (that topic is skipped; the first topic of a context wins),
// a line starting with "." that is no ".topic" (skipped), and a line longer than
// kMaxHelpLineLength (cut there).
//
// A context without a topic gets the topic of context 0, the help on the program in
// general; a file without that gets a short "no help for this item" topic.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace nubis::tui {

inline constexpr std::string_view kHelpFileHeader = "NUBIS HELP 1";
inline constexpr std::size_t kMaxHelpLineLength = 255;

// A piece of a topic's text: a paragraph to be wrapped (an empty one is an empty line),
// or a line to be shown as it is.
struct HelpBlock {
  bool preformatted = false;
  std::string text;
  friend bool operator==(const HelpBlock&, const HelpBlock&) = default;
};

struct HelpTopic {
  std::uint16_t context = 0;
  std::string title;
  std::vector<HelpBlock> blocks;
};

// The lines a topic shows in `width` columns: paragraphs wrapped at blanks (a word
// wider than the line is cut), preformatted lines cut at the width.
std::vector<std::string> LayoutTopic(const HelpTopic& topic, int width);

// Holds the topics of one help file.
class HelpFile {
 public:
  // Reads a help file; the name is found without regard to case. Returns the DOS I/O
  // error of opening or reading it (kOk when it was read to its end); the topics read
  // before a read error stay. A file that opens but breaks the format returns kOk and
  // sets malformed().
  int Load(std::string_view dosPath);

  // The topic of exactly this context, or nullptr.
  const HelpTopic* Find(std::uint16_t context) const;
  // The topic to show for a context: its own, else that of context 0, else the "no
  // help for this item" topic.
  const HelpTopic& TopicFor(std::uint16_t context) const;

  std::size_t size() const { return topics_.size(); }
  const std::map<std::uint16_t, HelpTopic>& topics() const { return topics_; }

  // The first fault in the format: its line (from 1) and a description.
  bool malformed() const { return errorLine_ != 0; }
  int errorLine() const { return errorLine_; }
  const std::string& errorText() const { return errorText_; }

 private:
  friend class HelpParser;
  void NoteError(int line, std::string_view text);

  std::map<std::uint16_t, HelpTopic> topics_;
  int errorLine_ = 0;
  std::string errorText_;
};

}  // namespace nubis::tui
