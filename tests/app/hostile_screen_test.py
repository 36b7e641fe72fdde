#!/usr/bin/env python3
"""Hostile input in the full-screen program, in a private tmux server.

Usage: hostile_screen_test.py NUBIS DEMO_DIR

An observation file whose name holds terminal commands (clear the screen, set the
window title, write the clipboard) is picked and run: the screen draws each of its bytes
as the glyph of code page 437, so the raw output to the terminal (recorded with
pipe-pane) never holds the commands, the window title stays, and the listing holds no
control character. A settings file of 100,000 areas: the program starts, says which
lines the table leaves out, lists its 100 areas, and Alt-X ends it with the terminal
given back and the file as it was.
"""

import os
import shlex
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from tmux_harness import TmuxServer  # noqa: E402

NUBIS = os.path.abspath(sys.argv[1])
DEMO = os.path.abspath(sys.argv[2])
TIMEOUT = 30.0  # generous: sanitizer builds on a busy machine are slow

SERVER = TmuxServer("nubis-hostile")
CHECKS = Checks()
check = CHECKS.check
tmux = SERVER.run
screen = SERVER.screen
keys = SERVER.keys

HOSTILE_NAME = b"\x1b[2J\x1b]0;owned\x07\x1b]52;c;T1dORUQ\x07.OBS"


def wait_for(text, timeout=TIMEOUT):
    return SERVER.wait_for(text, timeout)


def start(work, record=None):
    command = (f"cd {shlex.quote(work)} && LANG=C.UTF-8 LC_ALL=C.UTF-8 {shlex.quote(NUBIS)}; "
               "echo \"exit status $?\"; exec sleep 600")
    tmux("new-session", "-d", "-s", "main", "-x", "80", "-y", "25", "sh", "-c", command)
    if record:
        # What the program writes to its terminal, byte for byte (what comes before the
        # pipe is set up is only the first screen, which shows no file name).
        tmux("pipe-pane", "-t", "main", "-o", "cat >> " + shlex.quote(record))


def check_ended(what):
    ok, shown = wait_for("exit status")
    check(ok and "exit status 0" in shown, f"{what}: Alt-X ends the program with status 0", shown)
    check(SERVER.terminal_state() == ["0", "1", "0", "0"],
          f"{what}: the terminal is given back (got {SERVER.terminal_state()})")


def hostile_file_name(work):
    obs = os.path.join(work.encode(), b"OBS")
    for name in os.listdir(obs):
        os.remove(os.path.join(obs, name))
    with open(os.path.join(DEMO.encode(), b"OBS", b"EUROPE.OBS"), "rb") as f:
        data = f.read()
    with open(os.path.join(obs, HOSTILE_NAME), "wb") as f:
        f.write(data)
    record = os.path.join(work, "terminal.$$$")
    start(work, record)
    title = tmux("display-message", "-p", "-t", "main", "#{pane_title}").strip()
    ok, shown = wait_for("F9 Run")
    check(ok, "a file name with terminal commands: the program starts", shown)
    keys("F3")
    # The name as code page 437 shows it: ESC is an arrow, BEL a bullet; cut to its
    # column, it ends with the mark of a cut name.
    ok, shown = wait_for("\u2190[2J\u2190]0;owne~")
    check(ok, "the file dialog shows the name's control bytes as glyphs", shown)
    check("Files" in shown.splitlines()[0], "the screen was not cleared: the menu bar stays",
          shown)
    keys("Enter")
    ok, shown = wait_for("Choose Area layout")
    check(ok, "the file asks for an area", shown)
    keys("End", "Enter")  # ZURICH, the last of the demo's areas
    ok, shown = wait_for("Data Selected")
    check(ok and "\u2190[2J" in shown, "the summary shows the name as glyphs", shown)
    keys("F9")
    ok, shown = wait_for("finished", timeout=60)
    check(ok and "Stations written" in shown, "the run ends with its statistics", shown)
    keys("Enter")
    time.sleep(0.3)
    check(tmux("display-message", "-p", "-t", "main", "#{pane_title}").strip() == title,
          "the window title is the one it was")
    keys("M-x")
    check_ended("a file name with terminal commands")
    tmux("pipe-pane", "-t", "main")
    with open(record, "rb") as f:
        raw = f.read()
    check(len(raw) > 1000, f"the terminal's output was recorded ({len(raw)} bytes)")
    for command in (b"\x1b]0;owned", b"\x1b]52;c;", b"owned\x07"):
        check(command not in raw, f"the terminal never got {command!r} from the name")
    listing = os.path.join(work, "NUBIS.RPT")
    if check(os.path.exists(listing), "the run wrote NUBIS.RPT"):
        with open(listing, "rb") as f:
            data = f.read().replace(b"\r\n", b"")
        bad = [b for b in data if (b < 0x20 and b != 0x0C) or b == 0x7F]
        check(not bad, f"the listing holds no control character (found {bad[:5]})")


def many_areas(work):
    lines = [b"OBS", b"ADV", b"FLTSHOP"]
    lines += [b"CFG A%07d  0 0 0   N51.47 W000.46  N47.46 E008.55   200 EGLL LSZH" % i
              for i in range(100000)]
    settings = b"\r\n".join(lines) + b"\r\n"
    path = os.path.join(work, "NUBIS06.INI")
    with open(path, "wb") as f:
        f.write(settings)
    start(work)
    ok, shown = wait_for("99900 area(s) beyond the 100 of the table left out")
    check(ok and "from line 104 on." in shown,
          "100,000 areas: the start says which lines the table leaves out", shown)
    keys("Enter")
    ok, shown = wait_for("F9 Run")
    check(ok, "100,000 areas: the main screen", shown)
    keys("F3")
    ok, shown = wait_for("Select OBS-File")
    check(ok, "100,000 areas: the file dialog", shown)
    keys("Enter")
    ok, shown = wait_for("Choose Area layout")
    check(ok and "A0000000" in shown, "100,000 areas: the chooser lists the first", shown)
    # Down to the end of the list a page at a time: 100 areas are 15 pages of 7.
    keys(*["NPage"] * 20)
    ok, shown = wait_for("A0000099")
    check(ok, "100,000 areas: the last the chooser lists is the 100th", shown)
    check("A0000100" not in shown, "100,000 areas: none beyond the 100th", shown)
    keys("Escape")
    time.sleep(0.3)
    keys("M-x")
    check_ended("100,000 areas")
    with open(path, "rb") as f:
        check(f.read() == settings, "100,000 areas: the settings file is as it was")


def main():
    try:
        for case in (hostile_file_name, many_areas):
            work = tempfile.mkdtemp(prefix="nubis-hostile-screen-")
            shutil.copytree(DEMO, work, dirs_exist_ok=True)
            try:
                case(work)
            finally:
                try:
                    tmux("kill-session", "-t", "main")
                except RuntimeError:
                    pass
                shutil.rmtree(work, ignore_errors=True)
    finally:
        SERVER.kill()
    return CHECKS.summary()


if __name__ == "__main__":
    sys.exit(main())
