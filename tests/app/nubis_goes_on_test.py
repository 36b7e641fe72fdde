#!/usr/bin/env python3
"""The full-screen nubis where a run or a save cannot do what was asked, in a private
tmux server: runs that find nothing to write, files that are no text, reports that run
into the next, cancelled file dialogs, directories it may not write. In each case the
program says why and goes on, and the files of the start directory (older adventures,
listing, map, settings) are compared byte for byte before and after.

Usage: nubis_goes_on_test.py NUBIS DEMO_DIR
"""

import os
import shlex
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from files import snapshot  # noqa: E402
from tmux_harness import TmuxServer  # noqa: E402

NUBIS = os.path.abspath(sys.argv[1])
DEMO = os.path.abspath(sys.argv[2])
TIMEOUT = 20.0  # generous: sanitizer builds on a busy machine are slow

SERVER = TmuxServer("nubis-goes-on")
CHECKS = Checks()
check = CHECKS.check
keys = SERVER.keys

# What a start directory holds from runs before, so that a run that changes it shows.
EARLIER = {
    "FLTSHOP/NUBIS00.TXT": b"TITLE \"ANDES NUBIS 04/1200\"\r\n  ; the last run's module\r\n",
    "FLTSHOP/NUBIS01.TXT": b"TITLE \"ANDES NUBIS 03/1200\"\r\n",
    "NUBIS.RPT": b"NUBIS06/ANDES / the last run's listing\r\n",
    "NUBIS.SVG": b"<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n",
}


class Session:
    """nubis in a scratch copy of the demo, under a shell that shows its exit status."""

    def __init__(self, files=None, env=""):
        self.work = tempfile.mkdtemp(prefix="nubis-goes-on-")
        shutil.copytree(DEMO, self.work, dirs_exist_ok=True)
        for rel, data in {**EARLIER, **(files or {})}.items():
            self.write(rel, data)
        self.env = env

    def write(self, rel, data):
        path = os.path.join(self.work, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def start(self):
        command = (f"cd {shlex.quote(self.work)} && {self.env} LANG=C.UTF-8 LC_ALL=C.UTF-8 "
                   f"{shlex.quote(NUBIS)}; echo \"exit status $?\"; exec sleep 600")
        SERVER.run("new-session", "-d", "-s", "main", "-x", "80", "-y", "25", "sh", "-c", command)
        # The server stays when its last session is killed, for the next case's session.
        SERVER.run("set-option", "-s", "exit-empty", "off")
        SERVER.run("set-option", "-s", "escape-time", "10")
        return self.wait("F9 Run", "the program starts")

    def wait(self, text, what, timeout=TIMEOUT):
        ok, shown = SERVER.wait_for(text, timeout)
        check(ok, f"{what} ({text!r} on the screen)", shown)
        return shown

    def gone(self, text, what):
        """Waits until `text` has left the screen."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            shown = SERVER.screen()
            if text not in shown:
                return shown
            time.sleep(0.05)
        check(False, f"{what} ({text!r} gone from the screen)", shown)
        return shown

    def quit(self, what):
        keys("M-x")
        shown = self.wait("exit status", f"{what}: Alt-X ends the program")
        check("exit status 0" in shown, f"{what}: with status 0", shown)

    def close(self):
        try:
            SERVER.run("kill-session", "-t", "main")
        except RuntimeError:
            pass
        shutil.rmtree(self.work, ignore_errors=True)


def pick_first_file(s, what, area=True):
    """F3, Enter on the first file of the list (the cases' files sort first), and the
    first area when asked."""
    keys("F3")
    s.wait("Select OBS-File", f"{what}: F3 opens the file dialog")
    keys("Enter")
    if area:
        s.wait("Choose Area layout", f"{what}: the first file asks for an area")
        keys("Enter")
        s.wait("Data Selected", f"{what}: the summary")


def nothing_written():
    for what, obs in [("a text without reports", b"hello world\r\nnothing here\r\n"),
                      ("an empty file", b""),
                      ("reports of other places", b"##092100\r\nEDDS 092050Z VRB04KT CAVOK=\r\n")]:
        s = Session({"OBS/AAAA.OBS": obs})
        try:
            before = snapshot(s.work)
            s.start()
            pick_first_file(s, what)
            keys("F9")
            shown = s.wait("finished", f"{what}: the run shows its statistics")
            check("Stations written...:   0" in shown, f"{what}: no station written", shown)
            keys("Enter")
            shown = s.wait("Nothing written", f"{what}: then says that nothing was written")
            check("No report of a station of the area ANDES" in shown and "AAAA.OBS" in shown,
                  f"{what}: and why, with the area and the file", shown)
            keys("Enter")
            s.gone("Nothing written", f"{what}: Enter closes the box")
            check(snapshot(s.work) == before, f"{what}: every file as it was")
            s.quit(what)
        finally:
            s.close()


def no_text():
    what = "a file of binary data"
    s = Session({"OBS/AAAA.OBS": bytes(range(256)) * 16})
    try:
        before = snapshot(s.work)
        s.start()
        pick_first_file(s, what, area=False)
        shown = s.wait("Not a text file", f"{what}: refused when chosen")
        check("AAAA.OBS is not a text file" in shown, f"{what}: the box names the file", shown)
        keys("Enter")
        s.gone("Not a text file", f"{what}: Enter closes the box")
        keys("F9")
        s.wait("Select an observation file", f"{what}: F9 runs nothing")
        keys("Enter")
        check(snapshot(s.work) == before, f"{what}: every file as it was")
        s.quit(what)
    finally:
        s.close()


def run_on_reports():
    what = "reports that run into the next"
    obs = (b"##092100\r\n"
           b"SCEL 092050Z 18005KT CAVOK 16/11 Q1022=\r\n"
           b"SCIE 092050Z 27015KT 9999 FEW020 12/08 Q1013\r\n"
           b"SCTE 092050Z VRB02KT CAVOK 18/09 Q1022=\r\n")
    s = Session({"OBS/AAAA.OBS": obs})
    try:
        s.start()
        pick_first_file(s, what)
        keys("F9")
        s.wait("finished", f"{what}: the run ends")
        keys("Enter")
        shown = s.wait("Reports run together", f"{what}: then the warning")
        check("1 report of AAAA.OBS seems to run into" in shown and "(at line 3)" in shown,
              f"{what}: with the count, the file and the line", shown)
        keys("Enter")
        s.gone("Reports run together", f"{what}: Enter closes the warning")
        s.quit(what)
    finally:
        s.close()


def click_on(s, text, what):
    """A left click (X10 mouse report) on the first cell of `text` on the screen."""
    shown = s.wait(text, what)
    for row, line in enumerate(shown.splitlines()):
        col = line.find(text)
        if col >= 0:
            data = b""
            for code in (0, 3):  # press, release
                data += bytes([0x1B, ord("["), ord("M"), 32 + code, 33 + col + 1, 33 + row])
            SERVER.run("send-keys", "-t", "main", "-H", *[f"{b:02x}" for b in data])
            return


def cancelled_dialogs():
    what = "a cancelled file dialog"
    s = Session()
    try:
        s.start()
        pick_first_file(s, what)
        for how in ("Esc", "the Cancel button"):
            keys("F3")
            s.wait("Select OBS-File", f"{what} ({how}): F3 opens the dialog again")
            if how == "Esc":
                keys("Escape")
            else:
                click_on(s, "Cancel", f"{what}: the Cancel button")
            shown = s.gone("Select OBS-File", f"{what} ({how}): the dialog closes")
            time.sleep(0.3)
            shown = SERVER.screen()
            check("Error" not in shown, f"{what} ({how}): no error box", shown)
            check("ANDES.OBS" in shown and "Data Selected" in shown,
                  f"{what} ({how}): the earlier choice's summary is back", shown)
        keys("F4")
        s.wait("Select Custom Module", f"{what}: F4 is still usable")
        keys("Escape")
        s.gone("Select Custom Module", f"{what}: Esc closes the module dialog")
        keys("F9")
        shown = s.wait("finished", f"{what}: F9 runs the earlier choice")
        check("ANDES.OBS" in shown and "Stations written" in shown,
              f"{what}: the run of the earlier file", shown)
        keys("Enter")
        s.quit(what)
        check(os.path.exists(os.path.join(s.work, "FLTSHOP", "NUBIS02.TXT")),
              f"{what}: the run was put in place, the older ones moved")
    finally:
        s.close()


def failed_run():
    """The run cannot make its adventure (a directory holds the name it writes under):
    the error is told, nothing changes, and once the cause is gone F9 runs."""
    what = "a run that fails"
    s = Session()
    blocker = os.path.join(s.work, "FLTSHOP", "NUBIS00.$$$")
    os.makedirs(os.path.join(blocker, "inside"))
    try:
        before = snapshot(s.work)
        s.start()
        pick_first_file(s, what)
        keys("F9")
        shown = s.wait("Run failed", f"{what}: the box tells the error")
        check("File error" in shown and "NUBIS00.$$$" in shown and "nothing was changed" in shown,
              f"{what}: with the file and that nothing changed", shown)
        keys("Enter")
        s.gone("Run failed", f"{what}: Enter closes the box")
        check(snapshot(s.work) == before, f"{what}: every file as it was")
        shutil.rmtree(blocker)
        keys("F9")
        s.wait("finished", f"{what}: the program went on, and F9 runs once the cause is gone")
        keys("Enter")
        s.quit(what)
        check(snapshot(s.work).get("FLTSHOP/NUBIS01.TXT") == EARLIER["FLTSHOP/NUBIS00.TXT"],
              f"{what}: the run after it put its files in place")
    finally:
        s.close()


def failed_save():
    """The settings cannot be saved (a directory holds the name the new file is written
    under): said, the file left as it was, the new directories kept in memory and saved
    by the next save once the cause is gone."""
    what = "a settings save that fails"
    s = Session()
    blocker = os.path.join(s.work, "NUBIS06.$$$")
    os.makedirs(os.path.join(blocker, "inside"))
    try:
        with open(os.path.join(s.work, "NUBIS06.INI"), "rb") as f:
            settings = f.read()
        s.start()
        keys("M-n")
        s.wait("Environment Settings", f"{what}: Alt-N opens the Environment dialog")
        keys("End", "2", "Enter")
        s.wait("Create ?", f"{what}: the new directory OBS2 is offered")
        keys("y")
        shown = s.wait("Settings not saved", f"{what}: the box tells the error")
        check("The directories are not saved" in shown and "NUBIS06.$$$" in shown,
              f"{what}: says what was not saved", shown)
        keys("Enter")
        s.gone("Settings not saved", f"{what}: Enter closes the box")
        with open(os.path.join(s.work, "NUBIS06.INI"), "rb") as f:
            check(f.read() == settings, f"{what}: NUBIS06.INI as it was")
        shutil.rmtree(blocker)
        keys("M-n")
        shown = s.wait("Environment Settings", f"{what}: the program went on")
        check("OBS2" in shown, f"{what}: the edited directory is kept", shown)
        keys("Enter")
        s.gone("Environment Settings", f"{what}: the dialog is done")
        time.sleep(0.3)
        with open(os.path.join(s.work, "NUBIS06.INI"), "rb") as f:
            saved = f.read()
        check(saved.startswith(b"OBS2\r\n") and saved.split(b"\r\n")[1:] ==
              settings.split(b"\r\n")[1:],
              f"{what}: the next save stores it, and the areas as they were: {saved[:40]!r}")
        s.quit(what)
    finally:
        s.close()


def proposed_directories():
    """Without NUBIS06.INI the Environment dialog proposes the directories below the
    start directory, or on the DOS drive where one is mapped."""
    for what, env, expected in [
            ("no settings, no drive mapped", "", ("OBS", "FLTSIM5\\ADV", "FLTSHOP")),
            ("no settings, drive C: mapped", "NUBIS_DRIVE_C=.",
             ("C:\\OBS", "C:\\FLTSIM5\\ADV", "C:\\FLTSHOP"))]:
        s = Session(env=env)
        os.remove(os.path.join(s.work, "NUBIS06.INI"))
        try:
            s.start()
            s.wait("Setup incomplete!", f"{what}: the setup message")
            keys("Enter")
            keys("M-n")
            shown = s.wait("Environment Settings", f"{what}: Alt-N opens the dialog")
            lines = shown.splitlines()
            fields = [lines[i + 1].split("\u2551")[1].strip() if "\u2551" in lines[i + 1] else ""
                      for i, line in enumerate(lines[:-1])
                      for label in ("Obs Input Directory", "ADV Compiler Dir", "Flight Shop Dir")
                      if label in line]
            check(tuple(fields) == expected, f"{what}: proposes {expected} (shows {fields})", shown)
        finally:
            s.close()


try:
    failed_run()
    failed_save()
    proposed_directories()
    cancelled_dialogs()
    nothing_written()
    no_text()
    run_on_reports()
finally:
    SERVER.kill()
sys.exit(CHECKS.summary())
