#!/usr/bin/env python3
"""The whole pipeline over real reports: every report of the corpus through nubis-run.

Usage: real_reports_test.py NUBIS_RUN STATIONS_DIR CORPUS CHECK_STATEMENTS

Builds a scratch start directory: an ICAO.DAT of 2000 lines from the shipped continent
lists (every corpus station they know, filled up with others), a settings file whose one
area is a circle around the globe, and an observation file of all corpus reports in
bulletin form (headers, reports broken over lines of at most 80 characters, "="). Then
it runs the program and compares what it wrote with what reading the file must give:
the reports are joined and their station groups found here the way the program is
documented to do it, and every station that must be written has to appear exactly once,
in the adventure and in the listing, with its own WMO number; and every statement of
the adventure must have its form (CHECK_STATEMENTS, the checker of the tests).
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

NUBIS_RUN = os.path.abspath(sys.argv[1])
STATIONS_DIR = os.path.abspath(sys.argv[2])
CORPUS = os.path.abspath(sys.argv[3])
CHECK_STATEMENTS = os.path.abspath(sys.argv[4])
MODIFIERS = re.compile(r"AUTO|COR|RTD|AMD|CC[A-Z]")
TABLE_SIZE = 2000
LINE_READ = 80
REPORT_MAX = 255
BULLETIN_SIZE = 25

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402

CHECKS = Checks()
check = CHECKS.check




def station_lines():
    lines = {}
    for path in sorted(glob.glob(os.path.join(STATIONS_DIR, "*.DAT"))):
        with open(path, "rb") as f:
            for line in f.read().decode("ascii").split("\r\n")[:-1]:
                lines[line[6:10]] = line
    return lines


def first_four_letter_group(report):
    words = report.split()
    return next((w for w in words if len(w) == 4), None)


def wrap(report):
    """A report as a teletype broke it: lines of at most 80 characters, then "="."""
    text = report + "="
    out = []
    while len(text) > LINE_READ:
        cut = text.rfind(" ", 0, LINE_READ)
        if cut <= 0:
            cut = LINE_READ  # a group longer than a line: broken inside it
            out.append(text[:cut])
            text = text[cut:]
        else:
            out.append(text[:cut])
            text = text[cut + 1:]
    out.append(text)
    return out


def observation_lines(reports):
    lines = []
    for i, report in enumerate(reports):
        if i % BULLETIN_SIZE == 0:
            time = next((w for w in report.split() if re.fullmatch(r"\d{6}Z", w)), "010000Z")
            lines.append("##" + time[:6])
        lines.extend(wrap(report))
    return lines


def joined_reports(lines):
    """The reports that reading these lines yields: a line is read up to 80 characters
    and upper-cased, a "##" line gives the bulletin time and no text, lines are joined
    until one holds "=", the joined text keeps 255 characters, trailing "=" go."""
    reports, i = [], 0
    while i < len(lines):
        s = lines[i][:LINE_READ].upper()
        i += 1
        if s.startswith("##"):
            s = ""
        acc = s.strip() + " "
        dropped = False
        while "=" not in s:
            if i >= len(lines):
                dropped = True
                break
            s = lines[i][:LINE_READ].upper()
            i += 1
            acc = (acc + s.strip() + " ")[:REPORT_MAX]
        reports.append("" if dropped else acc.strip().rstrip("="))
    return reports


def station_group(report):
    """(counted, code) for one joined report: the first group of four characters, else
    the last group (and the one after it when that is METAR). A report whose next group
    after the modifiers (AUTO, COR, ...), the time (a group with a Z, or a whole number)
    and the modifiers again is NIL is passed over, and so is a code of other characters
    than capital letters.
    A group number past the last group stands for the whole text, and a text that ends
    with a blank has one group more: the whole text again."""
    groups = report.split()
    if report.endswith(" "):
        groups.append(report)

    def group(n):
        return groups[n - 1] if 1 <= n <= len(groups) else report

    k = next((n for n in range(1, len(groups) + 1) if len(group(n)) == 4), len(groups))
    if group(k) == "METAR":
        k += 1
    j = k + 1
    while j <= len(groups) and MODIFIERS.fullmatch(group(j)):
        j += 1
    if "Z" in group(j) or re.fullmatch(r"[+-]?\d+", group(j)):
        j += 1
        while j <= len(groups) and MODIFIERS.fullmatch(group(j)):
            j += 1
    if group(j) == "NIL":
        return False, None
    code = group(k)[:4] if groups else ""
    return all("A" <= c <= "Z" for c in code), code


def expected_run(reports, directory):
    read = written = excluded = duplicate = 0
    done = []
    for report in reports:
        counted, code = station_group(report)
        if not counted:
            continue
        read += 1
        if code not in directory:
            excluded += 1
        elif code in done:
            duplicate += 1
            excluded += 1
        else:
            written += 1
            done.append(code)
    return {"OBS-Lines read.....:": read, "Stations written...:": written,
            "Stations excluded..:": excluded, "Stations dublicate.:": duplicate}, done


def main():
    with open(CORPUS, encoding="ascii") as f:
        corpus = [line.strip() for line in f if line.strip()]
    known = station_lines()
    wanted = sorted({first_four_letter_group(r) for r in corpus} & set(known))
    fill = [c for c in sorted(known) if c not in wanted][:TABLE_SIZE - len(wanted)]
    codes = sorted(wanted + fill)
    directory = {c: known[c] for c in codes}
    check(len(directory) == TABLE_SIZE, f"the station file fills the table ({len(directory)})")

    lines = observation_lines(corpus)
    check(max(len(l) for l in lines) <= LINE_READ, "no observation line is longer than 80")
    check(sum(1 for l in lines if "=" not in l and not l.startswith("##")) > 100,
          "many reports are spread over more than one line")
    reports = joined_reports(lines)
    expected, written_codes = expected_run(reports, directory)
    regions = {c[:2] for c in written_codes}
    check(len(written_codes) > 900 and len(regions) > 150,
          f"the run covers the world: {len(written_codes)} stations in {len(regions)} regions")

    d = tempfile.mkdtemp(prefix="nubis-real-")
    try:
        os.makedirs(os.path.join(d, "OBS"))
        os.makedirs(os.path.join(d, "ADV"))
        os.makedirs(os.path.join(d, "FLTSHOP"))
        with open(os.path.join(d, "ICAO.DAT"), "wb") as f:
            f.write("".join(directory[c] + "\r\n" for c in codes).encode("ascii"))
        with open(os.path.join(d, "NUBIS06.INI"), "wb") as f:
            f.write(b"OBS\r\nADV\r\nFLTSHOP\r\n"
                    b"CFG GLOBE     0 0 0     N00.00 E000.00  N00.00 E000.00 30000\r\n")
        with open(os.path.join(d, "OBS", "REAL.OBS"), "wb") as f:
            f.write("".join(l + "\r\n" for l in lines).encode("ascii"))

        p = subprocess.run([NUBIS_RUN, "--map", "REAL.SVG", "OBS/REAL.OBS"], cwd=d,
                           capture_output=True)
        out = p.stdout.decode("latin-1")
        check(p.returncode == 0, f"the run ends normally (exit {p.returncode}, "
                                 f"stderr {p.stderr.decode('latin-1')[:300]!r})")
        check(out.splitlines()[:1] == [f"{TABLE_SIZE} ICAO-Locator have been loaded"],
              f"all 2000 stations loaded: {out.splitlines()[:1]}")
        for label, value in expected.items():
            m = re.search(re.escape(label) + r" *(-?\d+)", out)
            got = int(m.group(1)) if m else None
            check(got == value, f"{label} {got}, expected {value}")

        with open(os.path.join(d, "FLTSHOP", "NUBIS00.TXT"), "rb") as f:
            adv = f.read()
        check(b"\n" not in adv.replace(b"\r\n", b""), "the adventure's lines end with CR LF")
        text = adv.decode("latin-1")
        check(text.count("Air_DISTANCE") == expected["Stations written...:"],
              f"one station block per written station: {text.count('Air_DISTANCE')}")
        numbers = re.findall(r"^         WMO     = (\d{5}) ", text, re.M)
        entered = re.findall(r"Set WMO-Id when entering (\S+)-area", text)
        want_numbers = sorted(directory[c][0:5] for c in written_codes)
        check(sorted(numbers) == want_numbers, "each written station's WMO number once")
        check(len(set(numbers)) == len(numbers), "no WMO number twice in the adventure")
        check(entered == written_codes, "the blocks come in the order of the reports, each once")
        form = subprocess.run([CHECK_STATEMENTS, os.path.join(d, "FLTSHOP", "NUBIS00.TXT")],
                              capture_output=True, text=True)
        check(form.returncode == 0, f"every statement has its form: {form.stdout[:300]!r}")

        with open(os.path.join(d, "NUBIS.RPT"), "rb") as f:
            rpt = f.read()
        check(b"\n" not in rpt.replace(b"\r\n", b""), "the listing's lines end with CR LF")
        rpt_lines = rpt.decode("latin-1").split("\r\n")
        listed = [l.split("/", 1)[0] for l in rpt_lines if l.endswith(" NOSIG=")]
        check(listed == written_codes, f"the listing has each written station once, in order "
                                       f"({len(listed)} lines)")
        pages = [n for n, l in enumerate(rpt_lines) if re.search(r"Page: *\d+$", l)]
        sizes = [sum(1 for l in rpt_lines[a:b] if l.endswith(" NOSIG="))
                 for a, b in zip(pages, pages[1:] + [len(rpt_lines)])]
        check(sizes and all(s == 56 for s in sizes[:-1]) and sizes[-1] <= 56,
              f"full listing pages hold 56 reports: {sizes[:5]}...")

        # The map of the run: well-formed, one station symbol per written station, each
        # in a flight category, and real reports give all four.
        try:
            root = ET.parse(os.path.join(d, "REAL.SVG")).getroot()
            symbols = [g for g in root.iter("{http://www.w3.org/2000/svg}g")
                       if g.get("class") == "station"]
            check([g.get("data-code") for g in symbols] == written_codes,
                  f"the map has a symbol for each written station, in order ({len(symbols)})")
            categories = {g.get("data-category") for g in symbols}
            check({"VFR", "MVFR", "IFR", "LIFR"} <= categories <=
                  {"VFR", "MVFR", "IFR", "LIFR", "unknown"},
                  f"the map's flight categories: {sorted(categories)}")
        except (ET.ParseError, OSError) as e:
            check(False, f"the map of the run is well-formed XML ({e})")
    finally:
        shutil.rmtree(d)

    sys.exit(CHECKS.summary())


if __name__ == "__main__":
    main()
