#!/usr/bin/env python3
"""End-to-end check of the terminal backend: the smoke program in a private tmux server.

Usage: tui_smoke_test.py TUI_SMOKE

Each run starts the program in a fresh session of a tmux server of its own (fixed pane
size, no user configuration), types at it with send-keys, and reads the screen with
capture-pane, polling with a timeout rather than sleeping. The program runs under a
shell that reports its exit status and then waits, so that the terminal state it left
behind (alternate screen, cursor, mouse and keypad modes) can still be inspected. The
server is killed at the end, whatever happened.
"""

import os
import shlex
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from tmux_harness import TmuxServer  # noqa: E402

SMOKE = os.path.abspath(sys.argv[1])
TIMEOUT = 20.0  # seconds, generous: CI machines can be slow, sanitizer builds slower
TITLE = "NUBIS tui smoke"

SERVER = TmuxServer("nubis-tui-smoke")
CHECKS = Checks()
check = CHECKS.check
tmux = SERVER.run


class Run:
    """One session of the server, holding the smoke program under a reporting shell."""

    count = 0

    def __init__(self, name, args="", env="LANG=C.UTF-8 LC_ALL=C.UTF-8", width=80, height=25):
        Run.count += 1
        self.name = name
        self.target = f"run{Run.count}"
        command = (f"{env} {shlex.quote(SMOKE)} {args}; echo \"exit status $?\"; "
                   "exec sleep 600")
        tmux("new-session", "-d", "-s", self.target, "-x", str(width), "-y", str(height),
             "sh", "-c", command)
        if Run.count == 1:
            # Keys come from send-keys, not a client, but keep tmux from ever holding
            # back an ESC; the program itself decides between Esc and Alt.
            tmux("set-option", "-s", "escape-time", "10")

    def screen(self):
        return tmux("capture-pane", "-p", "-t", self.target)

    def show(self, fmt):
        return tmux("display-message", "-p", "-t", self.target, fmt).strip()

    def keys(self, *keys):
        tmux("send-keys", "-t", self.target, *keys)

    def raw(self, data):
        """Bytes typed at the program as they are, such as mouse reports."""
        tmux("send-keys", "-t", self.target, "-H", *[f"{b:02x}" for b in data])

    def wait_for(self, text):
        """True once `text` is on the screen; a failure (with the screen) after the timeout."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            screen = self.screen()
            if text in screen:
                return True
            if time.monotonic() > deadline:
                check(False, f"{self.name}: {text!r} on the screen", screen)
                return False
            time.sleep(0.05)

    def check_terminal_given_back(self):
        state = self.show("#{alternate_on} #{cursor_flag} #{mouse_any_flag} "
                          "#{mouse_button_flag} #{mouse_standard_flag} #{keypad_cursor_flag}")
        alternate, cursor, any_mouse, button, standard, keypad = state.split()
        check(alternate == "0", f"{self.name}: off the alternate screen (alternate_on {alternate})")
        check(cursor == "1", f"{self.name}: cursor visible again")
        check((any_mouse, button, standard) == ("0", "0", "0"),
              f"{self.name}: mouse reporting off (any {any_mouse}, button {button}, "
              f"standard {standard})")
        check(keypad == "0", f"{self.name}: keypad back in cursor mode")

    def smoke_pid(self):
        """The smoke program's process: the child of the pane's shell."""
        shell = self.show("#{pane_pid}")
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if fields[1] == shell:
                return int(entry)
        return None


def x10_mouse(code, x, y):
    """A mouse report in the X10 encoding that terminfo's kmous announces: ESC [ M b x y."""
    return bytes([0x1B, ord("["), ord("M"), 32 + code, 33 + x, 33 + y])


PRESS, RELEASE, DRAG = 0, 3, 32


def main_run():
    run = Run("keys, mouse and resize")
    if not run.wait_for(TITLE):
        return
    screen = run.screen()
    for glyph in ("╔", "═", "╗", "║", "ö", "Ä", "░", "▓", "█", "■", "►", "☺", "┼"):
        check(glyph in screen, f"glyph {glyph} shows", screen)
    check("mode 3" in screen and "unicode" in screen, "colour mode and unicode reported", screen)
    # One column per glyph: the frame's right edge stands where it was drawn.
    rows = screen.split("\n")
    check(len(rows) > 3 and len(rows[3]) > 65 and rows[3][65] == "║",
          "the row of glyphs keeps the frame's right edge in column 65", screen)

    run.keys("F3")
    run.wait_for("key 3D00")
    run.keys("M-n")
    run.wait_for("key 3100")
    run.keys("Escape")
    run.wait_for("key 011B")  # alone, an ESC is the Esc key once the delay is over

    run.raw(x10_mouse(PRESS, 10, 5) + x10_mouse(RELEASE, 10, 5))
    run.wait_for("mouse up 10,5 buttons 0")
    check("mouse down 10,5 buttons 1" in run.screen(), "a click is a press and a release",
          run.screen())
    run.raw(x10_mouse(PRESS, 20, 7) + x10_mouse(RELEASE, 20, 7) +
            x10_mouse(PRESS, 20, 7) + x10_mouse(RELEASE, 20, 7))
    run.wait_for("mouse down 20,7 buttons 1 double")
    run.raw(x10_mouse(PRESS, 5, 8) + x10_mouse(DRAG, 7, 9) + x10_mouse(RELEASE, 7, 9))
    run.wait_for("mouse move 7,9 buttons 1")

    tmux("resize-window", "-t", run.target, "-x", "100", "-y", "30")
    run.wait_for("size 100x30")

    run.keys("M-x")
    if run.wait_for("exit status 0"):
        check("ended by Alt-X" in run.screen(), "Alt-X ended the program", run.screen())
        run.check_terminal_given_back()


def escape_q_run():
    run = Run("Esc then q", width=80, height=24)
    if not run.wait_for(TITLE):
        return
    check("size 80x24" in run.screen(), "the pane's size is the screen's", run.screen())
    run.keys("Escape")
    run.wait_for("key 011B")
    run.keys("q")
    if run.wait_for("exit status 0"):
        check("ended by Esc q" in run.screen(), "Esc then q ended the program", run.screen())
        run.check_terminal_given_back()


def sigterm_run():
    run = Run("SIGTERM")
    if not run.wait_for(TITLE):
        return
    pid = run.smoke_pid()
    check(pid is not None, "the smoke program's process is found")
    if pid is None:
        return
    os.kill(pid, signal.SIGTERM)
    if run.wait_for("exit status 0"):
        check("ended by quit request" in run.screen(), "SIGTERM asked the program to end",
              run.screen())
        run.check_terminal_given_back()


def crash_run():
    run = Run("abort", args="--crash-on-f5")
    if not run.wait_for(TITLE):
        return
    run.keys("F5")
    if run.wait_for(f"exit status {128 + signal.SIGABRT}"):
        run.check_terminal_given_back()


def plain_terminal_run():
    run = Run("ASCII, 8 colours, NO_COLOR", env="LANG=C LC_ALL=C TERM=screen NO_COLOR=1")
    if not run.wait_for(TITLE):
        return
    screen = run.screen()
    check("+======" in screen and "╔" not in screen, "frames drawn in ASCII", screen)
    check("ascii" in screen and "8 colours" in screen and "mode 2" in screen,
          "ASCII, 8 colours and the black-and-white mode reported", screen)
    run.keys("M-x")
    if run.wait_for("exit status 0"):
        run.check_terminal_given_back()


def main():
    try:
        for test in (main_run, escape_q_run, sigterm_run, crash_run, plain_terminal_run):
            test()
    finally:
        SERVER.kill()
    return CHECKS.summary()


if __name__ == "__main__":
    sys.exit(main())
