#!/usr/bin/env python3
"""Hostile input: names, paths and reports made to attack the terminal they are shown on.

Usage: hostile_input_test.py NUBIS_RUN DEMO_DIR

Each case copies the demo folder into a scratch directory, plants one hostile input
there (a file name, a directory, a station name, an area, a report holding terminal
commands) and runs nubis-run on it. What the program prints must hold no byte that a
terminal obeys (C0 controls but the line feed, DEL, UTF-8 C1 controls), and the files it
writes none but their own line ends.
"""

import os
import shutil
import subprocess
import sys
import tempfile

NUBIS_RUN = os.path.abspath(sys.argv[1])
DEMO = os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402

CHECKS = Checks()
check = CHECKS.check

# Terminal commands as an attacker writes them: clear the screen, set the window title,
# write the clipboard, ring the bell, the UTF-8 form of CSI.
CLEAR = b"\x1b[2J"
TITLE = b"\x1b]0;owned\x07"
CLIPBOARD = b"\x1b]52;c;T1dORUQ\x07"
C1_CSI = b"\xc2\x9b" + b"2J"


def raw_controls(data, allowed=b"\n", utf8=True):
    """The terminal controls in data: each C0 byte not allowed, DEL, each UTF-8 C1 (in
    text of code page 437, C2h 9Bh are two characters, no control)."""
    found = []
    for i, b in enumerate(data):
        if (b < 0x20 and b not in allowed) or b == 0x7F:
            found.append(bytes([b]))
        elif utf8 and b == 0xC2 and i + 1 < len(data) and 0x80 <= data[i + 1] <= 0x9F:
            found.append(data[i:i + 2])
    return found


def shown(data):
    """How a text is shown on a terminal: ESC as \\x1B, the UTF-8 CSI as \\u009B."""
    out = b""
    i = 0
    while i < len(data):
        b = data[i]
        if b < 0x20 or b == 0x7F:
            out += b"\\x%02X" % b
        elif b == 0xC2 and i + 1 < len(data) and 0x80 <= data[i + 1] <= 0x9F:
            i += 1
            out += b"\\u%04X" % data[i]
        else:
            out += bytes([b])
        i += 1
    return out


class Scratch:
    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="nubis-hostile-")
        shutil.copytree(DEMO, self.path, dirs_exist_ok=True)

    def host(self, rel):
        return os.path.join(self.path.encode(), rel if isinstance(rel, bytes) else rel.encode())

    def write(self, rel, data):
        with open(self.host(rel), "wb") as f:
            f.write(data)

    def read(self, rel):
        with open(self.host(rel), "rb") as f:
            return f.read()

    def run(self, *args):
        p = subprocess.run([NUBIS_RUN, *args], cwd=self.path, capture_output=True, timeout=120)
        return p.returncode, p.stdout, p.stderr

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)


def check_terminal(what, out, err):
    for name, data in (("stdout", out), ("stderr", err)):
        bad = raw_controls(data)
        check(not bad, f"{what}: no terminal control on {name} (found {bad[:3]}: {data[-300:]!r})")


def check_written(what, s, names):
    """The files a run wrote hold their line ends (and the listing its page breaks) and
    no other control character."""
    for rel in names:
        if not os.path.exists(s.host(rel)):
            check(False, f"{what}: {rel} written")
            continue
        data = s.read(rel).replace(b"\r\n", b"")
        bad = raw_controls(data, b"\x0c" if rel.endswith("RPT") else b"", utf8=False)
        check(not bad, f"{what}: {rel} holds no control character (found {bad[:3]})")


RUN_FILES = ["NUBIS.RPT", "FLTSHOP/NUBIS00.TXT"]


def terminal_output():
    """Paths and names from the command line, the settings and the directory shown by
    nubis-run, each case a hostile text in a place and the text the user must see."""
    for what, hostile in [("clear screen", CLEAR), ("window title", TITLE),
                          ("clipboard", CLIPBOARD), ("UTF-8 CSI", C1_CSI)]:
        escaped = shown(hostile)
        with Scratch() as s:
            # An area asked for that is not there.
            code, out, err = s.run("--area", os.fsdecode(b"X" + hostile), "OBS/EUROPE.OBS")
            check(code == 64, f"{what} in --area: exit 64 (got {code})")
            check(b"no weather area named X" + shown(hostile.upper()) in err,
                  f"{what} in --area: the name shown escaped ({err[:200]!r})")
            check_terminal(f"{what} in --area", out, err)

            # An option that is no option.
            code, out, err = s.run(os.fsdecode(b"--" + hostile), "OBS/EUROPE.OBS")
            check(code == 64 and escaped in err, f"{what} in an option: exit 64, shown escaped "
                                                f"(got {code}, {err[:200]!r})")
            check_terminal(f"{what} in an option", out, err)

            # An observation file of that name that is missing, then one that is there.
            name = b"OBS/" + hostile + b".OBS"
            code, out, err = s.run("--area", "ZURICH", os.fsdecode(name))
            check(code == 2 and escaped in err,
                  f"{what} in a missing file's name: exit 2, named escaped ({code}, {err[:200]!r})")
            check_terminal(f"{what} in a missing file's name", out, err)
            s.write(name, s.read("OBS/EUROPE.OBS"))
            code, out, err = s.run("--area", "ZURICH", "--map", os.fsdecode(b"M" + hostile + b".svg"),
                                   os.fsdecode(name))
            check(code == 0 and out.count(escaped) >= 2,
                  f"{what} in a file's name: the run's statistics and map name it escaped "
                  f"({code}, {out[-300:]!r})")
            check_terminal(f"{what} in a file's name", out, err)
            check_written(f"{what} in a file's name", s, RUN_FILES)

            # A working directory of the settings that is missing: told, not made.
            settings = s.read("NUBIS06.INI").split(b"\r\n")
            settings[2] = b"FLT" + hostile
            s.write("NUBIS06.INI", b"\r\n".join(settings))
            code, out, err = s.run("--area", "ZURICH", "OBS/EUROPE.OBS")
            check(code != 0 and escaped in err,
                  f"{what} in a directory of NUBIS06.INI: named escaped ({code}, {err[:300]!r})")
            check_terminal(f"{what} in a directory of NUBIS06.INI", out, err)


def written_files():
    """Reports and station names with control characters: read with blanks in their
    place, counted in one warning, and the listing and the adventure hold none."""
    europe = b"OBS/EUROPE.OBS"
    for what, hostile in [("clear screen", CLEAR), ("window title", TITLE),
                          ("clipboard", CLIPBOARD), ("NUL and DEL", b"\x00\x7f"),
                          ("a tab", b"\t")]:
        with Scratch() as s:
            # Two reports of stations along the route carry it, on lines 55 and 33.
            lines = s.read(europe).split(b"\n")
            for n in (33, 55):
                lines[n - 1] = lines[n - 1].replace(b" 36006KT", b" " + hostile + b"36006KT") \
                                           .replace(b" 2000 ", b" 2000 " + hostile + b" ")
            s.write(europe, b"\n".join(lines))
            code, out, err = s.run("--area", "ZURICH", os.fsdecode(europe))
            check(code == 0, f"{what} in reports: the run succeeds ({code}, {err[-200:]!r})")
            check(b"2 lines of OBS/EUROPE.OBS hold control characters, read as blanks: "
                  b"the first is line 33" in err, f"{what} in reports: counted ({err!r})")
            check(b"LSZH" in s.read("NUBIS.RPT") and b"EGLL" in s.read("NUBIS.RPT"),
                  f"{what} in reports: both stations listed")
            check_terminal(f"{what} in reports", out, err)
            check_written(f"{what} in reports", s, RUN_FILES)

        with Scratch() as s:
            stations = s.read("ICAO.DAT").split(b"\r\n")
            for n in (321, 1029):  # EGLL and LSZH
                stations[n - 1] = stations[n - 1][:33] + hostile + stations[n - 1][33 + len(hostile):]
            s.write("ICAO.DAT", b"\r\n".join(stations))
            code, out, err = s.run("--area", "ZURICH", "OBS/EUROPE.OBS")
            check(code == 0, f"{what} in station names: the run succeeds ({code}, {err[-200:]!r})")
            check(b"2 line(s) of ICAO.DAT hold control characters,\nread as blanks. "
                  b"The first is line 321." in err, f"{what} in station names: counted ({err!r})")
            check_terminal(f"{what} in station names", out, err)
            check_written(f"{what} in station names", s, RUN_FILES)
            code, out, err = s.run("--stations", "--area", "ZURICH")
            check(code == 0 and b"LSZH  Z" in out,
                  f"{what} in station names: listed by --stations ({code}, {out[:300]!r})")
            check_terminal(f"{what} in station names, --stations", out, err)

    # In the settings, where an area's name meets the blanks after it (the columns of
    # the line stay: a control character takes the place of a blank).
    with Scratch() as s:
        what = "ESC, BEL and DEL"
        settings = s.read("NUBIS06.INI").split(b"\r\n")
        settings[5] = settings[5][:10] + b"\x1b\x07\x7f" + settings[5][13:]
        s.write("NUBIS06.INI", b"\r\n".join(settings))
        code, out, err = s.run("--area", "ZURICH", "OBS/EUROPE.OBS")
        check(code == 0, f"{what} in an area's name: the run succeeds ({code}, {err[-200:]!r})")
        check(b"1 area line(s) hold control characters,\nread as blanks. The first is line 6."
              in err, f"{what} in an area's name: counted ({err!r})")
        check(s.read("NUBIS.RPT").startswith(b"NUBIS06/ZURICH / "),
              f"{what} in an area's name: the listing's title names it")
        check_terminal(f"{what} in an area's name", out, err)
        check_written(f"{what} in an area's name", s, RUN_FILES)



def custom_module():
    """A standalone area's custom module with control characters: copied into the
    adventure with blanks in their place, told once."""
    with Scratch() as s:
        s.write("ADV/HOSTILE.TXT", b"; mine\r\n\tvCUSTOM = 2" + CLEAR + b"\r\n; ok\r\n" +
                TITLE + b"\r\n")
        code, out, err = s.run("--area", "ATLANTIC", "--module", "ADV/HOSTILE.TXT",
                               "OBS/ATLANTIC.OBS")
        check(code == 0, f"a custom module with control characters: the run succeeds "
                         f"({code}, {err[-200:]!r})")
        check(b"2 line(s) of ADV/HOSTILE.TXT hold control characters,\ncopied as blanks. "
              b"The first is line 2." in err, f"a custom module with control characters: "
                                              f"counted ({err!r})")
        adventure = s.read("ADV/NUBIS00.TXT")
        check(b"\r\n vCUSTOM = 2 [2J\r\n" in adventure,
              "a custom module with control characters: its line copied with blanks")
        check_terminal("a custom module with control characters", out, err)
        check_written("a custom module with control characters", s, ["ADV/NUBIS00.TXT"])


def numbers():
    """Area lines whose numbers are no position or width: left out, each named by its
    line, and a run asking for one is refused."""
    for what, line in [("latitude NaN", b"CFG HOSTILE   0 0 0   NNAN0 W000.46  N47.46 E008.55   200"),
                       ("longitude Inf", b"CFG HOSTILE   0 0 0   N51.47 WINF  N47.46 E008.55   200"),
                       ("latitude 91", b"CFG HOSTILE   0 0 0   N91.00 W000.46  N47.46 E008.55   200"),
                       ("longitude 181", b"CFG HOSTILE   0 0 0   N51.47 W000.46  N47.46 E181.00   200"),
                       ("a negative width", b"CFG HOSTILE   0 0 0   N51.47 W000.46  N47.46 E008.55  -200"),
                       ("a width of 1E9", b"CFG HOSTILE   0 0 0   N51.47 W000.46  N47.46 E008.55  1E9")]:
        with Scratch() as s:
            s.write("NUBIS06.INI", s.read("NUBIS06.INI") + line + b"\r\n")
            code, out, err = s.run("--area", "HOSTILE", "OBS/EUROPE.OBS")
            check(code == 64 and b"line 7: HOSTILE, " in err and
                  b"no weather area named HOSTILE" in err,
                  f"{what}: the area is refused, its line named ({code}, {err!r})")
            check(not os.path.exists(s.host("NUBIS.RPT")), f"{what}: nothing written")
            code, out, err = s.run("--area", "ZURICH", "OBS/EUROPE.OBS")
            check(code == 0 and b"line 7: HOSTILE, " in err,
                  f"{what}: another area runs, the warning told ({code}, {err!r})")


class Victim:
    """A file outside the start directory that a link points to, and a name there that a
    link points to but that does not exist: neither may be written."""

    def __init__(self, s):
        self.dir = os.path.join(s.path, "elsewhere")
        os.makedirs(self.dir, exist_ok=True)
        self.file = os.path.join(self.dir, "victim")
        self.nowhere = os.path.join(self.dir, "nowhere")
        with open(self.file, "wb") as f:
            f.write(b"the victim's own bytes\n")

    def check_untouched(self, what):
        with open(self.file, "rb") as f:
            check(f.read() == b"the victim's own bytes\n", f"{what}: the link's target untouched")
        check(not os.path.lexists(self.nowhere), f"{what}: nothing made where a link pointed")


def regular(s, rel):
    return os.path.isfile(s.host(rel)) and not os.path.islink(s.host(rel))


def links():
    """A link left under each name a run writes first: the run removes the link, not its
    target, and writes a file of its own."""
    cases = [("the listing's temporary", "NUBIS.$$$"),
             ("the adventure's temporary", "FLTSHOP/NUBIS00.$$$"),
             ("the map's temporary", "M.svg.$$$")]
    for what, rel in cases:
        for pointing in ("a file", "nothing"):
            case = f"{what} a link to {pointing}"
            with Scratch() as s:
                victim = Victim(s)
                os.symlink(victim.file if pointing == "a file" else victim.nowhere, s.host(rel))
                code, out, err = s.run("--area", "ZURICH", "--map", "M.svg", "OBS/EUROPE.OBS")
                check(code == 0, f"{case}: the run succeeds ({code}, {err[-200:]!r})")
                victim.check_untouched(case)
                check(not os.path.lexists(s.host(rel)), f"{case}: the link is gone")
                for written in ("NUBIS.RPT", "FLTSHOP/NUBIS00.TXT", "M.svg"):
                    check(regular(s, written), f"{case}: {written} is a file of its own")

    # --init leaves a link where a file would go, saying so, whether it points to a
    # file or to nothing.
    for rel in ("NUBIS06.INI", "ICAO.DAT", "OBS/EUROPE.OBS"):
        for pointing in ("a file", "nothing"):
            case = f"--init with {rel} a link to {pointing}"
            with Scratch() as s:
                start = os.path.join(s.path, "start")
                os.makedirs(os.path.join(start, "OBS"))
                victim = Victim(s)
                os.symlink(victim.file if pointing == "a file" else victim.nowhere,
                           os.path.join(start, rel))
                p = subprocess.run([NUBIS_RUN, "--init", start], capture_output=True, timeout=60)
                shown = rel.replace("\\", "/")
                check(p.returncode == 0, f"{case}: exit 0 ({p.returncode}, {p.stderr!r})")
                check(f"left    {shown} alone: it is a symbolic link".encode() in p.stdout,
                      f"{case}: says it left the name alone ({p.stdout!r})")
                victim.check_untouched(case)
                check(os.path.islink(os.path.join(start, rel)), f"{case}: the link is still there")

    # A working directory that is a link, to a directory or to nothing: nothing is made
    # or copied through it.
    for pointing in ("a directory", "nothing"):
        case = f"--init with OBS a link to {pointing}"
        with Scratch() as s:
            start = os.path.join(s.path, "start")
            os.makedirs(start)
            away = os.path.join(s.path, "elsewhere")
            os.makedirs(away)
            target = away if pointing == "a directory" else os.path.join(away, "nowhere")
            os.symlink(target, os.path.join(start, "OBS"))
            p = subprocess.run([NUBIS_RUN, "--init", start], capture_output=True, timeout=60)
            check(p.returncode == 0, f"{case}: exit 0 ({p.returncode}, {p.stderr!r})")
            check(b"left    OBS alone: it is a symbolic link" in p.stdout,
                  f"{case}: says it left the name alone ({p.stdout!r})")
            check(os.listdir(away) == [], f"{case}: nothing made where the link points "
                                          f"({os.listdir(away)})")


terminal_output()
written_files()
custom_module()
numbers()
links()
sys.exit(CHECKS.summary())
