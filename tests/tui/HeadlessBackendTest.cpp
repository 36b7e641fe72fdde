/*
 * Checks the headless backend from both sides: a script of pushed events comes out of Poll one at
 * a time, and the buffer given to Present is kept as a copy to look at. A resize is part of the
 * script and takes effect when it is polled, not when it is pushed. After Shutdown, polling gives
 * nothing and presenting is not counted. The last test joins both sides in a small event loop and
 * compares its final screen with a snapshot file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/HeadlessBackend.h"
#include "tui/Snapshot.h"

namespace nubis::tui {
namespace {

// Empties the script. The poll that finds nothing ends the loop and counts as an idle one.
std::vector<std::string> Drain(HeadlessBackend& backend) {
  std::vector<std::string> events;
  for (Event e = backend.Poll(0); e.kind != EventKind::kNothing; e = backend.Poll(0)) {
    events.push_back(Describe(e));
  }
  return events;
}

TEST(HeadlessBackendTest, ScriptComesOutInOrder) {
  HeadlessBackend backend({40, 10});
  backend.PushKey(kKeyF3);
  // PushText makes one key per byte, so this gives three: A, then 0xC3 and 0xB6, neither of which
  // has a scan code.
  backend.PushText("Aö");  // as UTF-8 in this file, but the backend takes cp437 bytes
  backend.PushText("\x94");
  backend.PushClick({5, 6});
  backend.PushEvent(Event::Command(102));
  backend.PushKey(kKeyLeft, kModShift);
  // Three single keys would be too few to count here: F3, three bytes, one byte, a click that
  // makes two events, a command and Left add up to 9.
  EXPECT_EQ(9u, backend.pendingEvents());
  EXPECT_EQ((std::vector<std::string>{"key 3D00", "key 1E41", "key 00C3", "key 00B6", "key 0094",
                                      "mouse down 5,6 buttons 1", "mouse up 5,6 buttons 0",
                                      "command 102", "key 4B00 shift"}),
            Drain(backend));
  EXPECT_EQ(0u, backend.pendingEvents());
  // The single idle poll is the one that ended Drain.
  EXPECT_EQ(1, backend.idlePolls());
}

TEST(HeadlessBackendTest, TheScreenChangesSizeWhenTheResizeIsDelivered) {
  HeadlessBackend backend({80, 25});
  backend.PushKey(kKeyF9);
  backend.PushResize({100, 30});
  EXPECT_EQ((Size{80, 25}), backend.GetSize());
  // This delivers F9, which stands before the resize, so the size must still be the old one.
  backend.Poll(0);
  EXPECT_EQ((Size{80, 25}), backend.GetSize());
  const Event resize = backend.Poll(0);
  EXPECT_EQ(EventKind::kResize, resize.kind);
  EXPECT_EQ((Size{100, 30}), resize.size);
  EXPECT_EQ((Size{100, 30}), backend.GetSize());
}

TEST(HeadlessBackendTest, PresentShowsTheBufferCutOrPaddedToTheScreen) {
  HeadlessBackend backend({4, 2});
  // Larger than the screen both ways, so the right columns and the bottom row are cut while the
  // cursor at 1,1 stays inside.
  ScreenBuffer big(6, 3, {'#', 0x1F});
  big.SetCursor(1, 1);
  big.ShowCursor(true);
  backend.Present(big);
  EXPECT_EQ(1, backend.presentCount());
  ScreenBuffer expected(4, 2, {'#', 0x1F});
  expected.SetCursor(1, 1);
  expected.ShowCursor(true);
  EXPECT_EQ(expected, backend.presented());

  ScreenBuffer small(2, 1, {'*', 0x4E});
  backend.Present(small);
  EXPECT_EQ((Cell{'*', 0x4E}), backend.presented().At(1, 0));
  EXPECT_EQ(Cell{}, backend.presented().At(2, 0)) << "beyond the buffer the screen is blank";
  EXPECT_EQ(Cell{}, backend.presented().At(0, 1));
  // The small buffer never showed its cursor, and the one from the earlier Present must not
  // linger.
  EXPECT_FALSE(backend.presented().cursorVisible());

  small.PutChar(0, 0, 'x', 0x07);
  EXPECT_EQ('*', backend.presented().At(0, 0).ch) << "the presented screen is a copy";
}

TEST(HeadlessBackendTest, AfterShutdownNothingIsShownOrDelivered) {
  HeadlessBackend backend({10, 2}, kScreenModeMono);
  EXPECT_EQ(kScreenModeMono, backend.ScreenMode());
  backend.PushKey(kKeyEnter);
  backend.Beep();
  backend.Beep();
  EXPECT_EQ(2, backend.beeps());
  backend.Shutdown();
  // A second Shutdown is allowed and changes nothing.
  backend.Shutdown();
  EXPECT_TRUE(backend.isShutDown());
  // The Enter pushed before the shutdown is still in the script, yet it is not delivered.
  EXPECT_EQ(EventKind::kNothing, backend.Poll(0).kind);
  backend.Present(ScreenBuffer(10, 2, {'x', 0x07}));
  EXPECT_EQ(0, backend.presentCount());
}

// A program in miniature on the headless backend: it lists every event it gets and
// follows the screen's size, as the application will. Its last screen is kept as a
// snapshot file.
void RunEcho(Backend& backend) {
  ScreenBuffer screen(backend.GetSize().width, backend.GetSize().height);
  std::vector<std::string> lines;
  auto draw = [&] {
    screen.Clear({' ', 0x17});
    screen.FillRect({0, 0, screen.width(), 1}, {' ', 0x70});
    // The blank after \xAF also ends the hex escape, which would otherwise take in any hex digits
    // that follow.
    screen.WriteText(
        1, 0, "Echo \xAF " + std::to_string(screen.width()) + "x" + std::to_string(screen.height()),
        0x70);
    int y = 1;
    for (const std::string& line : lines) screen.WriteText(1, y++, line, 0x1F);
    backend.Present(screen);
  };
  draw();
  for (Event e = backend.Poll(0); e.kind != EventKind::kNothing; e = backend.Poll(0)) {
    // The buffer is resized before drawing, so the next screen already has the size the backend
    // took on with this event.
    if (e.kind == EventKind::kResize) screen.Resize(e.size.width, e.size.height);
    lines.push_back(Describe(e));
    draw();
  }
}

TEST(HeadlessBackendTest, RoundTripThroughASmallProgram) {
  HeadlessBackend backend({30, 6});
  backend.PushKey(kKeyAltX);
  backend.PushClick({2, 3});
  backend.PushResize({24, 7});
  backend.PushText("\x81");
  RunEcho(backend);
  // Five events come out: Alt-X, press, release, resize and the character. Alt-X does not end the
  // loop; only an empty script does.
  EXPECT_EQ(6, backend.presentCount()) << "the first screen and one per event";
  // The snapshot is of the last screen only, 24x7 after the resize, where the title and five lines
  // fit.
  const SnapshotCheck check = CheckSnapshotFile(
      Snapshot(backend.presented()), std::string(NUBIS_TUI_SNAPSHOT_DIR) + "/HeadlessEcho.snap");
  EXPECT_TRUE(check.matches) << check.message;
}

}  // namespace
}  // namespace nubis::tui
