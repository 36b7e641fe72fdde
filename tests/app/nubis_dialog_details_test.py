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


def help_window_rows(shown):
    """The rows of the help window on the screen (its frame's top to its bottom)."""
    lines = shown.splitlines()
    top = next((i for i, l in enumerate(lines) if "═ Help ═" in l), None)
    if top is None:
        return 0
    right = lines[top].find("╗", lines[top].find("═ Help ═"))
    bottom = next((i for i in range(top + 1, len(lines)) if len(lines[i]) > right and
                   lines[i][right] == "╝"), top)
    return bottom - top + 1


def wait_for_help_window():
    """(True, screen) once the help window is drawn down to its bottom frame: a frame
    caught half drawn says nothing of its height."""
    ok, shown = wait_for("═ Help ═")
    deadline = time.monotonic() + TIMEOUT
    while ok and help_window_rows(shown) <= 1 and time.monotonic() < deadline:
        time.sleep(0.05)
        shown = screen()
    return ok and help_window_rows(shown) > 1, shown


def file_dialogs_and_help(scratch, width, height):
    """The file dialogs, the help that goes with each, the areas and a run's files."""
    size = f"{width}x{height}"
    work = fresh(scratch, f"files-{size}")
    with open(os.path.join(work, "OBS", "metar.json.OBS"), "wb") as f:
        f.write(b"EGLL 221150Z 24008KT 9999 FEW030 05/01 Q1016=\r\n")
    for name in ("NUBIS00.TXT", "NUBIS01.TXT"):
        with open(os.path.join(work, "ADV", name), "wb") as f:
            f.write(b"  IF k = 0  THEN\r\n")
    start(work, width, height)
    keys("F3")
    ok, shown = wait_for("Select OBS-File")
    check(ok and "\\OBS" in shown and work.split("/")[-1] in shown,
          f"{size}: the file dialog names the directory it shows", shown)
    check("metar.json.O~" in shown, f"{size}: a name cut to its column ends with ~", shown)
    check("[A:]" not in shown and "[B:]" not in shown and "[C:]" in shown,
          f"{size}: only the drives there are", shown)
    keys("F1")
    ok, shown = wait_for_help_window()
    check(ok and "The dialog that picks the observation file" in shown,
          f"{size}: F1 in the file dialog shows its topic", shown)
    rows = help_window_rows(shown)
    check(rows == (14 if height == 25 else 32), f"{size}: the help window is {rows} rows high", shown)
    keys("Escape")
    wait_gone("═ Help ═")
    keys("Enter")  # ANDES.OBS, the first file
    ok, shown = wait_for("Choose Area layout")
    keys("Enter")
    ok, shown = wait_for("Data Selected")
    keys("F4")
    ok, shown = wait_for("Select Custom Module")
    check(ok and "CUSTOM.TXT" in shown and "NUBIS00.TXT" not in shown and "NUBIS01.TXT" not in shown,
          f"{size}: F4 offers no adventure of the program's own", shown)
    keys("Tab", "Enter")
    ok, shown = wait_for("Module: CUSTOM.TXT")
    check(ok and "Data Selected" in shown, f"{size}: the summary names the module", shown)

    # Deleting an area: the question names it, the settings lose it at once.
    keys("M-a")
    wait_for("Weather-Area")
    keys("Enter")
    wait_for("Choose Area layout")
    keys("Down", "DC")
    ok, shown = wait_for("Delete Area")
    check(ok and "ATLANTIC ?" in shown, f"{size}: Del asks, naming the area", shown)
    keys("y")
    ok, shown = wait_gone("Delete Area")
    time.sleep(0.3)
    shown = screen()
    check("ATLANTIC" not in "\n".join(shown.splitlines()[:-1]), f"{size}: the list has lost it",
          shown)
    check("ATLANTIC deleted" in shown.splitlines()[-1], f"{size}: the status line says so", shown)
    with open(os.path.join(work, "NUBIS06.INI"), "rb") as f:
        check(b"ATLANTIC" not in f.read(), f"{size}: and NUBIS06.INI has lost it")
    # ANDES, the first area, for the run below; the dialog itself is cancelled.
    keys("Home", "Enter")
    wait_for("Set Weather Area")
    keys("Escape")
    wait_gone("Set Weather Area")
    time.sleep(0.3)

    # The title entry's About box, and its help.
    keys("F10", "Left", "Enter")
    ok, shown = wait_for("About NUBIS")
    check(ok and "nubis-run" in shown, f"{size}: the title entry opens the About box", shown)
    keys("F1")
    ok, shown = wait_for("═ Help ═")
    check(ok and "nubis-obs" in shown, f"{size}: its help tells of the programs", shown)
    keys("Escape")
    wait_gone("═ Help ═")
    keys("Enter")
    wait_gone("About NUBIS")

    # A run: the statistics, then where the files went.
    keys("F9")
    ok, shown = wait_for("finished", timeout=60)
    keys("Enter")
    # The box's last line, and the status line, are drawn by then.
    ok, shown = wait_for("\\NUBIS.SVG")
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline and "NUBIS00.TXT" not in shown.splitlines()[-1]:
        time.sleep(0.05)
        shown = screen()
    check(ok and "Files of the run" in shown and "\\FLTSHOP\\NUBIS00.TXT" in shown and "\\NUBIS.RPT" in shown and
          "\\NUBIS.SVG" in shown, f"{size}: the box names the files", shown)
    status = shown.splitlines()[-1]
    check("NUBIS00.TXT" in status, f"{size}: so does the status line: {status!r}")
    if width >= 132:
        check(status.rstrip().endswith(f"files-{size}\\FLTSHOP\\NUBIS00.TXT"),
              f"{size}: the wide status line has room for the adventure's path: {status!r}")
    quit_program()


def help_follows_a_resize(scratch):
    work = fresh(scratch, "resize")
    start(work)
    keys("F1")
    ok, shown = wait_for_help_window()
    check(help_window_rows(shown) == 14, "80x25: the classic help window", shown)
    tmux("resize-window", "-t", "main", "-x", "132", "-y", "43")
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline and help_window_rows(screen()) != 32:
        time.sleep(0.05)
    check(help_window_rows(screen()) == 32, "grown to 132x43 with the window open", screen())
    tmux("resize-window", "-t", "main", "-x", "80", "-y", "25")
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline and help_window_rows(screen()) != 14:
        time.sleep(0.05)
    check(help_window_rows(screen()) == 14, "and back at 80x25", screen())
    keys("Escape")
    wait_gone("═ Help ═")
    quit_program()


def main():
    scratch = tempfile.mkdtemp(prefix="nubis-dialogs-")
    try:
        screen_cleared_without_alternate_screen(scratch)
        file_dialogs_and_help(scratch, 80, 25)
        file_dialogs_and_help(scratch, 132, 43)
        help_follows_a_resize(scratch)
    finally:
        SERVER.kill()
        shutil.rmtree(scratch, ignore_errors=True)


main()
sys.exit(CHECKS.summary())
