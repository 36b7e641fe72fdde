#pragma once
// Screens as reviewable text, for tests: three planes of rows, the text (code page 437
// shown as UTF-8), the foreground and the background colour (one hex digit per cell).
// Each row starts with its number and ends with "|" so that trailing blanks survive
// editors and diffs. A snapshot may be cropped to the view under test.
//
//   screen 20x4 crop 2,1 6x2 cursor 0,0 hidden
//   text
//   01 ╔════╗|
//   02 ║ ö  ║|
//   foreground
//   01 FFFFFF|
//   02 FFEFFF|
//   background
//   01 111111|
//   02 111111|
//
// Snapshot files are compared by CheckSnapshotFile: with NUBIS_UPDATE_SNAPSHOTS=1 in
// the environment it rewrites them; a mismatch leaves the actual screen beside the
// expected one as <file>.actual, ready to diff or to copy over.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tui/Geometry.h"
#include "tui/ScreenBuffer.h"

namespace nubis::tui {

std::string Snapshot(const ScreenBuffer& buffer, std::optional<Rect> crop = std::nullopt);

struct SnapshotCheck {
  bool matches = false;
  std::string message;  // what differs and where the actual screen was written
};

// True when NUBIS_UPDATE_SNAPSHOTS is "1".
bool UpdateSnapshotsRequested();

SnapshotCheck CheckSnapshotFile(std::string_view actual, const std::filesystem::path& file,
                                bool update = UpdateSnapshotsRequested());

}  // namespace nubis::tui
