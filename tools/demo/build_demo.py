#!/usr/bin/env python3
"""Lays out the demo's settings and observation files from real reports.

    python3 tools/demo/build_demo.py

Reads data/ICAO.DAT and the real reports of tests/data/real-metars.txt, and writes
demo/NUBIS06.INI (three weather areas along real routes, their positions taken from the
station list as the Weather-Area dialog takes them from an ICAO code) and one observation
file per area in demo/OBS/: the reports of the stations in and around the area, in
bulletins under "##ddhhmm" headers, longer reports spread over two lines, each ended by
"=". The reports are kept as they were sent; only the leading METAR or SPECI word moves
to the bulletin's own heading line. Needs nothing but Python; run it again after the
station list changes, and check what it prints against the demo's end-to-end test.
"""

import math
import os
import re
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

# name, adventure latitude and longitude choice (0 north/east, 1 south/west), options
# (bit 0 standalone, bit 1 sound check), from and to station, width in nautical miles,
# observation file.
AREAS = [
    ("ANDES", 1, 1, 2, "SCEL", "SKBO", 400, "ANDES.OBS"),
    ("ATLANTIC", 0, 1, 1, "KJFK", "EGLL", 600, "ATLANTIC.OBS"),
    ("ZURICH", 0, 0, 0, "EGLL", "LSZH", 200, "EUROPE.OBS"),
]
# Around each area, stations up to this many times the width away are written into its
# observation file too: a real collection holds more than one route needs, and the run
# shows them as excluded.
SURROUNDINGS = 2.0
MAX_REPORTS = 90
REPORTS_PER_STATION = 2
LONGEST_REPORT = 160
# Reports longer than this go over two lines, as teletype bulletins broke them.
WRAP_AT = 64
MAX_LINE = 80


def load_stations(path):
    stations = {}
    with open(path, "rb") as f:
        for line in f.read().decode("ascii").split("\r\n")[:-1]:
            stations[line[6:10]] = (line[11:14] + "." + line[14:16], line[17:21] + "." + line[21:23])
    return stations


def inside(a, b, s, width):
    """The program's area test: an ellipse in the plane of degrees, in arc-seconds."""
    A, B, S = ([v * 3600 for v in p] for p in (a, b, s))
    d = math.dist(A, B)
    w = width / 2 * 60
    return d + math.dist(A, S) + math.dist(B, S) <= d + w + math.sqrt(d * d + w * w)


def position(stations, code):
    lat, lon = stations[code]
    return float(lat), float(lon)


def area_field(text, letters, digits):
    """A position text as the Weather-Area dialog stores it: N47.28, W008.50."""
    text = text.strip()
    letter = letters[1] if text.startswith("-") else letters[0]
    return letter + text.lstrip("-").rjust(digits, "0")


def cfg_line(name, adv_lat, adv_lon, options, from_code, to_code, width, stations):
    flat, flon = stations[from_code]
    tlat, tlon = stations[to_code]
    fields = [area_field(flat, "NS", 5), area_field(flon, "EW", 6),
              area_field(tlat, "NS", 5), area_field(tlon, "EW", 6)]
    return (f"CFG {name:<10}{adv_lat} {adv_lon} {options} "
            + "".join(f.rjust(8) for f in fields) + f"{width:>6} {from_code} {to_code}")


def report_parts(line):
    """(kind, station, time, text) of one corpus line, or None when it is unfit for the demo."""
    words = line.split()
    kind = "METAR"
    if words and words[0] in ("METAR", "SPECI"):
        kind = words.pop(0)
    if len(words) < 3 or "=" in line or not re.fullmatch(r"[A-Z]{4}", words[0]):
        return None
    if not re.fullmatch(r"\d{6}Z", words[1]) or words[2] == "NIL":
        return None
    return kind, words[0], words[1], " ".join(words)


def wrap(text):
    if len(text) <= WRAP_AT:
        return [text]
    cut = text.rfind(" ", 0, WRAP_AT)
    first, rest = text[:cut], text[cut + 1:]
    lines = [first]
    while rest:
        room = MAX_LINE - 5
        if len(rest) <= room:
            lines.append("     " + rest)
            break
        cut = rest.rfind(" ", 0, room)
        lines.append("     " + rest[:cut])
        rest = rest[cut + 1:]
    return lines


def bulletin_time(time_group):
    """Reports go into the bulletin of the nearest hour, as they are collected.

    No empty line separates two bulletins: a line without "=" belongs to the next report,
    and a header read while a report is being joined would not set the bulletin's time."""
    day, hour, minute = int(time_group[0:2]), int(time_group[2:4]), int(time_group[4:6])
    if minute >= 30:
        hour += 1
    if hour == 24:
        day, hour = day + 1, 0  # a report of 2350Z goes to the next day's bulletin
    return f"{day:02d}{hour:02d}00"


def observation_file(reports):
    bulletins = defaultdict(list)
    for kind, code, time, text in reports:
        bulletins[bulletin_time(time)].append((kind, code, time, text))
    out = []
    for header in sorted(bulletins):
        out.append("##" + header)
        for kind in ("METAR", "SPECI"):
            group = sorted(r for r in bulletins[header] if r[0] == kind)
            if not group:
                continue
            out.append(kind)
            for _kind, _code, _time, text in group:
                lines = wrap(text)
                lines[-1] += "="
                out.extend(lines)
    for line in out:
        assert len(line) <= MAX_LINE, line
    return "".join(line + "\r\n" for line in out)


def main():
    stations = load_stations(os.path.join(ROOT, "data", "ICAO.DAT"))
    corpus = []
    with open(os.path.join(ROOT, "tests", "data", "real-metars.txt"), encoding="ascii") as f:
        for line in f:
            parts = report_parts(line.strip())
            if parts:
                corpus.append(parts)

    # Up to two reports a station, so that the run shows duplicates without being made
    # of them; automatic reports only where a station has no other (the decoder of the
    # nineties takes their AUTO for the wind), no test messages, and none of the decoder
    # test suites' monsters of several hundred characters.
    by_station = defaultdict(list)
    for r in corpus:
        if " TEST" not in r[3] and len(r[3]) <= LONGEST_REPORT:
            by_station[r[1]].append(r)
    corpus = []
    for code in sorted(by_station):
        reports = by_station[code]
        manned = [r for r in reports if " AUTO " not in r[3]]
        corpus.extend((manned or reports)[:REPORTS_PER_STATION])

    ini = ["OBS", "ADV", "FLTSHOP"]
    for name, adv_lat, adv_lon, options, a, b, width, obs in AREAS:
        ini.append(cfg_line(name, adv_lat, adv_lon, options, a, b, width, stations))
        pa, pb = position(stations, a), position(stations, b)
        chosen, excluded_codes = [], set()
        written = set()
        for r in corpus:
            code = r[1]
            if code in stations and inside(pa, pb, position(stations, code), width):
                chosen.append(r)
                written.add(code)
        for r in corpus:
            code = r[1]
            if len(chosen) >= MAX_REPORTS:
                break
            if code in written or code in excluded_codes:
                continue
            if code in stations and inside(pa, pb, position(stations, code), width * SURROUNDINGS):
                chosen.append(r)
                excluded_codes.add(code)
        chosen = chosen[:MAX_REPORTS]
        kept = {r[1] for r in chosen if r[1] in written}
        with open(os.path.join(ROOT, "demo", "OBS", obs), "wb") as f:
            f.write(observation_file(chosen).encode("ascii"))
        print(f"{name:<9} OBS/{obs:<13} {len(chosen):3d} reports, {len(kept):3d} stations inside "
              f"({len(chosen) - len(kept):3d} excluded or duplicate)")
    with open(os.path.join(ROOT, "demo", "NUBIS06.INI"), "wb") as f:
        f.write("".join(line + "\r\n" for line in ini).encode("ascii"))


if __name__ == "__main__":
    main()
