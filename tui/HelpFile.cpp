/*
 * Reads a help file into topics and lays a topic out as lines of a given width. Load feeds each
 * line to a HelpParser, which collects the current topic in topic_ and stores it in the HelpFile
 * when the next ".topic" line or the end of reading comes. Format faults go to NoteError and leave
 * Load's result alone, which reports I/O errors only. Paragraphs are stored joined and unwrapped,
 * so LayoutTopic can be called again for another width.
 */
#include "tui/HelpFile.h"

#include "dos/IoError.h"
#include "dos/TextFile.h"

namespace nubis::tui {

namespace {

constexpr std::size_t kTabWidth = 8;
constexpr std::string_view kTopicDirective = "topic";
// Editors on other systems like to start a file with the UTF-8 byte order mark; it
// must not make a good help file look foreign.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A tab gives at least one blank, even when it stands on a tab stop: "ab", a tab and "c" puts six
// blanks between them and "c" at column 8.
std::string ExpandTabs(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (char c : line) {
    if (c == '\t') {
      do {
        out.push_back(' ');
      } while (out.size() % kTabWidth != 0);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

void TrimRight(std::string& s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Only the first argument is folded, so the second must already be in lower case. Only the letters
// A to Z are folded.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (x != b[i]) return false;
  }
  return true;
}

// Empty paragraphs at a topic's start and end are the blank lines around ".topic" lines
// in the source, not part of the text.
void TrimEmptyBlocks(std::vector<HelpBlock>& blocks) {
  auto empty = [](const HelpBlock& b) { return !b.preformatted && b.text.empty(); };
  while (!blocks.empty() && empty(blocks.back())) blocks.pop_back();
  std::size_t first = 0;
  while (first < blocks.size() && empty(blocks[first])) ++first;
  blocks.erase(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(first));
}

// The width must be above zero, or the loop that cuts long words would never end; LayoutTopic sees
// to that. At width 10, "The quick brown fox" gives "The quick" and "brown fox", since 9 + 1 + 5
// is over 10. Runs of blanks shrink to one.
void WrapParagraph(std::string_view text, std::size_t width, std::vector<std::string>& out) {
  std::string current;
  auto flush = [&] {
    if (!current.empty()) out.push_back(current);
    current.clear();
  };
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    std::string_view word = text.substr(0, blank);
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    if (word.empty()) continue;
    // A word too wide starts on a line of its own and is cut into full lines; at width 4,
    // "abcdefghij" gives "abcd" and "efgh", and "ij" begins the next line, where more words may
    // join it.
    while (word.size() > width) {
      flush();
      out.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    if (word.empty()) continue;
    if (!current.empty() && current.size() + 1 + word.size() > width) flush();
    if (!current.empty()) current.push_back(' ');
    current.append(word);
  }
  flush();
}

}  // namespace

// Reads a help file line by line into a HelpFile, noting faults as it goes.
class HelpParser {
 public:
  explicit HelpParser(HelpFile& file) : file_(file) {}

  // False when the rest of the file is not worth reading.
  bool Line(int number, std::string_view raw) {
    std::string line = ExpandTabs(raw);
    // Trimmed before it is measured, so blanks at the end do not make a line too long. The limit
    // counts the blanks that tabs turned into.
    TrimRight(line);
    if (line.size() > kMaxHelpLineLength) {
      line.resize(kMaxHelpLineLength);
      TrimRight(line);
      file_.NoteError(number, "line longer than 255 characters, cut");
    }
    if (number == 1) return Header(line);
    // A comment returns before Text, so one in the middle of a paragraph does not break the
    // paragraph.
    if (!line.empty() && line[0] == ';') return true;
    std::string_view text = line;
    if (!text.empty() && text[0] == '.') {
      // Two dots stand for one: "..x" loses its first dot and goes on as the text ".x". A single
      // dot alone is taken as a directive with an empty name.
      if (text.size() < 2 || text[1] != '.') {
        Directive(number, text.substr(1));
        return true;
      }
      text.remove_prefix(1);
    }
    Text(number, text);
    return true;
  }

  // Must be called once after the last line, also after a read error, as the last topic has no
  // ".topic" line behind it to store it. The header check here is for a file without any lines;
  // after a wrong header the second note is ignored.
  void Finish() {
    if (!headerSeen_) file_.NoteError(1, "no header: not a NUBIS help file");
    EndTopic();
  }

 private:
  bool Header(std::string_view line) {
    if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    headerSeen_ = line == kHelpFileHeader;
    if (!headerSeen_) file_.NoteError(1, "no header: not a NUBIS help file");
    return headerSeen_;
  }

  void Directive(int number, std::string_view rest) {
    const std::size_t blank = rest.find(' ');
    const std::string_view name = rest.substr(0, blank);
    if (!EqualsIgnoringCase(name, kTopicDirective)) {
      file_.NoteError(number, "unknown directive");
      return;
    }
    // The topic before ends even when this line turns out to be faulty, so the text below a bad
    // ".topic" is not added to it. It is also stored by the time the search for a repeated context
    // is made.
    EndTopic();
    // Until a good topic starts, the lines that follow belong to none.
    topicStarted_ = true;
    rest.remove_prefix(name.size());
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    std::size_t digits = 0;
    unsigned long context = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
      // Past the largest context the value only has to stay too large.
      if (context <= 0xFFFF) context = context * 10 + static_cast<unsigned>(rest[digits] - '0');
      ++digits;
    }
    // The number must end at a blank or at the end of the line, so "12abc" is refused.
    if (digits == 0 || (digits < rest.size() && rest[digits] != ' ')) {
      file_.NoteError(number, "topic without a context number");
      return;
    }
    if (context > 0xFFFF) {
      file_.NoteError(number, "context number above 65535");
      return;
    }
    const auto key = static_cast<std::uint16_t>(context);
    if (file_.topics_.contains(key)) {
      file_.NoteError(number, "a second topic for context " + std::to_string(context));
      return;
    }
    topic_.context = key;
    topic_.title = std::string(Trim(rest.substr(digits)));
    topic_.blocks.clear();
    inTopic_ = true;
    paragraphOpen_ = false;
  }

  void Text(int number, std::string_view text) {
    if (!inTopic_) {
      if (!topicStarted_ && !text.empty()) file_.NoteError(number, "text before the first topic");
      return;
    }
    // An empty line adds an empty block and closes the paragraph. A line with a leading blank
    // becomes a block of its own. Other lines join the open paragraph, which is the last block
    // whenever paragraphOpen_ is set.
    if (text.empty()) {
      topic_.blocks.push_back({});
      paragraphOpen_ = false;
    } else if (text.front() == ' ') {
      topic_.blocks.push_back({true, std::string(text)});
      paragraphOpen_ = false;
    } else if (paragraphOpen_) {
      std::string& paragraph = topic_.blocks.back().text;
      paragraph.push_back(' ');
      paragraph.append(text);
    } else {
      topic_.blocks.push_back({false, std::string(text)});
      paragraphOpen_ = true;
    }
  }

  void EndTopic() {
    if (!inTopic_) return;
    TrimEmptyBlocks(topic_.blocks);
    file_.topics_.emplace(topic_.context, std::move(topic_));
    // The topic was moved from, so it is reset before it is used again.
    topic_ = {};
    inTopic_ = false;
  }

  HelpFile& file_;
  HelpTopic topic_;
  bool headerSeen_ = false;
  bool topicStarted_ = false;  // a ".topic" line came, good or bad
  bool inTopic_ = false;       // topic_ takes the text lines
  bool paragraphOpen_ = false;
};

std::vector<std::string> LayoutTopic(const HelpTopic& topic, int width) {
  std::vector<std::string> lines;
  // Also keeps a negative width from becoming a huge unsigned one.
  if (width <= 0) return lines;
  const auto w = static_cast<std::size_t>(width);
  for (const HelpBlock& block : topic.blocks) {
    if (block.preformatted) {
      lines.push_back(block.text.substr(0, w));
    } else if (block.text.empty()) {
      lines.emplace_back();
    } else {
      WrapParagraph(block.text, w, lines);
    }
  }
  return lines;
}

void HelpFile::NoteError(int line, std::string_view text) {
  if (errorLine_ != 0) return;
  errorLine_ = line;
  errorText_ = std::string(text);
}

int HelpFile::Load(std::string_view dosPath) {
  // The old topics go before the file is opened, so a failed open leaves the object empty.
  topics_.clear();
  errorLine_ = 0;
  errorText_.clear();
  dos::TextFile file;
  if (int error = file.OpenRead(dosPath)) return error;
  HelpParser parser(*this);
  std::string line;
  int number = 0;
  while (!file.AtEnd()) {
    // One character more than a line may have tells a long line from a full one.
    if (int error = file.ReadLine(line, kMaxHelpLineLength + 1)) {
      parser.Finish();
      return error;
    }
    ++number;
    if (!parser.Line(number, line)) break;
  }
  parser.Finish();
  return file.Close();
}

const HelpTopic* HelpFile::Find(std::uint16_t context) const {
  const auto it = topics_.find(context);
  return it == topics_.end() ? nullptr : &it->second;
}

// The result usually points into topics_, so it must not be kept across another Load.
const HelpTopic& HelpFile::TopicFor(std::uint16_t context) const {
  if (const HelpTopic* topic = Find(context)) return *topic;
  if (const HelpTopic* general = Find(0)) return *general;
  static const HelpTopic kNoHelp = {0, "", {{false, "There is no help for this item."}}};
  return kNoHelp;
}

}  // namespace nubis::tui
