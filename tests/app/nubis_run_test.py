#!/usr/bin/env python3
"""End-to-end checks of the real nubis-run on fixture folders.

Usage: nubis_run_test.py NUBIS_RUN DEMO_DIR
Each check copies the demo folder into a fresh scratch directory, runs the program there
as a script or cron job would, and looks at the exit status, the printed text and the
files it wrote, byte for byte where the format is fixed.
"""

import os
import shutil
import subprocess
import sys
import tempfile

NUBIS_RUN = os.path.abspath(sys.argv[1])
DEMO = os.path.abspath(sys.argv[2])
failures = []
checks = 0


def check(condition, what):
    global checks
    checks += 1
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def run(cwd, *args):
    p = subprocess.run([NUBIS_RUN, *args], cwd=cwd, capture_output=True)
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


def scratch():
    d = tempfile.mkdtemp(prefix="nubis-run-")
    shutil.copytree(DEMO, d, dirs_exist_ok=True)
    return d


def read(path):
    if not os.path.exists(path):
        check(False, f"{path} was written")
        return b""
    with open(path, "rb") as f:
        return f.read()


def demo_run():
    d = scratch()
    code, out, err = run(d, "OBS/DEMO.OBS")
    check(code == 0, f"demo run exits 0 (got {code}, stderr {err!r})")
    lines = out.splitlines()
    check(lines[:1] == ["17 ICAO-Locator have been loaded"], f"station count first: {lines[:1]}")
    check("OBS-Lines read.....:" in out and "Stations dublicate.:" in out, "final statistics printed")
    check(lines[-1].startswith("Stations dublicate.:"), "statistics end the output")
    check(lines[-2] == "", "an empty line before the duplicate count")
    adv = read(os.path.join(d, "FLTSHOP", "NUBIS00.TXT"))
    check(adv.startswith(b"  IF k = 0  THEN"), "Flight Shop module form in FLTSHOP")
    check(adv.endswith(b"ATC_BACK:   ; und tschuess\r\n"), "adventure closes with ATC_BACK")
    check(b"\n" not in adv.replace(b"\r\n", b""), "adventure lines end with CR LF only")
    rpt = read(os.path.join(d, "NUBIS.RPT"))
    check(rpt.startswith(b"NUBIS06/CHANNEL / OBS/DEMO.OBS"), "listing title names area and file")
    check(b"\xc4" * 70 + b"\r\n" in rpt, "listing rule of 70 code-196 characters")
    check(all(l.endswith(b" NOSIG=") for l in rpt.split(b"\r\n")[3:] if l), "report lines end NOSIG=")

    # A second run renumbers the first adventure.
    first = adv
    code, _, _ = run(d, "OBS/DEMO.OBS")
    check(code == 0, "second run exits 0")
    check(read(os.path.join(d, "FLTSHOP", "NUBIS01.TXT")) == first, "older source kept as NUBIS01")
    shutil.rmtree(d)


def standalone_with_module():
    d = scratch()
    ini = read(os.path.join(d, "NUBIS06.INI")).replace(b"0 0 0   N51", b"0 0 1   N51")
    with open(os.path.join(d, "NUBIS06.INI"), "wb") as f:
        f.write(ini)
    with open(os.path.join(d, "ADV", "MINE.TXT"), "wb") as f:
        f.write(b"  ; my own code\r\n  WAIT 1\n")
    code, out, err = run(d, "--module", "ADV/MINE.TXT", "obs/demo.obs")
    check(code == 0, f"standalone run exits 0 (got {code}: {err!r})")
    adv = read(os.path.join(d, "ADV", "NUBIS00.TXT"))
    check(adv.startswith(b'TITLE "CHANNEL NUBIS 23/1250"\r\n'), "standalone title line")
    check(adv.endswith(b"CUSTOM:\r\n  ; my own code\r\n  WAIT 1\r\nRETURN\r\n"), "module copied unchanged")
    shutil.rmtree(d)


def refusals():
    d = scratch()
    for args, what in [((), "no OBSFILE"), (("--bogus", "OBS/DEMO.OBS"), "unknown option"),
                       (("--area",), "--area without a name"),
                       (("--area", "nowhere", "OBS/DEMO.OBS"), "unknown area"),
                       (("X" * 65,), "OBSFILE longer than 64 characters"),
                       (("--module", "M" * 65, "OBS/DEMO.OBS"), "module name longer than 64")]:
        code, out, err = run(d, *args)
        check(code == 64, f"{what}: exit 64 (got {code})")
        check(err.strip() != "", f"{what}: says why on stderr")
    code, out, err = run(d, "--area", "channel", "OBS/DEMO.OBS")
    check(code == 0, f"--area matches upper-cased (got {code})")
    code, out, err = run(d, "OBS/MISSING.OBS")
    check(code == 2, f"missing observation file: DOS error 2 (got {code})")
    check("MISSING.OBS" in err, "the missing file is named")
    os.remove(os.path.join(d, "ICAO.DAT"))
    code, out, err = run(d, "OBS/DEMO.OBS")
    check(code == 2, f"missing ICAO.DAT: DOS error 2 (got {code})")
    check("ICAO.DAT" in err, "ICAO.DAT named in the error")
    shutil.rmtree(d)


def no_areas():
    d = scratch()
    with open(os.path.join(d, "NUBIS06.INI"), "wb") as f:
        f.write(b"OBS\r\nADV\r\nFLTSHOP\r\n")
    code, out, err = run(d, "OBS/DEMO.OBS")
    check(code == 0, f"no area lines: the built-in WORLD runs (got {code}: {err!r})")
    adv = read(os.path.join(d, "ADV", "NUBIS00.TXT"))
    check(adv.startswith(b'TITLE "WORLD NUBIS 23/1250"'), "WORLD is a standalone area")
    code, out, err = run(d, "--area", "CHANNEL", "OBS/DEMO.OBS")
    check(code == 64, f"the area named is not there: exit 64 (got {code})")
    shutil.rmtree(d)


def missing_directory():
    d = scratch()
    shutil.rmtree(os.path.join(d, "FLTSHOP"))
    code, out, err = run(d, "OBS/DEMO.OBS")
    check(code == 3, f"missing output directory: DOS error 3 (got {code})")
    check("Setup incomplete!" in err, "the setup message on stderr")
    check(not os.path.exists(os.path.join(d, "FLTSHOP")), "a batch run never creates a directory")
    shutil.rmtree(d)


demo_run()
standalone_with_module()
refusals()
no_areas()
missing_directory()
print(f"{checks - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
