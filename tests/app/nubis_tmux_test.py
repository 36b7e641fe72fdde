#!/usr/bin/env python3
"""End-to-end checks of the full-screen nubis in a private tmux server.

Usage: nubis_tmux_test.py NUBIS DEMO_DIR

The program runs in a scratch copy of the demo folder, under a shell that reports its
exit status and then waits, so that the terminal it left behind can be inspected. Keys
go in with send-keys; the screen is read with capture-pane, polling with a timeout
rather than sleeping. The server is killed at the end, whatever happened.
"""

import os
import shlex
import shutil
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from tmux_harness import TmuxServer  # noqa: E402

NUBIS = os.path.abspath(sys.argv[1])
DEMO = os.path.abspath(sys.argv[2])
TIMEOUT = 20.0  # generous: sanitizer builds on a busy machine are slow

SERVER = TmuxServer("nubis-e2e")
CHECKS = Checks()
check = CHECKS.check
tmux = SERVER.run
screen = SERVER.screen
keys = SERVER.keys


def wait_for(text, timeout=TIMEOUT):
    return SERVER.wait_for(text, timeout)


def x10_mouse(code, x, y):
    """A mouse report in the X10 encoding that terminfo's kmous announces: ESC [ M b x y."""
    return bytes([0x1B, ord("["), ord("M"), 32 + code, 33 + x, 33 + y])


PRESS, RELEASE = 0, 3


def click(x, y, double=False):
    data = x10_mouse(PRESS, x, y) + x10_mouse(RELEASE, x, y)
    if double:
        data += data
    tmux("send-keys", "-t", "main", "-H", *[f"{b:02x}" for b in data])


def find(text, shown):
    """The screen cell where `text` begins (column, row), or None."""
    for row, line in enumerate(shown.splitlines()):
        col = line.find(text)
        if col >= 0:
            return col, row
    return None


def click_on(text, double=False, offset=1):
    ok, shown = wait_for(text)
    at = find(text, shown)
    if at is None:
        check(False, f"{text!r} on the screen to click", shown)
        return False
    click(at[0] + offset, at[1], double)
    return True


def main():
    work = tempfile.mkdtemp(prefix="nubis-e2e-")
    shutil.copytree(DEMO, work, dirs_exist_ok=True)
    command = (f"cd {shlex.quote(work)} && LANG=C.UTF-8 LC_ALL=C.UTF-8 {shlex.quote(NUBIS)}; "
               "echo \"exit status $?\"; exec sleep 600")
    try:
        tmux("new-session", "-d", "-s", "main", "-x", "80", "-y", "25", "sh", "-c", command)
        tmux("set-option", "-s", "escape-time", "10")
        # The server stays when its last session is killed, so that the next test's
        # session does not race its exit.
        tmux("set-option", "-s", "exit-empty", "off")

        ok, shown = wait_for("F9 Run")
        check(ok, "the status line shows its keys", shown)
        lines = shown.splitlines()
        check(lines and "Files" in lines[0] and "Area Settings" in lines[0] and
              "Options" in lines[0] and "NUBIS 0.6" in lines[0], "the menu bar on the top row",
              shown)
        check(len(lines) >= 25 and "ALT-X Exit" in lines[24], "the status line on the bottom row",
              shown)
        check(tmux("display-message", "-p", "-t", "main", "#{alternate_on}").strip() == "1",
              "the program runs on the alternate screen")

        keys("M-f")
        ok, shown = wait_for("Select Obs File")
        check(ok and "Alt-X" in shown, "Alt-F opens the Files menu", shown)
        keys("Escape")
        time.sleep(0.3)
        keys("Escape")
        ok, shown = wait_for("F9 Run")
        time.sleep(0.3)
        check("Select Obs File" not in screen(), "Esc closes the menu", screen())

        keys("F1")
        ok, shown = wait_for("═ Help ═")
        check(ok, "F1 opens the help window", shown)
        keys("Escape")
        time.sleep(0.3)

        # Environment with a directory gone missing meanwhile: asked, answered yes.
        shutil.rmtree(os.path.join(work, "ADV"))
        keys("M-n")
        ok, shown = wait_for("Environment Settings")
        check(ok, "Alt-N opens the Environment dialog", shown)
        keys("Enter")
        ok, shown = wait_for("Create ?")
        check(ok and "Directory not found!" in shown, "a missing directory is offered", shown)
        keys("y")
        ok, shown = wait_for("F9 Run")
        time.sleep(0.3)
        check(os.path.isdir(os.path.join(work, "ADV")), "answered yes, the directory is made")
        check("Environment Settings" not in screen(), "the dialog is done", screen())

        keys("M-x")
        ok, shown = wait_for("exit status")
        check(ok and "exit status 0" in shown, "Alt-X ends the program with status 0", shown)
        check(tmux("display-message", "-p", "-t", "main", "#{alternate_on}").strip() == "0",
              "the terminal is off the alternate screen afterwards")
        check(tmux("display-message", "-p", "-t", "main", "#{cursor_flag}").strip() == "1",
              "the cursor is visible again")
        # A whole flight's weather from the keyboard: F3 picks the first observation
        # file, the area chooser takes the first area, F9 runs, Enter closes the
        # statistics, Alt-X ends.
        tmux("kill-session", "-t", "main")
        tmux("new-session", "-d", "-s", "main", "-x", "80", "-y", "25", "sh", "-c", command)
        ok, shown = wait_for("F9 Run")
        check(ok, "the program starts again", shown)
        keys("F3")
        ok, shown = wait_for("Select OBS-File")
        check(ok and "ANDES.OBS" in shown, "F3 shows the observation files", shown)
        keys("Enter")
        ok, shown = wait_for("Choose Area layout")
        check(ok and "ATLANTIC" in shown, "the first file asks for an area", shown)
        keys("Enter")
        ok, shown = wait_for("Data Selected")
        check(ok and "ANDES.OBS" in shown, "the summary names the file and the area", shown)
        keys("F9")
        ok, shown = wait_for("finished", timeout=60)
        check(ok and "Stations written" in shown, "the run ends with its statistics", shown)
        keys("Enter")
        # The box's last line: the whole box and the status line are drawn by then.
        ok, shown = wait_for("\\NUBIS.SVG")
        check(ok and "Files of the run" in shown and "\\FLTSHOP\\NUBIS00.TXT" in shown and
              "\\NUBIS.RPT" in shown, "then a box says where the files went", shown)
        check("NUBIS00.TXT" in shown.splitlines()[-1], "and the status line too", shown)
        keys("M-x")
        ok, shown = wait_for("exit status")
        check(ok and "exit status 0" in shown, "Alt-X after the run ends with status 0", shown)
        adventure = os.path.join(work, "FLTSHOP", "NUBIS00.TXT")
        listing = os.path.join(work, "NUBIS.RPT")
        check(os.path.exists(adventure), "the run wrote FLTSHOP/NUBIS00.TXT")
        check(os.path.exists(listing), "the run wrote NUBIS.RPT in the start directory")
        if os.path.exists(adventure):
            with open(adventure, "rb") as f:
                data = f.read()
            check(data.startswith(b"  IF k = 0  THEN") and b"SOUTH_LATITUDE" in data and
                  data.endswith(b"ATC_BACK:   ; und tschuess\r\n"),
                  "the adventure is the southern Flight Shop module of the area")
            check(data.count(b"Air_DISTANCE") >= 5, "stations were written into it")
        if os.path.exists(listing):
            with open(listing, "rb") as f:
                rpt = f.read()
            check(rpt.startswith(b"NUBIS06/ANDES / "), "the listing names the area")
            # The weather map of the run beside the listing, a station symbol for each
            # listed station.
            listed = sorted(line[:4].decode("latin-1") for line in rpt.split(b"\r\n")
                            if line.endswith(b" NOSIG="))
            try:
                root = ET.parse(os.path.join(work, "NUBIS.SVG")).getroot()
                mapped = sorted(g.get("data-code") for g in root.iter(SVG + "g")
                                if g.get("class") == "station")
                check(listed and mapped == listed,
                      f"NUBIS.SVG shows the listed stations ({mapped} / {listed})")
            except (ET.ParseError, OSError) as e:
                check(False, f"the run wrote NUBIS.SVG, well-formed ({e})")
        # The same with the mouse alone, on a fresh copy: the status keys, a double click
        # on the file and on the area, the OK button, and the Exit key.
        shutil.rmtree(work, ignore_errors=True)
        shutil.copytree(DEMO, work, dirs_exist_ok=True)
        tmux("kill-session", "-t", "main")
        tmux("new-session", "-d", "-s", "main", "-x", "80", "-y", "25", "sh", "-c", command)
        ok, shown = wait_for("F9 Run")
        click_on("F3 Select Obs")
        ok, shown = wait_for("Select OBS-File")
        check(ok, "a click on F3 opens the file dialog", shown)
        click_on("ANDES.OBS", double=True)
        ok, shown = wait_for("Choose Area layout")
        check(ok, "a double click on a file chooses it", shown)
        click_on("ANDES", double=True, offset=0)
        ok, shown = wait_for("Data Selected")
        check(ok, "a double click on an area chooses it", shown)
        click_on("F9 Run")
        ok, shown = wait_for("finished", timeout=60)
        check(ok, "a click on F9 runs", shown)
        click_on("OK")
        time.sleep(0.3)
        check("finished" not in screen(), "a click on OK closes the statistics", screen())
        ok, shown = wait_for("Files of the run")
        check(ok, "the box of the run's files stays, asking for nothing", shown)
        click_on("ALT-X Exit")
        ok, shown = wait_for("exit status")
        check(ok and "exit status 0" in shown, "a click on Exit ends the program", shown)
        check(os.path.exists(os.path.join(work, "FLTSHOP", "NUBIS00.TXT")),
              "the mouse-made run wrote its adventure")
    finally:
        SERVER.kill()
        shutil.rmtree(work, ignore_errors=True)


main()
sys.exit(CHECKS.summary())
