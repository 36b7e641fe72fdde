#!/usr/bin/env python3
"""The first start: --init makes a start directory from the data (here the build
tree's, the source tree), keeps whatever is there, and follows a mapped DOS drive;
without a station list both programs say how to get one, nubis-run in words for a
command line.

Usage: first_start_test.py NUBIS_RUN NUBIS SOURCE_DIR
"""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402

NUBIS_RUN, NUBIS, SOURCE = (os.path.abspath(a) for a in sys.argv[1:4])
CHECKS = Checks()
check = CHECKS.check
ENV = {k: v for k, v in os.environ.items() if not k.startswith("NUBIS_DRIVE_")}


def run(program, *args, cwd=None, env=None):
    p = subprocess.run([program, *args], cwd=cwd, capture_output=True, stdin=subprocess.DEVNULL,
                       env={**ENV, "TERM": "dumb", **(env or {})}, timeout=60)
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


def demo_areas():
    with open(os.path.join(SOURCE, "demo", "NUBIS06.INI"), "rb") as f:
        return [l for l in f.read().split(b"\r\n") if l.startswith(b"CFG")]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def init_makes_and_keeps(scratch):
    for program in (NUBIS_RUN, NUBIS):
        name = os.path.basename(program)
        start = os.path.join(scratch, name, "deep", "start")
        code, out, err = run(program, "--init", start)
        check(code == 0, f"{name} --init DIR: exit 0 ({code}, {err!r})")
        check(filecmp.cmp(os.path.join(SOURCE, "data", "ICAO.DAT"), os.path.join(start, "ICAO.DAT"),
                          shallow=False), f"{name} --init: the default station list as ICAO.DAT")
        check(read(os.path.join(start, "NUBIS06.INI")) ==
              b"OBS\r\nADV\r\nFLTSHOP\r\n" + b"".join(l + b"\r\n" for l in demo_areas()),
              f"{name} --init: settings with the three directories and the demo's areas")
        for d in ("OBS", "ADV", "FLTSHOP"):
            check(os.path.isdir(os.path.join(start, d)), f"{name} --init: {d} made")
        check(filecmp.cmp(os.path.join(SOURCE, "demo", "OBS", "EUROPE.OBS"),
                          os.path.join(start, "OBS", "EUROPE.OBS"), shallow=False),
              f"{name} --init: the demo's observation files in OBS")
        custom = os.path.join(start, "ADV", "CUSTOM.TXT")
        check(os.path.isfile(custom) and
              filecmp.cmp(os.path.join(SOURCE, "demo", "ADV", "CUSTOM.TXT"), custom, shallow=False),
              f"{name} --init: the demo's custom module in ADV")
        check("wrote   NUBIS06.INI" in out and "made    FLTSHOP" in out, f"{name}: says what it made")
        check("wrote   OBS/EUROPE.OBS" in out and "wrote   ADV/CUSTOM.TXT" in out and "\\" not in out,
              f"{name}: names the files it wrote as a shell takes them, with /: {out!r}")

    # A second time keeps every file, and fills in only what went missing.
    start = os.path.join(scratch, "nubis-run", "deep", "start")
    with open(os.path.join(start, "ICAO.DAT"), "wb") as f:
        f.write(b"mine\r\n")
    with open(os.path.join(start, "NUBIS06.INI"), "wb") as f:
        f.write(b"IN\r\nADVOUT\r\nSHOP\r\n")
    os.remove(os.path.join(start, "OBS", "ANDES.OBS"))
    code, out, err = run(NUBIS_RUN, "--init", cwd=start)
    check(code == 0, f"--init in the current directory: exit 0 ({code}, {err!r})")
    check(read(os.path.join(start, "ICAO.DAT")) == b"mine\r\n", "--init keeps an ICAO.DAT")
    check(read(os.path.join(start, "NUBIS06.INI")) == b"IN\r\nADVOUT\r\nSHOP\r\n", "--init keeps the settings")
    check(all(os.path.isdir(os.path.join(start, d)) for d in ("IN", "ADVOUT", "SHOP")),
          "--init makes the directories that the kept settings name")
    check("kept    ICAO.DAT" in out and "kept    NUBIS06.INI" in out, f"and says so: {out!r}")

    start = os.path.join(scratch, "nubis-run", "deep", "start")
    shutil.rmtree(start)
    run(NUBIS_RUN, "--init", start)
    code, out, err = run(NUBIS_RUN, "--area", "ZURICH", "OBS/EUROPE.OBS", cwd=start)
    check(code == 0 and os.path.isfile(os.path.join(start, "FLTSHOP", "NUBIS00.TXT")),
          f"a run in the new start directory ({code}, {err!r})")

    # The manual page's examples, as they stand there, work in a start directory just made.
    with open(os.path.join(SOURCE, "man", "nubis-run.1.in"), encoding="utf-8") as f:
        page = f.read()
    section = page.split(".SH EXAMPLES", 1)[1].split(".SH", 1)[0]
    examples = [l.replace("\\-", "-").split() for l in section.splitlines()
                if l.startswith("nubis\\-run") and "init" not in l]
    check(any("--module" in e for e in examples), f"the manual page has a --module example: {examples}")
    for example in examples:
        code, out, err = run(NUBIS_RUN, *example[1:], cwd=start)
        check(code == 0 and "ignored" not in err, f"the manual's example {' '.join(example)} "
              f"works in a new start directory ({code}, {err!r})")
        if "--module" in example:
            with open(os.path.join(start, "ADV", "NUBIS00.TXT"), "rb") as f:
                adventure = f.read()
            with open(os.path.join(start, "ADV", "CUSTOM.TXT"), "rb") as f:
                module = f.read()
            check(module.strip() in adventure, "and its adventure holds the custom module")

    blocked = os.path.join(scratch, "afile")
    with open(blocked, "w") as f:
        f.write("x")
    code, out, err = run(NUBIS_RUN, "--init", os.path.join(blocked, "sub"))
    check(code == 1 and "cannot make the directory" in err, f"--init where nothing can be made: {code} {err!r}")
    code, out, err = run(NUBIS_RUN, "--init", "a", "b")
    check(code == 64, f"--init with two directories is a usage error ({code})")


def init_on_a_mapped_drive(scratch):
    dos = os.path.join(scratch, "dos")
    os.makedirs(os.path.join(dos, "fltsim5", "adv"))
    start = os.path.join(scratch, "mapped")
    env = {"NUBIS_DRIVE_C": dos}
    code, out, err = run(NUBIS_RUN, "--init", start, env=env)
    check(code == 0, f"--init with C: mapped: exit 0 ({code}, {err!r})")
    check(read(os.path.join(start, "NUBIS06.INI")).startswith(b"C:\\OBS\r\nC:\\FLTSIM5\\ADV\r\nC:\\FLTSHOP\r\n"),
          "the settings name the DOS drive's directories")
    check(os.path.isdir(os.path.join(dos, "OBS")) and os.path.isdir(os.path.join(dos, "FLTSHOP")),
          "the directories are made on the mapped drive")
    check(not os.path.exists(os.path.join(dos, "FLTSIM5")), "an existing directory is found whatever its case")
    check(os.path.isfile(os.path.join(dos, "OBS", "EUROPE.OBS")), "the demo's files in C:\\OBS")
    code, out, err = run(NUBIS_RUN, "--area", "ZURICH", "C:/OBS/EUROPE.OBS", cwd=start, env=env)
    check(code == 0, f"a run on the mapped drive ({code}, {err!r})")
    check(f"Adventure source: {os.path.realpath(dos)}/FLTSHOP/NUBIS00.TXT" in out,
          f"the adventure goes to the emulator's C:\\FLTSHOP: {out[-200:]!r}")
    code, out, err = run(NUBIS_RUN, "--area", "ATLANTIC", "C:\\OBS\\ATLANTIC.OBS", cwd=start, env=env)
    check(os.path.isfile(os.path.join(dos, "fltsim5", "adv", "NUBIS00.TXT")),
          "a standalone run writes to the emulator's C:\\FLTSIM5\\ADV")


def without_station_list(scratch):
    empty = os.path.join(scratch, "empty")
    os.makedirs(empty)
    code, out, err = run(NUBIS_RUN, "OBS/EUROPE.OBS", cwd=empty)
    check(code == 2, f"no ICAO.DAT: exit 2 as before ({code})")
    check("nubis-run --init" in err and os.path.join(SOURCE, "data", "ICAO.DAT") in err,
          f"nubis-run says how to get a station list: {err!r}")
    check("Options" not in err and "Click" not in err, f"no menu advice on a command line: {err!r}")
    check("NUBIS.INI" not in err, "no file name that does not exist")
    check(os.listdir(empty) == [], "and makes nothing")


scratch = tempfile.mkdtemp(prefix="nubis-first-")
try:
    init_makes_and_keeps(scratch)
    init_on_a_mapped_drive(scratch)
    without_station_list(scratch)
finally:
    shutil.rmtree(scratch)
sys.exit(CHECKS.summary())
