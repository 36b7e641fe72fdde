#!/usr/bin/env python3
"""The install rules, and a start directory set up from an installation as the README says.

Usage: install_test.py CMAKE BUILD_DIR SOURCE_DIR

Installs the build into a scratch prefix with `cmake --install`, compares what landed
there with the source tree's lists and demo, checks the manual pages and the copyright
file, then copies the installed demo into a new start directory and runs the installed
nubis-run in it, first with the default list and then with a continent's list copied
over ICAO.DAT. Last, an install below a DESTDIR (as `make install DESTDIR=...` makes
it) is taken away again by scripts/uninstall, which must leave other files alone.
"""

import filecmp
import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

CMAKE, BUILD, SOURCE = (os.path.abspath(a) for a in sys.argv[1:4])
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402

CHECKS = Checks()
check = CHECKS.check




def same_file(a, b):
    return os.path.isfile(a) and os.path.isfile(b) and filecmp.cmp(a, b, shallow=False)


def staged_install_and_uninstall(scratch):
    dest, prefix = os.path.join(scratch, "dest"), "/opt/nubis"
    root = dest + prefix
    there_before = os.path.lexists(prefix)
    p = subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix], capture_output=True,
                       env={**os.environ, "DESTDIR": dest})
    check(p.returncode == 0 and os.access(os.path.join(root, "bin", "nubis-run"), os.X_OK),
          f"an install below DESTDIR lands in DESTDIR/PREFIX: {p.stderr.decode()[-300:]!r}")
    check(there_before or not os.path.lexists(prefix), f"nothing is installed into {prefix} itself")
    installed = [os.path.relpath(os.path.join(b, f), root) for b, _, fs in os.walk(root) for f in fs]
    # Files that are not NUBIS's: beside the programs and the pages, and a user's own
    # file inside a NUBIS directory.
    foreign = ["bin/other-program", "share/man/man1/other.1.gz", "share/nubis/MY-NOTES.TXT"]
    for rel in foreign:
        with open(os.path.join(root, rel), "w") as f:
            f.write("not NUBIS's\n")
    p = subprocess.run(["bash", os.path.join(SOURCE, "scripts", "uninstall"), BUILD, dest, prefix],
                       capture_output=True)
    check(p.returncode == 0, f"scripts/uninstall succeeds: {p.stderr.decode()[-300:]!r}")
    left = sorted(os.path.relpath(os.path.join(b, f), root) for b, _, fs in os.walk(root) for f in fs)
    check(left == sorted(foreign), f"uninstall removes every installed file and no other: {left}")
    check(len(installed) > 20, f"the install had files to remove: {len(installed)}")
    for rel in ("lib/nubis", "share/doc/nubis", "share/nubis/demo", "share/nubis/stations"):
        check(not os.path.exists(os.path.join(root, rel)), f"uninstall removes the empty {rel}")
    check(os.path.isdir(os.path.join(root, "share", "nubis")),
          "a NUBIS directory that still holds a user's file stays")


def main():
    scratch = tempfile.mkdtemp(prefix="nubis-install-")
    try:
        prefix = os.path.join(scratch, "prefix")
        p = subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix], capture_output=True)
        check(p.returncode == 0, f"cmake --install succeeds: {p.stderr.decode()[-300:]!r}")
        program = os.path.join(prefix, "bin", "nubis-run")
        check(os.access(program, os.X_OK), "bin/nubis-run is an executable")
        share = os.path.join(prefix, "share", "nubis")
        for name in ("ICAO.DAT", "NOTICE", "Apache-2.0.txt"):
            check(same_file(os.path.join(SOURCE, "data", name), os.path.join(share, name)),
                  f"share/nubis/{name} is data/{name}")
        lists = sorted(os.path.basename(p) for p in glob.glob(os.path.join(SOURCE, "data", "stations", "*.DAT")))
        installed = sorted(os.path.basename(p) for p in glob.glob(os.path.join(share, "stations", "*")))
        check(lists != [] and installed == lists, f"the continent lists are installed: {installed}")
        for name in lists:
            check(same_file(os.path.join(SOURCE, "data", "stations", name),
                            os.path.join(share, "stations", name)), f"stations/{name} unchanged")
        demo = os.path.join(SOURCE, "demo")
        for root, _dirs, files in os.walk(demo):
            for f in files:
                rel = os.path.relpath(os.path.join(root, f), demo)
                target = os.path.join(share, "demo", rel)
                if f == ".keep":
                    check(not os.path.exists(target) and os.path.isdir(os.path.dirname(target)),
                          f"demo/{os.path.dirname(rel)} is installed as an empty directory")
                else:
                    check(same_file(os.path.join(root, f), target), f"demo/{rel} is installed")
        nubis = os.path.join(prefix, "bin", "nubis")
        if os.path.lexists(nubis):
            real = os.path.realpath(nubis)
            check(os.path.dirname(real) == os.path.realpath(os.path.join(prefix, "lib", "nubis")),
                  "bin/nubis leads to lib/nubis")
            check(os.access(real, os.X_OK), "lib/nubis/nubis is an executable")
            check(os.path.isfile(os.path.join(os.path.dirname(real), "NUBIS06.hlp")),
                  "the help file stands beside the program's resolved path")

        # Every program in bin/ has its manual page.
        programs = sorted(os.listdir(os.path.join(prefix, "bin")))
        check("nubis-run" in programs and "nubis" in programs, f"bin/ holds the programs: {programs}")
        for page in programs:
            path = os.path.join(prefix, "share", "man", "man1", page + ".1.gz")
            text = gzip.decompress(open(path, "rb").read()).decode() if os.path.isfile(path) else ""
            check(text.startswith(f".TH {page.upper()} 1 "), f"share/man/man1/{page}.1.gz is its page")
            # Every option the program's usage names is in its page.
            exe = os.path.join(prefix, "bin", page)
            usage = subprocess.run([exe, "--help"], capture_output=True, text=True).stdout
            options = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", usage))
            roff = text.replace("\\-", "-")
            check(len(options) >= 2, f"{page} --help names its options: {sorted(options)}")
            missing = sorted(o for o in options if o not in roff)
            check(not missing, f"the page {page}(1) tells of every option of its usage: missing {missing}")
        copyright_file = os.path.join(prefix, "share", "doc", "nubis", "copyright")
        copyright_text = open(copyright_file, "rb").read() if os.path.isfile(copyright_file) else b""
        for name in ("LICENSE", "data/NOTICE"):
            with open(os.path.join(SOURCE, name), "rb") as f:
                check(f.read().strip() in copyright_text, f"share/doc/nubis/copyright holds {name}")

        # A start directory of one's own, as the README sets it up.
        start = os.path.join(scratch, "home", "nubis")
        shutil.copytree(os.path.join(share, "demo"), start)
        p = subprocess.run([program, "--area", "ZURICH", "OBS/EUROPE.OBS"], cwd=start,
                           capture_output=True)
        out = p.stdout.decode("latin-1")
        check(p.returncode == 0, f"the installed program runs the copied demo (exit {p.returncode})")
        check(out.startswith("2000 ICAO-Locator have been loaded"), f"default list loaded: {out[:40]!r}")
        check(os.path.exists(os.path.join(start, "FLTSHOP", "NUBIS00.TXT")),
              "the adventure lands in the copy's FLTSHOP")
        europe = os.path.join(share, "stations", "EUROPE.DAT")
        if os.path.exists(europe):
            shutil.copy(europe, os.path.join(start, "ICAO.DAT"))
            with open(europe, "rb") as f:
                count = f.read().count(b"\r\n")
            p = subprocess.run([program, "--area", "ZURICH", "OBS/EUROPE.OBS"], cwd=start,
                               capture_output=True)
            out = p.stdout.decode("latin-1")
            check(p.returncode == 0 and out.startswith(f"{count} ICAO-Locator have been loaded"),
                  f"a continent's list serves as ICAO.DAT: {out[:40]!r}")
            check(os.path.exists(os.path.join(start, "FLTSHOP", "NUBIS01.TXT")),
                  "the second run moved the first adventure on")

        # Or let the installed programs make one: they find share/nubis from bin/ and
        # from lib/nubis/ alike.
        for name, exe in (("nubis-run", program), ("nubis", nubis)):
            if not os.path.lexists(exe):
                continue
            made = os.path.join(scratch, "init-" + name)
            p = subprocess.run([exe, "--init", made], capture_output=True)
            check(p.returncode == 0, f"installed {name} --init: exit 0 ({p.stderr.decode()[-200:]!r})")
            check(same_file(os.path.join(share, "ICAO.DAT"), os.path.join(made, "ICAO.DAT")),
                  f"{name} --init copies the installed station list")
            check(os.path.realpath(share) in p.stdout.decode(), f"{name} --init names the installed data")
        made = os.path.join(scratch, "init-nubis-run")
        p = subprocess.run([program, "--area", "ZURICH", "OBS/EUROPE.OBS"], cwd=made, capture_output=True)
        check(p.returncode == 0, f"a run in the directory --init made (exit {p.returncode})")

        staged_install_and_uninstall(scratch)
    finally:
        shutil.rmtree(scratch)
    sys.exit(CHECKS.summary())


if __name__ == "__main__":
    main()
