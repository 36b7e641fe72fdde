/*
 * Turns a ScreenBuffer into text and compares such text with a stored file. Snapshot writes a
 * header with size, crop and cursor, then the same area three times: characters as UTF-8, then
 * foreground and background as one hex digit per cell. CheckSnapshotFile either rewrites the
 * expected file or compares with it byte for byte; on a mismatch it reports the first differing
 * line and tries to write the actual text beside it. UpdateSnapshotsRequested is not called here,
 * so passing its answer on as update is up to the caller.
 */
#include "tui/Snapshot.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "dos/Cp437.h"

namespace nubis::tui {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Pads with zeros on the left so that the columns line up: row 7 with 2 digits gives "07 ".
std::string RowLabel(int row, int digits) {
  std::string label = std::to_string(row);
  if (static_cast<int>(label.size()) < digits) label.insert(0, digits - label.size(), '0');
  label.push_back(' ');
  return label;
}

enum class Plane { kText, kForeground, kBackground };

void AppendPlane(std::string& out, const ScreenBuffer& buffer, const Rect& area, Plane plane,
                 int digits) {
  for (int y = area.top; y < area.bottom; ++y) {
    out += RowLabel(y, digits);
    for (int x = area.left; x < area.right; ++x) {
      const Cell cell = buffer.At(x, y);
      switch (plane) {
        case Plane::kText:
          dos::AppendUtf8(out, dos::Cp437ToUnicode(cell.ch));
          break;
        case Plane::kForeground:
          out.push_back(kHexDigits[ForegroundOf(cell.attr)]);
          break;
        case Plane::kBackground:
          out.push_back(kHexDigits[BackgroundOf(cell.attr)]);
          break;
      }
    }
    // The bar marks the end of the row, so blanks at the end stay visible in the file.
    out += "|\n";
  }
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened gives nullopt, an empty one an empty string, and
  // CheckSnapshotFile words its message by the difference.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::filesystem::path& file, std::string_view text) {
  std::error_code ignored;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out);
}

// A newline at the end of the text starts no further line: in "a\n" index 0 is "a" and index 1
// does not exist.
std::string LineAt(std::string_view text, std::size_t index) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) return "(no such line)";
    start = end + 1;
  }
  if (start >= text.size()) return "(no such line)";
  return std::string(text.substr(start, text.find('\n', start) - start));
}

// The number (0-based) of the first line in which the texts differ.
std::size_t FirstDifferentLine(std::string_view a, std::string_view b) {
  // Counts the newlines in the common beginning. When one text is the start of the other, the loop
  // stops at the shorter end, and LineAt may then find no such line in it.
  std::size_t line = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) {
    if (a[i] == '\n') ++line;
  }
  return line;
}

}  // namespace

std::string Snapshot(const ScreenBuffer& buffer, std::optional<Rect> crop) {
  const Rect whole = Rect::FromSize(buffer.size());
  const Rect area = crop ? crop->Intersect(whole) : whole;
  // Rows count from 0, so 100 rows end at 99 and still fit two digits.
  const int digits = buffer.height() > 100 ? 3 : 2;

  std::ostringstream header;
  header << "screen " << buffer.width() << 'x' << buffer.height();
  if (crop)
    header << " crop " << area.left << ',' << area.top << ' ' << area.Width() << 'x'
           << area.Height();
  header << " cursor " << buffer.cursor().x << ',' << buffer.cursor().y
         << (buffer.cursorVisible() ? " visible" : " hidden") << '\n';

  std::string out = header.str();
  out += "text\n";
  AppendPlane(out, buffer, area, Plane::kText, digits);
  out += "foreground\n";
  AppendPlane(out, buffer, area, Plane::kForeground, digits);
  out += "background\n";
  AppendPlane(out, buffer, area, Plane::kBackground, digits);
  return out;
}

bool UpdateSnapshotsRequested() {
  const char* value = std::getenv("NUBIS_UPDATE_SNAPSHOTS");
  return value != nullptr && std::string_view(value) == "1";
}

SnapshotCheck CheckSnapshotFile(std::string_view actual, const std::filesystem::path& file,
                                bool update) {
  std::filesystem::path actualFile = file;
  // Appends to the name itself, without a separator: screen.txt becomes screen.txt.actual.
  actualFile += ".actual";
  std::error_code ignored;

  if (update) {
    if (!WriteFile(file, actual)) return {false, "cannot write " + file.string()};
    std::filesystem::remove(actualFile, ignored);
    return {true, "rewrote " + file.string()};
  }

  const std::optional<std::string> expected = ReadFile(file);
  if (expected && *expected == actual) {
    // Removes what an earlier mismatch left behind.
    std::filesystem::remove(actualFile, ignored);
    return {true, {}};
  }

  std::string message;
  if (!expected) {
    message = file.string() + " does not exist (NUBIS_UPDATE_SNAPSHOTS=1 creates it)";
  } else {
    const std::size_t line = FirstDifferentLine(*expected, actual);
    message = file.string() + " differs from line " + std::to_string(line + 1) +
              ":\n  expected: " + LineAt(*expected, line) + "\n  actual:   " + LineAt(actual, line);
  }
  if (WriteFile(actualFile, actual)) {
    message += "\nactual screen written to " + actualFile.string();
  } else {
    message += "\ncannot write " + actualFile.string();
  }
  return {false, message};
}

}  // namespace nubis::tui
