#!/usr/bin/env python3
"""The full-screen nubis under stress in a private tmux server.

Usage: nubis_stress_test.py NUBIS DEMO_DIR

- the terminal shrinks to 40x10 and grows back while a dialog is open;
- keys arrive faster than the program draws;
- every key of a 105-key keyboard is pressed on the main screen and in each dialog;
- SIGTERM, SIGHUP and SIGINT end it with 128 + the signal, in a dialog, during a run and
  in a run's final box;
- a file that cannot be read or written (a missing ICAO.DAT, a listing, generation or
  adventure that cannot be made or written, a full disk) shows its box, and the program
  ends with the DOS error number without losing an older file.
After each part the program must still answer (or have ended cleanly) and leave a
usable terminal: off the alternate screen, cursor visible, mouse reporting off.
"""

import fcntl
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from files import lost_files, snapshot  # noqa: E402
from tmux_harness import TmuxServer  # noqa: E402

NUBIS = os.path.abspath(sys.argv[1])
DEMO = os.path.abspath(sys.argv[2])
TIMEOUT = 30.0
# The program joins ESC with a key that follows within 100 ms into an Alt key: keys
# that must stay apart are sent further apart than that.
APART = 0.15

SERVER = TmuxServer("nubis-stress")
CHECKS = Checks()
check = CHECKS.check
skip = CHECKS.skip
tmux = SERVER.run
screen = SERVER.screen
keys = SERVER.keys


def wait_for(text, timeout=TIMEOUT):
    return SERVER.wait_for(text, timeout)


def apart(*k):
    for key in k:
        keys(key)
        time.sleep(APART)


def start(work):
    command = (f"cd {shlex.quote(work)} && LANG=C.UTF-8 LC_ALL=C.UTF-8 exec {shlex.quote(NUBIS)}")
    tmux("new-session", "-d", "-s", "main", "-x", "80", "-y", "25", "sh", "-c",
         f"sh -c {shlex.quote(command)}; echo \"exit status $?\"; exec sleep 600")
    tmux("set-option", "-s", "escape-time", "10")
    # The server stays when its last session is killed, so that the next session does
    # not race its exit.
    tmux("set-option", "-s", "exit-empty", "off")
    ok, shown = wait_for("F9 Run")
    check(ok, "the program starts", shown)


def stop_session():
    try:
        tmux("kill-session", "-t", "main")
    except RuntimeError:
        pass


def terminal_given_back(what):
    state = SERVER.terminal_state()
    check(state == ["0", "1", "0", "0"], f"{what}: the terminal is given back ({state})")


def program_pid():
    """The nubis process in the pane (the pane's shell runs it as a child)."""
    shell = tmux("display-message", "-p", "-t", "main", "#{pane_pid}").strip()
    out = subprocess.run(["ps", "-o", "pid=,comm=", "--ppid", shell], capture_output=True,
                         text=True).stdout
    for line in out.splitlines():
        pid, comm = line.split(None, 1)
        if comm.strip() in ("nubis", "sh"):
            inner = subprocess.run(["ps", "-o", "pid=,comm=", "--ppid", pid],
                                   capture_output=True, text=True).stdout
            if comm.strip() == "nubis":
                return int(pid)
            for l2 in inner.splitlines():
                p2, c2 = l2.split(None, 1)
                if c2.strip() == "nubis":
                    return int(p2)
    return None


# The keys of a 105-key keyboard as tmux names them, without Alt-X (it ends the
# program, which is tried last) and without the control keys that the terminal turns
# into signals (C-c, C-z, C-\\), which the last part sends as signals instead.
LETTERS = [chr(c) for c in range(ord("a"), ord("z") + 1)]
KEYS = (["F%d" % i for i in range(1, 13)] + LETTERS + [c.upper() for c in LETTERS] +
        [str(d) for d in range(10)] + list("`-=[];',./\\") + list("~!@#$%^&*()_+{}:\"<>?|") +
        ["Home", "End", "PageUp", "PageDown", "Insert", "Delete", "Up", "Down", "Left", "Right",
         "Tab", "BTab", "Enter", "BSpace", "Space"] +
        ["M-" + c for c in LETTERS if c != "x"] +
        ["C-" + c for c in LETTERS if c not in ("c", "z")])


def select_data():
    """F3 with the first observation file and the first area, up to the summary."""
    keys("F3")
    wait_for("Select OBS-File")
    apart("Enter")
    wait_for("Choose Area layout")
    apart("Enter")
    ok, shown = wait_for("Data Selected")
    check(ok, "an observation file and an area are selected", shown)




def run_until_error(what, error, file, before, work):
    """F9 on the selected data must end in the box that names `file` and DOS `error`;
    the program goes on (a run that fails changes nothing), Alt-X ends it with 0, the
    terminal is given back and no file of `before` is lost."""
    keys("F9")
    ok, shown = wait_for("Run failed", timeout=60)
    check(ok and file in shown and f"File error {error}:" in shown,
          f"{what}: the box names {file} and DOS error {error}", shown)
    apart("Enter")
    ok, shown = wait_for("F9 Run")
    time.sleep(0.3)
    check(ok and "Run failed" not in screen(), f"{what}: back on the desktop", screen())
    apart("M-x")
    ok, shown = wait_for("exit status")
    check(ok and "exit status 0" in shown, f"{what}: the program goes on until Alt-X", shown)
    terminal_given_back(what)
    lost = lost_files(before, snapshot(work))
    check(not lost, f"{what}: no file lost (lost {lost})")


def unmount(path):
    # The program's process may still be on its way out and hold the mount.
    for _ in range(50):
        if subprocess.run(["umount", path], capture_output=True).returncode == 0:
            return
        time.sleep(0.1)
    check(False, f"{path} is unmounted again")


def on_main_screen(shown):
    """Nothing modal is open: no dialog frame but the summary's, no drop-down."""
    lines = shown.splitlines()
    if "\u250c" in shown:  # a drop-down's corner
        return False
    return all("Data Selected" in line for line in lines if "\u2554" in line)


def settle():
    """Closes whatever a key opened, with Esc, and Enter for a box an Esc leaves behind
    (a cancelled file dialog says so); true once the main screen is back. It always
    starts with an Esc: a menu bar lit by F10 looks like the main screen in plain text."""
    apart("Escape")
    for _ in range(12):
        if on_main_screen(screen()):
            return True
        apart("Escape")
        if on_main_screen(screen()):
            return True
        apart("Enter")
    return on_main_screen(screen())


def main():
    work = tempfile.mkdtemp(prefix="nubis-stress-")
    shutil.copytree(DEMO, work, dirs_exist_ok=True)
    try:
        # 1. Shrinking and growing with a dialog open.
        start(work)
        keys("M-n")
        ok, shown = wait_for("Environment Settings")
        check(ok, "the Environment dialog is open", shown)
        tmux("resize-window", "-t", "main", "-x", "40", "-y", "10")
        ok, shown = wait_for("needs a screen")
        check(ok, "at 40x10 only the size notice shows", shown)
        keys("F3", "Down", "a")  # nothing but a resize or Alt-X counts now
        tmux("resize-window", "-t", "main", "-x", "80", "-y", "25")
        ok, shown = wait_for("Environment Settings")
        check(ok and "F9 Run" in shown, "back at 80x25 the dialog is there again", shown)
        tmux("resize-window", "-t", "main", "-x", "100", "-y", "40")
        ok, shown = wait_for("Environment Settings")
        check(ok, "a bigger screen keeps the dialog", shown)
        tmux("resize-window", "-t", "main", "-x", "80", "-y", "25")
        apart("Escape")
        ok, shown = wait_for("F9 Run")

        # 2. Faster than it draws: a burst of keys in one go, in a dialog and outside.
        keys("M-n")
        wait_for("Environment Settings")
        keys(*(["Right", "Left", "a", "BSpace", "Tab", "BTab"] * 80))
        apart("Escape")
        keys(*(["Down", "Up", "Home", "End", "F10", "Left", "Right"] * 60))
        apart("Escape", "Escape")
        ok, shown = wait_for("F9 Run")
        check(ok, "after a burst of keys the main screen answers", shown)

        # 3. Every key on the main screen, each followed by closing what it opened; then
        # every key at once in each dialog.
        settled = True
        for key in KEYS:
            keys(key)
            time.sleep(0.05)
            settled = settle() and settled
        ok, shown = wait_for("F9 Run")
        check(settled and on_main_screen(shown), "every key on the main screen", shown)
        for opener, title in (("M-n", "Environment Settings"), ("F3", "Select OBS-File"),
                              ("F1", "═ Help ═")):
            keys(opener)
            ok, shown = wait_for(title)
            check(ok, f"{title} opens", shown)
            # Keys that would press a button (Ctrl-I is Tab, Ctrl-J and Ctrl-M are Enter)
            # are left out: the Environment dialog only lets go once its directories are
            # sound, and typed keys do not leave them so.
            buttons = {"Enter", "Space", "F1", "F3", "F9", "Tab", "BTab", "M-o", "M-c", "C-i",
                       "C-j", "C-m"}
            keys(*[k for k in KEYS if k not in buttons])
            time.sleep(0.5)
            check(settle(), f"every key in {title}, and the dialog closes", screen())
        keys("M-x")
        ok, shown = wait_for("exit status")
        check(ok and "exit status 0" in shown, "Alt-X still ends it with status 0", shown)
        terminal_given_back("after the keys")
        stop_session()

        # 4. Signals end it cleanly.
        for signal_name, number in (("SIGTERM", 15), ("SIGHUP", 1), ("SIGINT", 2)):
            start(work)
            keys("M-n")
            wait_for("Environment Settings")
            pid = program_pid()
            check(pid is not None, f"{signal_name}: the program's process is found")
            if pid is not None:
                os.kill(pid, number)
                ok, shown = wait_for("exit status")
                check(ok and f"exit status {128 + number}" in shown,
                      f"{signal_name} in the Environment dialog ends the program with "
                      f"{128 + number}", shown)
                terminal_given_back(signal_name)
            stop_session()
        # A signal during a run: the run is given up, the terminal given back, stderr
        # says that nothing was changed, the exit status is 128 + the signal, and every
        # file is as it was. The run waits half a second with the station count shown,
        # and the observation file is long enough to keep it going a while after that.
        shutil.rmtree(work, ignore_errors=True)
        shutil.copytree(DEMO, work, dirs_exist_ok=True)
        with open(os.path.join(work, "FLTSHOP", "NUBIS00.TXT"), "wb") as f:
            f.write(b"an older adventure\r\n")
        andes = os.path.join(work, "OBS", "ANDES.OBS")
        with open(andes, "rb") as f:
            reports = f.read()
        with open(andes, "wb") as f:
            f.write(reports * 400)
        for signal_name, number in (("SIGTERM", 15), ("SIGHUP", 1), ("SIGINT", 2)):
            what = f"{signal_name} during a run"
            before = snapshot(work)
            start(work)
            select_data()
            pid = program_pid()
            keys("F9")
            ok, shown = wait_for("ICAO-Locator have been loaded")
            check(ok and pid is not None, f"{what}: the run has begun", shown)
            if pid is not None:
                os.kill(pid, number)
                ok, shown = wait_for("exit status")
                check(ok and f"exit status {128 + number}" in shown and
                      "nothing was changed" in shown,
                      f"{what}: ends with {128 + number} and says nothing was changed", shown)
                terminal_given_back(what)
                after = snapshot(work)
                changed = sorted(r for r in set(before) | set(after)
                                 if before.get(r) != after.get(r))
                check(not changed, f"{what}: nothing changed ({changed})")
            stop_session()

        # A signal while the final statistics of a run are shown: the box closes, the
        # terminal is given back, the program ends with 128 + the signal and says that
        # the run's files are in place, and they are: the new adventure, the older one
        # a number up.
        for signal_name, number in (("SIGTERM", 15), ("SIGHUP", 1), ("SIGINT", 2)):
            what = f"{signal_name} in the final box of a run"
            older = os.path.join(work, "FLTSHOP", "NUBIS00.TXT")
            with open(older, "wb") as f:
                f.write(b"an older adventure\r\n")
            start(work)
            select_data()
            pid = program_pid()
            keys("F9")
            ok, shown = wait_for("NUBIS06 finished", timeout=60)
            check(ok and pid is not None, f"{what}: the final box is shown", shown)
            if pid is not None:
                os.kill(pid, number)
                ok, shown = wait_for("exit status")
                check(ok and f"exit status {128 + number}" in shown and
                      "the run was complete and its files are in place" in shown,
                      f"{what}: ends with {128 + number} and says the run was complete", shown)
                terminal_given_back(what)
                with open(older, "rb") as f:
                    new = f.read()
                with open(os.path.join(work, "FLTSHOP", "NUBIS01.TXT"), "rb") as f:
                    moved = f.read()
                check(new != b"an older adventure\r\n" and moved == b"an older adventure\r\n",
                      f"{what}: the new adventure is in place, the older one a number up")
            stop_session()

        # Another run holds the start directory: the run fails at once with DOS error 32
        # and says why; nothing changes.
        what = "a run while another writes in the start directory"
        held = os.open(work, os.O_RDONLY)
        try:
            fcntl.flock(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
            before = snapshot(work)
            start(work)
            select_data()
            keys("F9")
            ok, shown = wait_for("Run failed", timeout=60)
            check(ok and "another run is writing in" in shown and "File error 32:" in shown,
                  f"{what}: the box says another run is writing", shown)
            apart("Enter")
            ok, shown = wait_for("F9 Run")
            apart("M-x")
            ok, shown = wait_for("exit status")
            check(ok and "exit status 0" in shown, f"{what}: the program goes on until Alt-X",
                  shown)
            terminal_given_back(what)
            check(snapshot(work) == before, f"{what}: nothing changed")
        finally:
            os.close(held)
            stop_session()

        # 5. A fatal file error of the full-screen program: the box names the error and
        # the file, the program ends with the DOS number, the terminal comes back, and no
        # older output is lost.
        # A fresh start directory: the keys above have edited the settings of this one.
        shutil.rmtree(work, ignore_errors=True)
        shutil.copytree(DEMO, work, dirs_exist_ok=True)
        os.remove(os.path.join(work, "ICAO.DAT"))
        command = f"cd {shlex.quote(work)} && LANG=C.UTF-8 LC_ALL=C.UTF-8 exec {shlex.quote(NUBIS)}"
        tmux("new-session", "-d", "-s", "main", "-x", "80", "-y", "25", "sh", "-c",
             f"sh -c {shlex.quote(command)}; echo \"exit status $?\"; exec sleep 600")
        ok, shown = wait_for("Fatal error")
        check(ok and "ICAO.DAT" in shown and "File error 2" in shown,
              "a missing ICAO.DAT shows its error in a box", shown)
        apart("Enter")
        ok, shown = wait_for("exit status")
        check(ok and "exit status 2" in shown, "the program ends with DOS error 2", shown)
        terminal_given_back("after a fatal file error")
        stop_session()

        shutil.copy(os.path.join(DEMO, "ICAO.DAT"), os.path.join(work, "ICAO.DAT"))
        older = os.path.join(work, "FLTSHOP", "NUBIS00.TXT")
        with open(older, "wb") as f:
            f.write(b"an older adventure\r\n")
        start(work)
        select_data()
        # The listing cannot be made: NUBIS.RPT is taken by a directory.
        os.makedirs(os.path.join(work, "NUBIS.RPT"), exist_ok=True)
        keys("F9")
        ok, shown = wait_for("Run failed", timeout=60)
        check(ok and "NUBIS.RPT" in shown and "File error 5:" in shown,
              "a run that cannot write its listing says so", shown)
        apart("Enter")
        ok, shown = wait_for("F9 Run")
        apart("M-x")
        ok, shown = wait_for("exit status")
        check(ok and "exit status 0" in shown, "after the run's file error the program goes on",
              shown)
        terminal_given_back("after a run's file error")
        # A run that fails changes nothing: the older adventure keeps its name.
        with open(older, "rb") as f:
            check(f.read() == b"an older adventure\r\n" and
                  not os.path.exists(os.path.join(work, "FLTSHOP", "NUBIS01.TXT")),
                  "the older adventure stays as it was")
        stop_session()

        # 6. Fatal file errors of a run in the output directory FLTSHOP.
        # The oldest of eleven generations cannot be deleted to make room: the program
        # refuses a file with the read-only attribute itself (root ignores the bits), the
        # host refuses an immutable one. nubis-run ends with "cannot delete NUBIS10.TXT"
        # and DOS error 5 in both cases; so must nubis, with nothing moved.
        for way in ("read-only attribute", "immutable flag"):
            what = f"oldest generation with the {way}"
            shutil.rmtree(work, ignore_errors=True)
            shutil.copytree(DEMO, work, dirs_exist_ok=True)
            for n in range(11):
                with open(os.path.join(work, "FLTSHOP", "NUBIS%02d.TXT" % n), "wb") as f:
                    f.write(b"an older adventure, generation %02d\r\n" % n)
            oldest = os.path.join(work, "FLTSHOP", "NUBIS10.TXT")
            try:
                if way == "read-only attribute":
                    os.chmod(oldest, 0o444)
                elif shutil.which("chattr") is None:
                    skip(what, "chattr is not installed")
                    continue
                else:
                    r = subprocess.run(["chattr", "+i", oldest], capture_output=True, text=True)
                    if r.returncode != 0:
                        skip(what, "no immutable flag here: " + r.stderr.strip())
                        continue
                start(work)
                select_data()
                run_until_error(what, 5, "NUBIS10.TXT", snapshot(work), work)
            finally:
                stop_session()
                if os.path.exists(oldest):
                    subprocess.run(["chattr", "-i", oldest], capture_output=True)

        # The output directory on a tiny file system with an older generation in it; a
        # report for every station of ICAO.DAT gives an adventure bigger than the room
        # left (the ANDES area takes 57 of them, some 50 KB). nubis-run ends with "cannot
        # write NUBIS00.TXT" and DOS error 101.
        what = "a full output directory"
        shutil.rmtree(work, ignore_errors=True)
        shutil.copytree(DEMO, work, dirs_exist_ok=True)
        output = os.path.join(work, "FLTSHOP")
        kept = snapshot(output)
        r = None
        if os.geteuid() == 0 and shutil.which("mount") is not None:
            r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=32k", "nubis-full", output],
                               capture_output=True, text=True)
        if r is None:
            skip(what, "only root can mount a file system")
        elif r.returncode != 0:
            skip(what, "cannot mount a file system here: " + r.stderr.strip())
        else:
            try:
                kept["NUBIS00.TXT"] = b"an older adventure on a small disk\r\n" * 20
                for name, data in kept.items():
                    with open(os.path.join(output, name), "wb") as f:
                        f.write(data)
                with open(os.path.join(work, "ICAO.DAT"), "rb") as f:
                    stations = [line[6:10].strip() for line in f if len(line) > 10]
                # The first file of the file dialog.
                with open(os.path.join(work, "OBS", "ANDES.OBS"), "wb") as f:
                    f.write(b"##100100\r\nMETAR\r\n")
                    for icao in stations:
                        f.write(icao + b" 100100Z 32004KT 9999 SCT030 22/17 Q1020=\r\n")
                start(work)
                select_data()
                run_until_error(what, 101, "NUBIS00.TXT", snapshot(work), work)
            finally:
                stop_session()
                unmount(output)
    finally:
        SERVER.kill()
        shutil.rmtree(work, ignore_errors=True)


main()
sys.exit(CHECKS.summary())
