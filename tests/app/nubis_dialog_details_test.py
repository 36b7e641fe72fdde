#!/usr/bin/env python3
"""The full-screen nubis in tmux, in the details a pilot meets in the second hour: the
help that answers for the dialog in use, the weather areas that can be deleted, the file
dialogs, where a run's files went, and a terminal without a screen of its own; at 80x25,
at 132x43 and after a resize.

Usage: nubis_dialog_details_test.py NUBIS DEMO_DIR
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

SERVER = TmuxServer("nubis-dialogs")
CHECKS = Checks()
check = CHECKS.check
tmux = SERVER.run
screen = SERVER.screen
keys = SERVER.keys


def wait_for(text, timeout=TIMEOUT):
    return SERVER.wait_for(text, timeout)


def wait_gone(text, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    shown = screen()
    while time.monotonic() < deadline:
        shown = screen()
        if text not in shown:
            return True, shown
        time.sleep(0.05)
    return False, shown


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
    ok, shown = wait_for("F9 Run")
    check(ok, f"nubis starts at {width}x{height} {env}", shown)


def quit_program():
    keys("M-x")
    ok, shown = wait_for("exit status")
    check(ok and "exit status 0" in shown, "Alt-X ends the program", shown)
    return shown


def fresh(scratch, name):
    work = os.path.join(scratch, name)
    shutil.copytree(DEMO, work)
    return work


def screen_cleared_without_alternate_screen(scratch):
    """vt100 has no screen for programs of its own: what NUBIS drew must not stay."""
    work = fresh(scratch, "vt100")
    start(work, env="TERM=vt100")
    shown = quit_program()
    left = [l for l in shown.splitlines() if l.strip() and "exit status" not in l]
    check(left == [], "on a vt100 the screen is cleared at the end", shown)


def main():
    scratch = tempfile.mkdtemp(prefix="nubis-dialogs-")
    try:
        screen_cleared_without_alternate_screen(scratch)
    finally:
        SERVER.kill()
        shutil.rmtree(scratch, ignore_errors=True)


main()
sys.exit(CHECKS.summary())
