#!/usr/bin/env python3
"""End-to-end checks of the real nubis-run on fixture folders.

Usage: nubis_run_test.py NUBIS_RUN DEMO_DIR
Each check copies the demo folder into a fresh scratch directory, runs the program there
as a script or cron job would, and looks at the exit status, the printed text and the
files it wrote, byte for byte where the format is fixed.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

NUBIS_RUN = os.path.abspath(sys.argv[1])
DEMO = os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from files import snapshot  # noqa: E402

CHECKS = Checks()
check = CHECKS.check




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


def statistics(out):
    """The final counts as printed: label -> number."""
    return {m.group(1): int(m.group(2))
            for m in re.finditer(r"^(OBS-Lines read|Stations \w+)\.*: *(-?\d+)$", out, re.M)}


def demo_areas(d):
    """The demo's weather areas as its settings file holds them: name -> (adventure
    latitude sign, adventure longitude sign, options)."""
    areas = {}
    for line in read(os.path.join(d, "NUBIS06.INI")).decode("ascii").split("\r\n"):
        if line.startswith("CFG"):
            w = line.split()
            areas[w[1]] = (-1 if w[2] == "1" else 1, -1 if w[3] == "1" else 1, int(w[4]))
    return areas


def stations(d):
    """ICAO.DAT as the program reads it: code -> (WMO number, latitude, longitude)."""
    out = {}
    for line in read(os.path.join(d, "ICAO.DAT")).decode("ascii").split("\r\n")[:-1]:
        out[line[6:10]] = (line[0:5], float(line[11:14] + "." + line[14:16]),
                           float(line[17:21] + "." + line[21:23]))
    return out


BLOCK = re.compile(r"  vAD = Air_DISTANCE \((-?\d+\.\d\d), (-?\d+\.\d\d)\)\r\n"
                   r"  IF vAD < vADlast AND WMO != (\d{5}) THEN\r\n"
                   r"         WMO     = (\d{5})      ; Set WMO-Id when entering (\S+)-area\r\n")

# Which observation file goes with which demo area (the README names them so).
DEMO_RUNS = [("ZURICH", "OBS/EUROPE.OBS"), ("ATLANTIC", "OBS/ATLANTIC.OBS"),
             ("ANDES", "OBS/ANDES.OBS")]


def demo_run():
    d = scratch()
    code, out, err = run(d, "--area", "ZURICH", "OBS/EUROPE.OBS")
    check(code == 0, f"demo run exits 0 (got {code}, stderr {err!r})")
    lines = out.splitlines()
    check(lines[:1] == [f"{len(stations(d))} ICAO-Locator have been loaded"],
          f"station count first: {lines[:1]}")
    check(lines[:1] == ["2000 ICAO-Locator have been loaded"], "the demo loads the full station list")
    check(lines[-3].startswith("Stations dublicate.:"), "statistics end the run's output")
    check(lines[-4] == "", "an empty line before the duplicate count")
    check(lines[-2:] == [f"Adventure source: {os.path.realpath(d)}/FLTSHOP/NUBIS00.TXT",
                         f"Listing: {os.path.realpath(d)}/NUBIS.RPT"],
          f"the run says where it wrote: {lines[-2:]}")
    adv = read(os.path.join(d, "FLTSHOP", "NUBIS00.TXT"))
    check(adv.startswith(b"  IF k = 0  THEN"), "Flight Shop module form in FLTSHOP")
    check(adv.endswith(b"ATC_BACK:   ; und tschuess\r\n"), "adventure closes with ATC_BACK")
    check(b"\n" not in adv.replace(b"\r\n", b""), "adventure lines end with CR LF only")
    rpt = read(os.path.join(d, "NUBIS.RPT"))
    check(rpt.startswith(b"NUBIS06/ZURICH / OBS/EUROPE.OBS"), "listing title names area and file")
    check(b"\xc4" * 70 + b"\r\n" in rpt, "listing rule of 70 code-196 characters")
    check(b"\n" not in rpt.replace(b"\r\n", b""), "listing lines end with CR LF only")
    check(all(l.endswith(b" NOSIG=") for l in rpt.split(b"\r\n")[3:] if l), "report lines end NOSIG=")

    # Generations: each run moves the earlier sources one number up.
    first = adv
    code, _, _ = run(d, "--area", "ZURICH", "OBS/EUROPE.OBS")
    check(code == 0, "second run exits 0")
    check(read(os.path.join(d, "FLTSHOP", "NUBIS01.TXT")) == first, "older source kept as NUBIS01")
    second = read(os.path.join(d, "FLTSHOP", "NUBIS00.TXT"))
    code, _, _ = run(d, "--area", "ZURICH", "OBS/EUROPE.OBS")
    check(read(os.path.join(d, "FLTSHOP", "NUBIS02.TXT")) == first, "third run: the first is NUBIS02")
    check(read(os.path.join(d, "FLTSHOP", "NUBIS01.TXT")) == second, "third run: the second is NUBIS01")
    shutil.rmtree(d)


def every_demo_area():
    """Each demo area on its observation file writes a sensible number of real stations,
    each once, at the station list's position with the area's hemisphere signs."""
    d = scratch()
    areas = demo_areas(d)
    directory = stations(d)
    check(sorted(areas) == sorted(a for a, _ in DEMO_RUNS), f"the demo's areas: {sorted(areas)}")
    for area, obs in DEMO_RUNS:
        if area not in areas:
            continue
        lat_sign, lon_sign, options = areas[area]
        code, out, err = run(d, "--area", area, obs)
        check(code == 0, f"{area}: exits 0 (got {code}, stderr {err!r})")
        counts = statistics(out)
        written = counts.get("Stations written", -1)
        check(10 <= written <= 40, f"{area}: {written} stations written, a route's worth")
        check(counts.get("OBS-Lines read") == written + counts.get("Stations excluded", -1),
              f"{area}: every report read is written or excluded: {counts}")
        check(counts.get("Stations dublicate", -1) <= counts.get("Stations excluded", -1),
              f"{area}: duplicates are counted among the excluded")
        folder = "ADV" if options & 1 else "FLTSHOP"
        text = read(os.path.join(d, folder, "NUBIS00.TXT")).decode("latin-1")
        blocks = BLOCK.findall(text)
        check(len(blocks) == written and text.count("Air_DISTANCE") == written,
              f"{area}: one block per written station in {folder} ({len(blocks)})")
        codes = [b[4] for b in blocks]
        check(len(set(codes)) == len(codes), f"{area}: no station twice")
        numbers = [b[3] for b in blocks]
        check(len(set(numbers)) == len(numbers), f"{area}: no WMO number twice")
        wrong = []
        for lat, lon, test_number, number, station in blocks:
            wmo, slat, slon = directory.get(station, ("?", 0.0, 0.0))
            if (number, test_number) != (wmo, wmo) or (float(lat), float(lon)) != (
                    round(slat * lat_sign, 2), round(slon * lon_sign, 2)):
                wrong.append(station)
        check(wrong == [], f"{area}: blocks with the station list's number and signed position: {wrong}")
        check(("  SOUTH_LATITUDE" if lat_sign < 0 else "  NORTH_LATITUDE") in text
              and ("  WEST_LONGITUDE" if lon_sign < 0 else "  EAST_LONGITUDE") in text,
              f"{area}: the hemisphere statements follow the area's choices")
        check((text.count('PLAY "FS_') == 4 * written) == bool(options & 2),
              f"{area}: the sound check plays each station's four letters only when chosen")
        listed = [l.split("/", 1)[0] for l in
                  read(os.path.join(d, "NUBIS.RPT")).decode("latin-1").split("\r\n")
                  if l.endswith(" NOSIG=")]
        check(listed == codes, f"{area}: the listing names the written stations in order")
    shutil.rmtree(d)


def standalone_with_module():
    d = scratch()
    module = read(os.path.join(d, "ADV", "CUSTOM.TXT"))
    check(module.endswith(b"\r\n") and b"\n" not in module.replace(b"\r\n", b""),
          "the demo's module has DOS lines")
    code, out, err = run(d, "--area", "atlantic", "--module", "ADV/CUSTOM.TXT", "obs/atlantic.obs")
    check(code == 0, f"standalone run exits 0 (got {code}: {err!r})")
    adv = read(os.path.join(d, "ADV", "NUBIS00.TXT"))
    m = re.match(rb'TITLE "ATLANTIC NUBIS (\d\d)/(\d{4})"\r\n', adv)
    check(m is not None, f"standalone title line: {adv[:40]!r}")
    headers = [l for l in read(os.path.join(d, "OBS", "ATLANTIC.OBS")).split(b"\r\n")
               if l.startswith(b"##")]
    check(m is not None and b"##" + m.group(1) + m.group(2) in headers,
          "the title's time is a bulletin header of the file")
    check(b"     GOSUB CUSTOM\r\nGOTO NUBIS_MAIN\r\n" in adv, "the main loop calls the module")
    check(adv.endswith(b"CUSTOM:\r\n" + module + b"RETURN\r\n"), "module copied unchanged")
    check(not os.path.exists(os.path.join(d, "FLTSHOP", "NUBIS00.TXT")),
          "a standalone run writes nothing to FLTSHOP")
    with open(os.path.join(d, "ADV", "MINE.TXT"), "wb") as f:
        f.write(b"  ; my own code\r\n  WAIT 1\n")
    code, out, err = run(d, "--area", "ATLANTIC", "--module", "ADV/MINE.TXT", "OBS/ATLANTIC.OBS")
    adv = read(os.path.join(d, "ADV", "NUBIS00.TXT"))
    check(adv.endswith(b"CUSTOM:\r\n  ; my own code\r\n  WAIT 1\r\nRETURN\r\n"),
          "a module's LF line is written with CR LF")
    shutil.rmtree(d)


def refusals():
    d = scratch()
    for args, what in [((), "no OBSFILE"), (("--bogus", "OBS/EUROPE.OBS"), "unknown option"),
                       (("--area",), "--area without a name"),
                       (("--area", "nowhere", "OBS/EUROPE.OBS"), "unknown area")]:
        code, out, err = run(d, *args)
        check(code == 64, f"{what}: exit 64 (got {code})")
        check(err.strip() != "", f"{what}: says why on stderr")
    code, out, err = run(d, "--area", "zurich", "OBS/EUROPE.OBS")
    check(code == 0, f"--area matches upper-cased (got {code})")
    code, out, err = run(d, "--area=atlantic", "--", "OBS/ATLANTIC.OBS")
    check(code == 0 and f"Adventure source: {os.path.realpath(d)}/ADV/NUBIS00.TXT" in out,
          f"--area=NAME and --: the standalone area writes to ADV ({code}, {err!r})")
    code, out, err = run(d, "--area", "nowhere", "OBS/EUROPE.OBS")
    check("the areas are: ANDES ATLANTIC ZURICH" in err, f"an unknown area lists the areas: {err!r}")
    before = read(os.path.join(d, "FLTSHOP", "NUBIS00.TXT"))
    code, out, err = run(d, "--area", "zurich", "--module", "ADV/CUSTOM.TXT", "OBS/EUROPE.OBS")
    check(code == 0, f"--module on a Flight Shop area still runs (got {code})")
    check("--module ADV/CUSTOM.TXT ignored: area ZURICH is not a standalone area" in err,
          f"--module on a Flight Shop area is said to be ignored: {err!r}")
    check(b"CUSTOM" not in read(os.path.join(d, "FLTSHOP", "NUBIS00.TXT")), "and no module is written")
    code, out, err = run(d, "--area", "atlantic", "--module", "ADV/CUSTOM.TXT", "OBS/ATLANTIC.OBS")
    check("ignored" not in err, f"--module on a standalone area: no word of ignoring: {err!r}")
    code, out, err = run(d, "OBS")
    check(code == 5, f"a directory as OBSFILE: the DOS error number 5 (got {code})")
    check("cannot open OBS: it is a directory" in err, f"a directory is said to be one: {err!r}")
    code, out, err = run(d, "OBS/MISSING.OBS")
    check(code == 2, f"missing observation file: DOS error 2 (got {code})")
    check("MISSING.OBS" in err, "the missing file is named")
    os.remove(os.path.join(d, "ICAO.DAT"))
    code, out, err = run(d, "OBS/EUROPE.OBS")
    check(code == 2, f"missing ICAO.DAT: DOS error 2 (got {code})")
    check("ICAO.DAT" in err, "ICAO.DAT named in the error")
    shutil.rmtree(d)


def deep_paths():
    """Paths are opened whole, however deep: the start directory, the observation file,
    the module and the output directory all lie far more than 64 characters down."""
    base = tempfile.mkdtemp(prefix="nubis-run-")
    d = base
    while len(d) < 260:
        d = os.path.join(d, "a-rather-long-folder-name")
    shutil.copytree(DEMO, d)
    deep_obs = os.path.join(d, "OBS", *(["deeper-still"] * 8))
    os.makedirs(deep_obs)
    shutil.copy(os.path.join(d, "OBS", "ATLANTIC.OBS"), deep_obs)
    obs = os.path.join(deep_obs, "ATLANTIC.OBS")
    module = os.path.join(d, "ADV", "CUSTOM.TXT")
    with open(os.path.join(d, "NUBIS06.INI"), "rb") as f:
        areas = [l for l in f.read().split(b"\r\n") if l.startswith(b"CFG")]
    with open(os.path.join(d, "NUBIS06.INI"), "wb") as f:
        f.write(b"".join(os.path.join(d, x).encode() + b"\r\n" for x in ("OBS", "ADV", "FLTSHOP")))
        f.write(b"".join(l + b"\r\n" for l in areas))
    code, out, err = run(d, "--area", "ATLANTIC", "--module", module, obs)
    check(code == 0, f"a run with {len(obs)}-character paths exits 0 (got {code}, {err!r})")
    check(err == "", f"no setup message for deep directories: {err!r}")
    check(out.splitlines()[1:2] == [obs], f"the statistics name the whole path: {out.splitlines()[1:2]}")
    check("Stations written...:" in out, "and still hold the counts")
    adv = read(os.path.join(d, "ADV", "NUBIS00.TXT"))
    check(adv.endswith(b"CUSTOM:\r\n" + read(module) + b"RETURN\r\n"), "the deep module is copied")
    rpt = read(os.path.join(d, "NUBIS.RPT"))
    first = rpt.split(b"\r\n")[0]
    check(first.startswith(b"NUBIS06/ATLANTIC / ...") and b"/ATLANTIC.OBS " in first
          and first.endswith(b"Page: 1") and len(first) == 55 + 7,
          f"the listing header keeps its layout and shows the path's end: {first!r}")
    shutil.rmtree(base)


def no_areas():
    d = scratch()
    with open(os.path.join(d, "NUBIS06.INI"), "wb") as f:
        f.write(b"OBS\r\nADV\r\nFLTSHOP\r\n")
    code, out, err = run(d, "OBS/EUROPE.OBS")
    check(code == 0, f"no area lines: the built-in WORLD runs (got {code}: {err!r})")
    adv = read(os.path.join(d, "ADV", "NUBIS00.TXT"))
    check(re.match(rb'TITLE "WORLD NUBIS \d\d/\d{4}"', adv) is not None, "WORLD is a standalone area")
    code, out, err = run(d, "--area", "ZURICH", "OBS/EUROPE.OBS")
    check(code == 64, f"the area named is not there: exit 64 (got {code})")
    shutil.rmtree(d)


def missing_directory():
    d = scratch()
    shutil.rmtree(os.path.join(d, "FLTSHOP"))
    code, out, err = run(d, "--area", "ZURICH", "OBS/EUROPE.OBS")
    check(code == 3, f"missing output directory: DOS error 3 (got {code})")
    check("Setup incomplete!" in err, "the setup message on stderr")
    check(not os.path.exists(os.path.join(d, "FLTSHOP")), "a batch run never creates a directory")
    shutil.rmtree(d)


def run_on_reports():
    """A pasted list where only some reports end with "=": the run reads as it always
    did, and says once which reports seem to swallow the next."""
    d = scratch()
    with open(os.path.join(d, "OBS", "PASTED.OBS"), "wb") as f:
        f.write(b"##092100\r\n"
                b"EDDS 092050Z VRB04KT CAVOK 16/11 Q1022=\r\n"
                b"EGLL 092050Z 27015KT 9999 FEW020 12/08 Q1013\r\n"
                b"LFSB 092050Z VRB02KT CAVOK 18/09 Q1022=\r\n"
                b"LSZH 092050Z VRB01KT CAVOK 19/14 Q1022\r\n"
                b"LSGG 092050Z VRB01KT CAVOK 19/14 Q1022\r\n"
                b"EDDF 092050Z VRB01KT CAVOK 19/14 Q1022=\r\n")
    code, out, err = run(d, "--area", "ZURICH", "OBS/PASTED.OBS")
    warning = ('nubis-run: 2 reports of OBS/PASTED.OBS seem to run into the next: '
               'no "=" ends them (first at line 3)\n')
    check(code == 0, f"reports running on: the run goes on (got {code}: {err!r})")
    check(err.count("run into the next") == 1 and warning in err,
          f"reports running on: one warning with the count and the first line: {err!r}")
    check(statistics(out).get("OBS-Lines read") == 3,
          f"reports running on: read as before, three reports: {statistics(out)}")
    code, out, err = run(d, "--area", "ZURICH", "OBS/EUROPE.OBS")
    check(code == 0 and "run into the next" not in err,
          f"a file whose reports all end: no such warning ({code}, {err!r})")
    shutil.rmtree(d)


def map_replaces_only_maps():
    """--map FILE replaces a map of its own unasked, anything else only with --force; a
    refusal comes before the run and leaves every file as it was."""
    d = scratch()
    with open(os.path.join(d, "OTHER.SVG"), "wb") as f:
        f.write(b'<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg"/>\n')
    for target in ("ICAO.DAT", "NUBIS06.INI", "OBS/EUROPE.OBS", "OTHER.SVG"):
        before = snapshot(d)
        code, out, err = run(d, "--area", "ZURICH", "--map", target, "OBS/EUROPE.OBS")
        check(code == 80, f"--map {target}: DOS error 80, file exists (got {code})")
        check(f"{target} exists and is no NUBIS map" in err and "--force" in err,
              f"--map {target}: says why and how to replace it: {err!r}")
        check(snapshot(d) == before, f"--map {target}: no run, every file as it was")
    code, out, err = run(d, "--area", "ZURICH", "--map", "zurich.svg", "OBS/EUROPE.OBS")
    first = read(os.path.join(d, "zurich.svg"))
    check(code == 0 and first.startswith(b"<?xml"), f"--map to a new file writes it ({code}, {err!r})")
    code, out, err = run(d, "--area", "ANDES", "--map", "zurich.svg", "OBS/ANDES.OBS")
    again = read(os.path.join(d, "zurich.svg"))
    check(code == 0 and again != first and b"NUBIS weather map: ANDES" in again,
          f"--map over a map of its own replaces it unasked ({code}, {err!r})")
    code, out, err = run(d, "--area", "ZURICH", "--map", "OTHER.SVG", "--force", "OBS/EUROPE.OBS")
    check(code == 0 and b"NUBIS weather map: ZURICH" in read(os.path.join(d, "OTHER.SVG")),
          f"--force replaces any file ({code}, {err!r})")
    code, out, err = run(d, "--area", "ZURICH", "--force", "OBS/EUROPE.OBS")
    check(code == 64, f"--force without --map is a usage error (got {code})")
    shutil.rmtree(d)


def no_settings():
    """A start directory without NUBIS06.INI: the run names the missing file and --init
    instead of failing on a directory nobody chose, and writes nothing."""
    d = scratch()
    os.remove(os.path.join(d, "NUBIS06.INI"))
    before = snapshot(d)
    code, out, err = run(d, "--area", "ZURICH", "OBS/EUROPE.OBS")
    check(code == 2, f"no NUBIS06.INI: DOS error 2, file not found (got {code})")
    check("no NUBIS06.INI in" in err and "nubis-run --init" in err and "directory" not in
          err.split("(")[0], f"no NUBIS06.INI: names the file and --init: {err!r}")
    check(snapshot(d) == before, "no NUBIS06.INI: nothing written")
    shutil.rmtree(d)


demo_run()
no_settings()
run_on_reports()
map_replaces_only_maps()
every_demo_area()
standalone_with_module()
refusals()
deep_paths()
no_areas()
missing_directory()
sys.exit(CHECKS.summary())
