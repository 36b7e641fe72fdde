#!/usr/bin/env python3
"""The full-screen nubis in tmux, where a new user meets it: a start directory far down
the tree, the first start in an empty directory, and the details of a small or
changing terminal.

Usage: nubis_screen_details_test.py NUBIS DEMO_DIR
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
TIMEOUT = 20.0

SERVER = TmuxServer("nubis-details")
CHECKS = Checks()
check = CHECKS.check
tmux = SERVER.run
screen = SERVER.screen
keys = SERVER.keys


def wait_for(text, timeout=TIMEOUT):
    return SERVER.wait_for(text, timeout)


def start(work, width=80, height=25, env=""):
    command = (f"cd {shlex.quote(work)} && LANG=C.UTF-8 LC_ALL=C.UTF-8 {env} {shlex.quote(NUBIS)} "
               "2>err.txt; echo \"exit status $?\"; exec sleep 600")
    try:
        tmux("kill-session", "-t", "main")
    except RuntimeError:
        pass
    tmux("new-session", "-d", "-s", "main", "-x", str(width), "-y", str(height), "sh", "-c", command)
    tmux("set-option", "-s", "escape-time", "10")
    tmux("set-option", "-s", "exit-empty", "off")


def deep_start_directory(scratch):
    """`make run` in a clone far down the tree: the whole path is opened, and the
    summary shows the end of it, where the file's name is."""
    work = scratch
    while len(work) < 220:
        work = os.path.join(work, "a-deep-folder")
    shutil.copytree(DEMO, work)
    start(work)
    ok, shown = wait_for("F9 Run")
    check(ok and "Setup incomplete" not in shown, "a deep start directory starts cleanly", shown)
    keys("F3")
    ok, shown = wait_for("Select OBS-File")
    keys("Enter")
    ok, shown = wait_for("Choose Area layout")
    keys("Enter")
    ok, shown = wait_for("Data Selected")
    check(ok and "Error Opening" not in shown, "the deep observation file opens", shown)
    check("...\\OBS\\ANDES.OBS" in shown or "\\a-deep-folder\\OBS\\ANDES.OBS" in shown,
          "the summary shows the end of the path", shown)
    keys("F9")
    ok, shown = wait_for("finished", timeout=60)
    check(ok and "Stations written" in shown, "the run in the deep directory ends", shown)
    check(all(len(l) <= 80 for l in shown.splitlines()), "no box wider than the screen", shown)
    keys("Enter")
    ok, shown = wait_for("\\NUBIS.SVG")
    check(ok and "\\NUBIS.RPT" in shown and all(len(l) <= 80 for l in shown.splitlines()),
          "the deep paths of the files, by their ends, in a box within the screen", shown)
    keys("M-x")
    ok, shown = wait_for("exit status")
    check(ok and "exit status 0" in shown, "and the program ends with status 0", shown)
    check(os.path.isfile(os.path.join(work, "FLTSHOP", "NUBIS00.TXT")), "the adventure was written")


def first_start(scratch):
    """An empty directory: the setup message names the file there is to be, the
    missing station list is met with the way to get one."""
    work = os.path.join(scratch, "empty")
    os.makedirs(work)
    start(work)
    ok, shown = wait_for("Setup incomplete!")
    check(ok and "NUBIS06.INI" in shown and "NUBIS.INI" not in shown,
          "the setup message names NUBIS06.INI", shown)
    keys("Enter")
    ok, shown = wait_for("Fatal error")
    check(ok and "ICAO.DAT" in shown and "nubis --init" in shown,
          "the missing station list is met with --init", shown)
    keys("Enter")
    ok, shown = wait_for("exit status")
    check(ok and "exit status 2" in shown, "the program ends with DOS error 2", shown)
    with open(os.path.join(work, "err.txt"), encoding="latin-1") as f:
        err = f.read()
    check("nubis --init" in err and "ICAO.DAT" in err, f"and says so once the screen is gone: {err!r}")
    check(SERVER.terminal_state()[0] == "0", "off the alternate screen")


def find(text, shown):
    for row, line in enumerate(shown.splitlines()):
        col = line.find(text)
        if col >= 0:
            return col, row
    return None


def sgr_click(x, y):
    """A left click as an SGR mouse report (columns and rows counted from 1 there)."""
    data = f"\x1b[<0;{x + 1};{y + 1}M\x1b[<0;{x + 1};{y + 1}m".encode()
    tmux("send-keys", "-t", "main", "-H", *[f"{b:02x}" for b in data])


def small_screen_and_wide_screen(scratch):
    work = os.path.join(scratch, "sizes")
    shutil.copytree(DEMO, work)
    start(work)
    ok, shown = wait_for("F9 Run")
    # The Weather-Area dialog stands at column 15; a small screen pushes it, a screen
    # grown back again has it where it was.
    keys("M-a")
    wait_for("Weather-Area")
    keys("Enter")
    ok, shown = wait_for("Choose Area layout")
    check(ok and "Choose Area layout " in shown, "the chooser's title is whole", shown)
    keys("Enter")
    time.sleep(0.5)
    shown = screen()
    lines = shown.splitlines()
    check(len(lines) > 1 and lines[1][15:16] == "╔", "the area dialog at column 15", shown)
    tmux("resize-window", "-t", "main", "-x", "70", "-y", "25")
    ok, shown = wait_for("Alt-X ends it")
    check(ok, "70 columns are too few: the notice", shown)
    tmux("resize-window", "-t", "main", "-x", "80", "-y", "25")
    time.sleep(0.5)
    shown = screen()
    check(shown.splitlines()[1][15:16] == "╔", "back at column 15 on 80 columns", shown)
    # Below 80x24, with the dialog still open, Alt-X ends the program as the notice says.
    tmux("resize-window", "-t", "main", "-x", "60", "-y", "20")
    ok, shown = wait_for("Alt-X ends it")
    check(ok, "the notice of the size needed", shown)
    keys("M-x")
    ok, shown = wait_for("exit status")
    check(ok and "exit status 0" in shown, "Alt-X ends the program with a dialog open", shown)

    # A terminal wider than the old mouse encoding can count: the statistics' OK
    # button stands beyond column 223 and takes an SGR click.
    shutil.rmtree(work)
    shutil.copytree(DEMO, work)
    start(work, width=480, height=40)
    ok, shown = wait_for("F9 Run")
    keys("F3")
    wait_for("Select OBS-File")
    keys("Enter")
    wait_for("Choose Area layout")
    keys("Enter")
    wait_for("Data Selected")
    keys("F9")
    ok, shown = wait_for("finished", timeout=60)
    at = find(" OK ", shown) or find("OK", shown)
    check(at is not None and at[0] > 223, f"the OK button beyond column 223: {at}", shown)
    if at is not None:
        sgr_click(at[0] + 1, at[1])
        time.sleep(0.5)
        check("finished" not in screen(), "an SGR click there closes the box", screen())
        ok, shown = wait_for("Files of the run")
    keys("M-x")
    ok, shown = wait_for("exit status")
    check(ok and "exit status 0" in shown, "and the program ends", shown)


def no_colour(scratch):
    """NO_COLOR: hot letters bold, a disabled entry underlined, normal text neither."""
    work = os.path.join(scratch, "nocolour")
    shutil.copytree(DEMO, work)
    start(work, env="NO_COLOR=1")
    ok, shown = wait_for("F9 Run")
    raw = tmux("capture-pane", "-p", "-e", "-t", "main").splitlines()
    status = raw[-1] if raw else ""
    # F4 Insert Module is greyed until an observation file is open.
    check("\x1b[4m" in status.split("F4")[0][-12:] or "\x1b[4m" in status.split("Insert")[0][-20:],
          f"the disabled status key is underlined: {status!r}")
    check("\x1b[1m" in status.split("F1")[0][-12:], f"a status key is bold: {status!r}")
    keys("M-x")
    wait_for("exit status")


def main():
    scratch = tempfile.mkdtemp(prefix="nubis-details-")
    try:
        deep_start_directory(scratch)
        first_start(scratch)
        small_screen_and_wide_screen(scratch)
        no_colour(scratch)
    finally:
        SERVER.kill()
        shutil.rmtree(scratch, ignore_errors=True)


main()
sys.exit(CHECKS.summary())
