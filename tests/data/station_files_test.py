#!/usr/bin/env python3
"""Column checker for the station lists that ship with NUBIS.

Usage: station_files_test.py DATA_DIR DEMO_DIR

The program reads ICAO.DAT by fixed columns and converts nothing when it loads it, so a
wrong byte in a column becomes a wrong station: a missing "-" puts Heathrow east of
Greenwich, a lower-case code is never found, a line past 2000 is never loaded. This test
checks every line of data/ICAO.DAT and data/stations/*.DAT column by column, the files'
bytes, and what the lists promise one another. It first shows, on a table of broken
lines, that each rule catches what it is there for.
"""

import glob
import os
import re
import sys

DATA = os.path.abspath(sys.argv[1])
DEMO = os.path.abspath(sys.argv[2])
REGIONS = ["AFRICA.DAT", "ANTARCTI.DAT", "ASIA.DAT", "EUROPE.DAT", "NAMERICA.DAT",
           "OCEANIA.DAT", "SAMERICA.DAT"]
LINE_LENGTH = 47
MAX_STATIONS = 2000

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402

CHECKS = Checks()
check = CHECKS.check




def cols(line, first, last):
    """Columns first..last, counted from 1 as ICAO.DAT's layout counts them."""
    return line[first - 1:last]


def degrees_problem(whole, hundredths, limit):
    """The degree columns right-aligned with the sign in them, then two digits."""
    if not re.fullmatch(r" *-?(0|[1-9][0-9]*)", whole):
        return f"degrees {whole!r} are not a right-aligned whole number"
    if not re.fullmatch(r"[0-9]{2}", hundredths):
        return f"hundredths {hundredths!r} are not two digits"
    value = int(whole.replace("-", "")) + int(hundredths) / 100
    if value > limit:
        return f"{whole.strip()}.{hundredths} lies beyond {limit} degrees"
    if whole.strip() == "-0" and hundredths == "00":
        return "a minus zero position"
    return None


def line_problems(line):
    """Everything wrong with one line (without its CR LF), as texts."""
    if len(line) != LINE_LENGTH:
        return [f"{len(line)} characters, not {LINE_LENGTH}"]
    problems = []
    if not re.fullmatch(r"[0-9]{5}", cols(line, 1, 5)) or cols(line, 1, 5) == "00000":
        problems.append(f"WMO number {cols(line, 1, 5)!r} is not five digits")
    if not re.fullmatch(r"[A-Z]{4}", cols(line, 7, 10)):
        problems.append(f"ICAO code {cols(line, 7, 10)!r} is not four capital letters")
    for column in (6, 11, 17, 24):
        if cols(line, column, column) != " ":
            problems.append(f"column {column} is not blank")
    if cols(line, 29, 32) != "    ":
        problems.append("columns 29-32 are not blank")
    for p in (degrees_problem(cols(line, 12, 14), cols(line, 15, 16), 90),
              degrees_problem(cols(line, 18, 21), cols(line, 22, 23), 180)):
        if p:
            problems.append(p)
    if not re.fullmatch(r" *-?(0|[1-9][0-9]*)", cols(line, 25, 28)):
        problems.append(f"elevation {cols(line, 25, 28)!r} is not a right-aligned whole number")
    elif not -450 <= int(cols(line, 25, 28)) <= 5000:
        problems.append(f"elevation {cols(line, 25, 28).strip()} m is no airport's height")
    name = cols(line, 33, 47)
    if not re.fullmatch(r"[A-Z0-9][A-Z0-9 /.'()-]*", name.rstrip()):
        problems.append(f"name {name!r} is not plain upper-case ASCII")
    return problems


def program_position(line):
    """The position as the program forms it: degree columns, ".", hundredths; read signed."""
    return (float(cols(line, 12, 14) + "." + cols(line, 15, 16)),
            float(cols(line, 18, 21) + "." + cols(line, 22, 23)))


def file_lines(path):
    """The file's lines without CR LF, and the problems of its bytes."""
    with open(path, "rb") as f:
        data = f.read()
    problems = []
    if any(b > 126 or (b < 32 and b not in (10, 13)) for b in data):
        problems.append("bytes outside printable ASCII")
    if not data.endswith(b"\r\n"):
        problems.append("the last line has no CR LF")
    if b"\n" in data.replace(b"\r\n", b"") or b"\r" in data.replace(b"\r\n", b""):
        problems.append("a line end that is not CR LF")
    lines = data.decode("ascii", "replace").split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines, problems


def list_problems(lines):
    """Rules over a whole list: its size and its keys."""
    problems = []
    if len(lines) > MAX_STATIONS:
        problems.append(f"{len(lines)} lines: the program loads only {MAX_STATIONS}")
    for what, first, last in (("ICAO code", 7, 10), ("WMO number", 1, 5)):
        seen = set()
        for line in lines:
            key = cols(line, first, last)
            if key in seen:
                problems.append(f"{what} {key} appears twice")
            seen.add(key)
    return problems


GOOD = "03772 EGLL  5147   -046   25    LONDON/HEATHROW"

# Each broken line and the word its complaint must contain.
BROKEN_LINES = [
    ("03772 EGLL  5147    -046  25    LONDON/HEATHROW", "right-aligned"),
    ("03772 EGLL  5147   -0 46   25    LONDON/HEATHROW", "characters"),
    ("03772 EGLL  5147   -046   25    London/Heathrow", "upper-case"),
    ("03772 EGLL  5147   -046   25    LONDON/HÉATHROW".replace("É", "\x82"), "upper-case"),
    ("03772 egll  5147   -046   25    LONDON/HEATHROW", "ICAO code"),
    ("3772  EGLL  5147   -046   25    LONDON/HEATHROW", "WMO number"),
    ("00000 EGLL  5147   -046   25    LONDON/HEATHROW", "WMO number"),
    ("03772 EGLL  9147   -046   25    LONDON/HEATHROW", "beyond 90"),
    ("03772 EGLL  5147 -18146   25    LONDON/HEATHROW", "beyond 180"),
    ("03772 EGLL  51 7   -046   25    LONDON/HEATHROW", "hundredths"),
    ("03772 EGLL  -000   -046   25    LONDON/HEATHROW", "minus zero"),
    ("03772 EGLL  5147   -046 25      LONDON/HEATHROW", "elevation"),
    ("03772 EGLL  5147   -046 9000    LONDON/HEATHROW", "height"),
    ("03772 EGLL  5147   -046   25  X LONDON/HEATHROW", "29-32"),
    ("03772 EGLL  5147   -046   25     LONDON/HEATHRO", "upper-case"),
    ("03772 EGLL  5147   -046   25    LONDON/HEATHROW  ", "characters"),
]


def checker_catches_broken_lines():
    check(line_problems(GOOD) == [], f"a good line passes: {line_problems(GOOD)}")
    for line, word in BROKEN_LINES:
        problems = line_problems(line)
        check(any(word in p for p in problems), f"{line!r}: complaint about {word!r}, got {problems}")
    minus = "91530 ANYN  -055  16692    7    NAURU          "
    check(line_problems(minus) == [] and program_position(minus)[0] == -0.55,
          "a latitude between -1 and 0 keeps its minus in the degree columns")
    lines = [GOOD, GOOD.replace("03772", "03773"), GOOD.replace("EGLL", "EGKK")]
    problems = list_problems(lines)
    check(any("ICAO code EGLL appears twice" in p for p in problems), "a repeated code is caught")
    check(any("WMO number 03772 appears twice" in p for p in problems), "a repeated number is caught")
    check(any("loads only" in p for p in list_problems([GOOD] * 2001)), "2001 lines are caught")


def every_list_passes():
    paths = [os.path.join(DATA, "ICAO.DAT")] + [os.path.join(DATA, "stations", r) for r in REGIONS]
    extra = sorted(set(glob.glob(os.path.join(DATA, "stations", "*.DAT"))) - set(paths))
    check(extra == [], f"no list that this test does not know: {extra}")
    lists = {}
    for path in paths:
        name = os.path.relpath(path, DATA)
        if not os.path.exists(path):
            check(False, f"{name} exists")
            continue
        lines, problems = file_lines(path)
        problems += list_problems(lines)
        for n, line in enumerate(lines, 1):
            problems += [f"line {n} ({cols(line, 7, 10)}): {p}" for p in line_problems(line)]
        for p in problems[:20]:
            print(f"  {name}: {p}")
        check(problems == [], f"{name}: {len(problems)} problems in {len(lines)} lines")
        check(len(lines) > 0, f"{name} holds stations")
        lists[name] = lines
    return lists


def lists_agree(lists):
    world = lists.get("ICAO.DAT", [])
    check(len(world) == MAX_STATIONS, f"the default list fills the table: {len(world)} stations")
    with open(os.path.join(DATA, "ICAO.DAT"), "rb") as a, open(os.path.join(DEMO, "ICAO.DAT"), "rb") as b:
        check(a.read() == b.read(), "the demo's ICAO.DAT is the default list")
    # The continent lists share no station, and each holds the default list's stations of
    # its continent with the same line: a station has one number and one position everywhere.
    where, shared = {}, []
    for name, lines in lists.items():
        if name == "ICAO.DAT":
            continue
        for line in lines:
            code = cols(line, 7, 10)
            if code in where:
                shared.append(f"{code} in {where[code][0]} and {name}")
            where[code] = (name, line)
    check(shared == [], f"no station is in two continent lists: {shared[:10]}")
    missing = [cols(l, 7, 10) for l in world if cols(l, 7, 10) not in where]
    differing = [cols(l, 7, 10) for l in world
                 if cols(l, 7, 10) in where and where[cols(l, 7, 10)][1] != l]
    check(missing == [], f"every default station is in a continent list: missing {missing[:10]}")
    check(differing == [], f"a default station's line is the same in its continent list: {differing[:10]}")
    # A number stands for one station in all lists, so that lists can be joined into one.
    owner, clashes = {}, []
    for lines in lists.values():
        for line in lines:
            number, code = cols(line, 1, 5), cols(line, 7, 10)
            if owner.setdefault(number, code) != code:
                clashes.append(f"{number}: {owner[number]} and {code}")
    check(clashes == [], f"no WMO number stands for two stations: {clashes[:10]}")
    stand_ins = [l for l in world if cols(l, 1, 5) < "01000"]
    check(len(stand_ins) < len(world) / 2, f"most stations have a real WMO index ({len(stand_ins)} stand-ins)")


# Known places, some of them the sign traps of the degree columns: (code, latitude,
# longitude, elevation in metres), from aeronautical charts.
KNOWN = [
    ("EGLL", 51.47, -0.46, 25),     # Heathrow: west of Greenwich by less than a degree
    ("DGAA", 5.61, -0.17, 62),      # Accra: the same, near the equator
    ("ANYN", -0.55, 166.92, 7),     # Nauru: south of the equator by less than a degree
    ("FOOG", -0.71, 8.75, 4),       # Port-Gentil
    ("NZSP", -90.00, 0.00, 2835),   # the South Pole
    ("SCEL", -33.39, -70.79, 474),  # Santiago de Chile: south and west
    ("KJFK", 40.64, -73.78, 4),
    ("RJTT", 35.55, 139.78, 11),
]


def known_places_are_right(lists):
    for code, lat, lon, elevation in KNOWN:
        found = [(name, l) for name, lines in lists.items() for l in lines if cols(l, 7, 10) == code]
        check(found != [], f"{code} is in a list")
        for name, line in found:
            plat, plon = program_position(line)
            check(abs(plat - lat) <= 0.02 and abs(plon - lon) <= 0.02,
                  f"{name}: {code} read by the program lies at {plat}, {plon}, not {lat}, {lon}")
            check(abs(int(cols(line, 25, 28)) - elevation) <= 3,
                  f"{name}: {code} elevation {cols(line, 25, 28).strip()} m, not {elevation} m")


checker_catches_broken_lines()
lists = every_list_passes()
lists_agree(lists)
known_places_are_right(lists)
sys.exit(CHECKS.summary())
