#!/usr/bin/env python3
"""End-to-end checks of `nubis-run --stations` and `nubis-run --map` on a hand-made
station list whose distances are known exactly.

Usage: briefing_test.py NUBIS_RUN

0. Command lines that cannot be used, and a map that cannot be written.
1. The station list of each area of a table (on and off the route, both hemispheres,
   across the date line, no width, no length): exactly the stations, in order, with
   their distances; and exactly the stations that a run keeps from an observation file
   with a report for every station. Real routes across the 180th meridian over the real
   station list: the stations near the route kept, none far from it.
2. The map: parsed with a real XML parser, one station symbol per written station with
   its code and the colour of its flight category, grey ones for the stations of the
   area without a report; rendered by headless Chromium to a PNG, whose pixels must show
   the route, the area's outline and the stations where they belong (SKIP with the
   reason when Chromium cannot run here).
"""

import html
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

NUBIS_RUN = os.path.abspath(sys.argv[1])
SVG_NS = "{http://www.w3.org/2000/svg}"
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402

CHECKS = Checks()
check = CHECKS.check




# code, latitude and longitude in hundredths of a degree, elevation in metres, report
# groups after the time (the flight category the map must show, from them)
STATIONS = [
    # EAST: from N10.00 E020.00 to N10.00 E022.00 (120 NM eastbound), 60 NM wide
    ("BEHD", 1000, 1980, 0, "24010KT 9999 FEW040 20/10 Q1013"),   # VFR
    ("ONRT", 1000, 2100, 0, "24010KT 8000 BKN015 20/10 Q1013"),   # MVFR: 4.97 SM, 1500 ft
    ("LEFT", 1040, 2100, 300, "24010KT 9999 OVC007 20/10 Q1013"),  # IFR: 700 ft above 300 m
    ("RGHT", 950, 2100, 0, "24010KT 1200 FG VV003 20/10 Q1013"),  # LIFR
    ("NORP", 1020, 2140, 0, "24010KT 9999 FEW040 20/10 Q1013"),   # no report in MAP.OBS
    ("CLRS", 960, 2060, 0, "24010KT 9999 SKC 20/10 Q1013"),       # VFR under a clear sky
    ("NOCA", 1030, 2040, 0, "24010KT 20/10 Q1013"),               # no category: no visibility
    ("FARN", 1100, 2100, 0, "24010KT 9999 FEW040 20/10 Q1013"),   # 60 NM off: outside
    ("BYND", 1000, 2250, 0, "24010KT 9999 FEW040 20/10 Q1013"),   # 30 NM beyond: outside
    ("ONRT", 1010, 2150, 0, None),  # the same code again: no report can name this line
    ("EDD1", 1000, 2050, 0, "24010KT 9999 FEW040 20/10 Q1013"),   # not a code of letters
    # SOUTH: from S33.00 W070.00 to S30.00 W070.00 (180 NM northbound), 40 NM wide
    ("SONL", -3150, -7000, 0, "16005KT CAVOK 20/10 Q1013"),
    ("SEST", -3150, -6980, 0, "16005KT CAVOK 20/10 Q1013"),
    ("SWST", -3150, -7050, 0, "16005KT CAVOK 20/10 Q1013"),
    ("SFAR", -3150, -7100, 0, "16005KT CAVOK 20/10 Q1013"),
    ("NMIR", 3150, -7000, 0, "16005KT CAVOK 20/10 Q1013"),   # the mirror in the north
    ("EMIR", -3150, 7000, 0, "16005KT CAVOK 20/10 Q1013"),   # the mirror in the east
    # DATELINE: from N50.00 E179.00 to N50.00 W179.00: 2 degrees across the 180th
    # meridian, measured the short way round
    ("DLMD", 5000, 0, 0, "00000KT 9999 SCT030 05/01 Q1013"),  # the long way's middle
    ("DLTO", 5000, -17910, 0, "00000KT 9999 SCT030 05/01 Q1013"),
    ("DLFR", 5000, 17980, 0, "00000KT 9999 SCT030 05/01 Q1013"),
    ("DLNO", 5050, 18000, 0, "00000KT 9999 SCT030 05/01 Q1013"),
    ("DLSO", 4950, -18000, 0, "00000KT 9999 SCT030 05/01 Q1013"),
    ("DLFA", 5000, -17800, 0, "00000KT 9999 SCT030 05/01 Q1013"),  # 60 NM beyond: outside
    # ZERO: from N20.00 E040.00 to N20.00 E041.00, no width: the line alone
    ("ZWON", 2000, 4050, 0, "09010KT 9999 FEW040 30/10 Q1013"),
    ("ZWOF", 2001, 4050, 0, "09010KT 9999 FEW040 30/10 Q1013"),
    ("ZWBY", 2000, 4101, 0, "09010KT 9999 FEW040 30/10 Q1013"),
    # DIAG: from N10.00 E030.00 to N13.00 E034.00 (300 NM), 100 NM wide
    ("DGST", 1150, 3300, 0, "09010KT 9999 FEW040 30/10 Q1013"),
    ("DGLT", 1200, 3100, 0, "09010KT 9999 FEW040 30/10 Q1013"),
    # POINT: from and to both N60.00 E010.00, 100 NM wide: a circle of 50 NM
    ("PTIN", 6050, 1000, 0, "27010KT 9999 FEW040 10/05 Q1013"),
    ("PTEA", 6000, 1050, 0, "27010KT 9999 FEW040 10/05 Q1013"),
    ("PTOU", 6100, 1000, 0, "27010KT 9999 FEW040 10/05 Q1013"),
]

# name, adventure latitude and longitude choices, from, to, width;
# the stations (code, along NM, offset NM, side) exactly as the list must give them
AREAS = [
    ("EAST", 0, 0, ("N10.00", "E020.00"), ("N10.00", "E022.00"), 60,
     [("BEHD", "-12.0", "0.0", "-"), ("ONRT", "60.0", "0.0", "-"),
      ("NORP", "84.0", "12.0", "L"), ("LEFT", "60.0", "24.0", "L"),
      ("RGHT", "60.0", "30.0", "R"), ("CLRS", "36.0", "24.0", "R"),
      ("NOCA", "24.0", "18.0", "L")]),
    # The adventure's hemisphere choices change the written positions, not the area.
    ("SOUTH", 1, 1, ("S33.00", "W070.00"), ("S30.00", "W070.00"), 40,
     [("SONL", "90.0", "0.0", "-"), ("SEST", "90.0", "12.0", "R"),
      ("SWST", "90.0", "30.0", "L")]),
    ("DATELINE", 0, 0, ("N50.00", "E179.00"), ("N50.00", "W179.00"), 60,
     [("DLFR", "48.0", "0.0", "-"), ("DLNO", "60.0", "30.0", "L"),
      ("DLSO", "60.0", "30.0", "R"), ("DLTO", "114.0", "0.0", "-")]),
    ("ZERO", 0, 0, ("N20.00", "E040.00"), ("N20.00", "E041.00"), 0,
     [("ZWON", "30.0", "0.0", "-")]),
    ("DIAG", 0, 0, ("N10.00", "E030.00"), ("N13.00", "E034.00"), 100,
     [("DGLT", "120.0", "60.0", "L"), ("DGST", "198.0", "36.0", "R")]),
    ("POINT", 0, 0, ("N60.00", "E010.00"), ("N60.00", "E010.00"), 100,
     [("PTIN", "30.0", "0.0", "-"), ("PTEA", "30.0", "0.0", "-")]),
]

# Areas the settings hold that no run takes, for a number out of range: name, from, to,
# width, what the warning says of it.
REFUSED = [
    ("NEGATIVE", ("N10.00", "E020.00"), ("N10.00", "E022.00"), -10,
     'width "-10" is not 0 to 32767 NM'),
]

CATEGORY_COLOURS = {"VFR": (0x00, 0xA0, 0x00), "MVFR": (0x00, 0x50, 0xFF),
                    "IFR": (0xE0, 0x00, 0x00), "LIFR": (0xE0, 0x00, 0xE0)}
MAP_CATEGORIES = {"BEHD": "VFR", "ONRT": "MVFR", "LEFT": "IFR", "RGHT": "LIFR", "CLRS": "VFR"}


def station_line(wmo, code, lat, lon, elevation, name):
    def degrees(h, width):
        text = ("-" if h < 0 else "") + str(abs(h) // 100)
        return text.rjust(width)
    return "%05d %-4s %s%02d %s%02d %4d    %-15s" % (
        wmo, code, degrees(lat, 3), abs(lat) % 100, degrees(lon, 4), abs(lon) % 100,
        elevation, name[:15])


def area_line(name, adv_lat, adv_lon, start, end, width):
    return "CFG %-10s%d %d 0 %8s%8s%8s%8s%6s" % (name, adv_lat, adv_lon, start[0], start[1],
                                                 end[0], end[1], width)


def make_fixture():
    d = tempfile.mkdtemp(prefix="nubis-briefing-")
    for sub in ("OBS", "ADV", "FLTSHOP"):
        os.mkdir(os.path.join(d, sub))
    lines = [station_line(100 + i, code, lat, lon, elev, "STATION " + code)
             for i, (code, lat, lon, elev, _) in enumerate(STATIONS)]
    with open(os.path.join(d, "ICAO.DAT"), "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(d, "NUBIS06.INI"), "w", newline="\r\n") as f:
        f.write("OBS\nADV\nFLTSHOP\n")
        for name, adv_lat, adv_lon, start, end, width, _ in AREAS:
            f.write(area_line(name, adv_lat, adv_lon, start, end, width) + "\n")
        for name, start, end, width, _ in REFUSED:
            f.write(area_line(name, 0, 0, start, end, width) + "\n")
    reports = ["%s 221150Z %s=" % (code, groups) for code, _, _, _, groups in STATIONS if groups]
    with open(os.path.join(d, "OBS", "ALL.OBS"), "w", newline="\r\n") as f:
        f.write("##221150\n" + "\n".join(reports) + "\n")
    # A name with a markup character, which the map's title must escape.
    with open(os.path.join(d, "OBS", "M&P.OBS"), "w", newline="\r\n") as f:
        f.write("##221150\n" + "\n".join(r for r in reports if not r.startswith("NORP")) + "\n")
    # Two bulletins: the listing is headed by the first one's time.
    with open(os.path.join(d, "OBS", "TWO.OBS"), "w", newline="\r\n") as f:
        f.write("##221150\n" + "\n".join(reports[:3]) + "\n##231200\n" +
                "\n".join(reports[3:]) + "\n")
    return d


def check_bulletin_times(d):
    """The map names the bulletin time that heads the listing, and the last one where the
    file has more."""
    for obs, times in (("OBS/ALL.OBS", ["22/1150"]), ("OBS/TWO.OBS", ["22/1150", "23/1200"])):
        svg_path = os.path.join(d, "times.svg")
        rc, out, err = run(d, "--area", "EAST", "--map", svg_path, obs)
        check(rc == 0, f"{obs}: the run exits 0 (got {rc}: {err.strip()})")
        with open(os.path.join(d, "NUBIS.RPT"), "rb") as f:
            header = f.read().decode("latin-1").split("\r\n")[1]
        listed = header.rsplit(" ", 1)[-1]
        subtitle = "".join(ET.parse(svg_path).getroot().findall(SVG_NS + "text")[1].itertext())
        named = re.findall(r"\d\d/\d{4}", subtitle)
        roles = len(times) < 2 or (f"{times[0]} (the listing's)" in subtitle and
                                   f"{times[1]} (the last read)" in subtitle)
        check(listed == times[0] and named == times and roles,
              f"{obs}: the map names {times}, the listing's first (listing {listed!r}, "
              f"map {subtitle!r})")


def run(cwd, *args):
    p = subprocess.run([NUBIS_RUN, *args], cwd=cwd, capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


def listed_codes(d):
    """The stations of the last run's listing, NUBIS.RPT: each line "CODE/NAME ..."."""
    with open(os.path.join(d, "NUBIS.RPT"), "rb") as f:
        text = f.read().decode("latin-1")
    return [line[:4] for line in text.split("\r\n") if len(line) > 5 and line[4] == "/"]


def check_station_lists(d):
    # An area refused for its numbers is named with its line of the settings, and no
    # list or run takes it.
    for number, (name, _, _, _, why) in enumerate(REFUSED, start=4 + len(AREAS)):
        for args in (["--stations", "--area", name], ["--area", name, "OBS/ALL.OBS"]):
            rc, out, err = run(d, *args)
            check(rc == 64 and f"line {number}: {name}, {why}" in err and
                  f"no weather area named {name}" in err,
                  f"{name}: {args[0]} refuses the area, naming line {number} (got {rc}: {err!r})")
    for name, _, _, frm, to, width, expected in AREAS:
        rc, out, err = run(d, "--stations", "--area", name, "--csv")
        check(rc == 0, f"{name}: --stations --csv exits 0 (got {rc}: {err.strip()})")
        rows = [tuple(line.split(",")) for line in out.splitlines()]
        check(rows[:1] == [("code", "name", "along_nm", "offset_nm", "side")],
              f"{name}: the CSV header (got {rows[:1]})")
        got = [(r[0], r[2], r[3], r[4]) for r in rows[1:]]
        want = sorted(expected, key=lambda e: (float(e[1]), float(e[2])))
        check(got == want, f"{name}: the stations and their distances\n  got  {got}\n  want {want}")
        check(all(r[1] == "STATION " + r[0] for r in rows[1:]), f"{name}: the names")

        rc, out, err = run(d, "--stations", "--area", name)
        lines = out.splitlines()
        check(rc == 0 and lines and lines[-1] == f"{len(expected)} station" +
              ("" if len(expected) == 1 else "s"), f"{name}: the plain list ends with the count "
              f"(got {lines[-1:] if lines else out!r})")
        heading = f"Area {name}: {frm[0]} {frm[1]} to {to[0]} {to[1]}, {width} NM wide"
        check(lines[:1] == [heading], f"{name}: the plain list first names its area "
              f"(got {lines[:1]}, want {heading!r})")
        check([line[:4] for line in lines[2:-1]] == [w[0] for w in want],
              f"{name}: the plain list has the same stations in the same order")

        # What a run keeps: the very same set. A run that keeps none writes nothing and
        # leaves the listing of the run before.
        listing = listed_codes(d) if os.path.exists(os.path.join(d, "NUBIS.RPT")) else []
        rc, out, err = run(d, "--area", name, "OBS/ALL.OBS")
        check(rc == (0 if want else 65), f"{name}: the run exits {0 if want else 65} "
              f"(got {rc}: {err.strip()})")
        check(sorted(listed_codes(d)) == sorted([w[0] for w in want] if want else listing),
              f"{name}: the run keeps the listed stations (kept {sorted(listed_codes(d))})")


# A small PNG reader: 8-bit RGB or RGBA, not interlaced, as Chromium writes them.
def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG form"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(row)
        previous = row
    return width, height, lambda x, y: tuple(rows[y][x * channels:x * channels + 3])


def near(pixel, colour, tolerance=40):
    return all(abs(p - c) <= tolerance for p, c in zip(pixel, colour))


def render(svg_path, png_path):
    """Renders with headless Chromium; the reason as text when it cannot."""
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if browser is None:
        return "Chromium is not installed (Debian package chromium)"
    profile = tempfile.mkdtemp(prefix="nubis-chromium-")
    try:
        p = subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu",
                            "--hide-scrollbars", "--user-data-dir=" + profile,
                            "--window-size=1000,760", "--screenshot=" + png_path,
                            "file://" + svg_path], capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        return "Chromium did not finish within 120 s"
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    if p.returncode != 0 or not os.path.exists(png_path):
        return "Chromium could not render here: " + p.stderr.decode("latin-1").strip()[-300:]
    return None


def check_map(d):
    rc, out, err = run(d, "--area", "EAST", "--map", "east.svg", "OBS/M&P.OBS")
    check(rc == 0, f"--map exits 0 (got {rc}: {err.strip()})")
    svg_path = os.path.join(d, "east.svg")
    try:
        root = ET.parse(svg_path).getroot()
    except (ET.ParseError, OSError) as e:
        check(False, f"the map is well-formed XML ({e})")
        return
    check(root.tag == SVG_NS + "svg", "the map is an SVG picture")
    title = "".join(root.itertext())
    check("EAST" in title and "22/1150" in title and "OBS/M&P.OBS" in title,
          "the title names the area, the bulletin time and the observation file")

    written = sorted(listed_codes(d))
    stations = [g for g in root.iter(SVG_NS + "g") if g.get("class") == "station"]
    codes = sorted(g.get("data-code") for g in stations)
    check(codes == written, f"one station symbol per written station (got {codes}, "
                            f"the run wrote {written})")
    labels = {t.get("data-code"): "".join(t.itertext()) for t in root.iter(SVG_NS + "text")
              if t.get("class") == "label"}
    for g in stations:
        code = g.get("data-code")
        check(labels.get(code) == code, f"{code}: the map shows its code (got {labels.get(code)})")
        dots = [c for c in g.iter() if c.get("class") == "dot"]
        check(len(dots) == 1, f"{code}: one dot")
        if code == "NOCA":
            # No category: a white square, unlike any sky symbol's ring.
            check(dots and dots[0].tag == SVG_NS + "rect" and dots[0].get("fill") == "#ffffff",
                  f"{code}: a white square for no category (got {[e.tag for e in dots]})")
        elif dots:
            fill = dots[0].get("fill", "")
            colour = tuple(int(fill[i:i + 2], 16) for i in (1, 3, 5))
            check(dots[0].tag == SVG_NS + "circle" and
                  colour == CATEGORY_COLOURS[MAP_CATEGORIES[code]],
                  f"{code}: a dot in the colour of {MAP_CATEGORIES[code]} (got {fill})")
    check_symbols(root, stations)
    grey = [g.get("data-code") for g in root.iter(SVG_NS + "g")
            if g.get("class") == "station-unreported"]
    check(grey == ["NORP"], f"the station of the area without a report is grey (got {grey})")

    # Where things must be: positions projected as the picture says it projects them
    # (map_xy), which check_known_distances holds to the true distances.
    def xy(lat, lon):
        return map_xy(root, lat, lon)

    if root.get("data-xscale") is None:
        check(False, "the map says how it projects longitudes (data-xscale)")
        return

    png_path = os.path.join(d, "east.png")
    reason = render(svg_path, png_path)
    if reason:
        print("SKIP: the rendered map:", reason)
        return
    width, height, pixel = read_png(png_path)
    check((width, height) == (1000, 760), f"the PNG is the picture's size (got {width}x{height})")
    positions = {}
    for code, lat, lon, _, _ in STATIONS:
        positions.setdefault(code, (lat / 100, lon / 100))  # a report names the first line
    for code, category in MAP_CATEGORIES.items():
        x, y = xy(*positions[code])
        got = pixel(round(x), round(y))
        check(near(got, CATEGORY_COLOURS[category]),
              f"{code}: a {category} dot at its position ({x:.0f},{y:.0f}) (pixel {got})")
    x, y = xy(*positions["NORP"])
    check(near(pixel(round(x), round(y)), (0x8C, 0x8C, 0x8C), 20), "NORP: a grey dot")

    # Natural Earth's land lies under the area (central Africa).
    x, y = xy(9.2, 19.5)
    check(near(pixel(round(x), round(y)), (0xF2, 0xEE, 0xDF), 12),
          f"land is drawn under the area (pixel {pixel(round(x), round(y))})")

    # The route, away from the station symbols on it.
    a, b = xy(10.0, 20.0), xy(10.0, 22.0)
    route_ok = 0
    samples = [0.2, 0.3, 0.35, 0.65, 0.7, 0.8, 0.9]
    for t in samples:
        x, y = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
        if all(v < 90 for v in pixel(round(x), round(y))):
            route_ok += 1
    check(route_ok == len(samples), f"the route is drawn between its ends ({route_ok} of "
                                    f"{len(samples)} points)")
    # The outline, computed here from the area's definition: foci at the two positions,
    # the distances to them adding up to w + D.
    d_sec, w_sec = 2 * 3600.0, 60 / 2 * 60.0
    semi_major = (w_sec + math.hypot(d_sec, w_sec)) / 2 / 3600
    semi_minor = math.sqrt(semi_major ** 2 - (d_sec / 2 / 3600) ** 2)
    orange = 0
    for k in range(24):
        t = 2 * math.pi * k / 24
        x, y = xy(10.0 + semi_minor * math.sin(t), 21.0 + semi_major * math.cos(t))
        got = pixel(round(x), round(y))
        if near(got, (0xFF, 0x80, 0x00), 60):
            orange += 1
    check(orange >= 22, f"the area's outline where the area test bounds it ({orange} of 24)")
    # ... and nowhere well inside or outside it.
    for lat, lon in ((10.0 + semi_minor * 0.5, 21.3), (10.0 + semi_minor * 1.3, 21.0),
                     (10.0, 22.0 + (semi_major - 1.0) + 0.3)):
        x, y = xy(lat, lon)
        got = pixel(round(x), round(y))
        check(not near(got, (0xFF, 0x80, 0x00), 60), f"no outline at {lat:.2f}/{lon:.2f} ({got})")


def map_xy(root, lat, lon):
    """Where the map says it draws a position: a degree of latitude is data-scale pixels, one
    of longitude data-xscale, from the corner data-west/data-north; longitudes counted
    east from the left edge, past 180 where the map runs on."""
    west, north, scale, xscale = (float(root.get(k)) for k in
                                  ("data-west", "data-north", "data-scale", "data-xscale"))
    left, top = (float(v) for v in root.get("data-map").split()[:2])
    return left + ((lon - west) % 360) * xscale, top + (north - lat) * scale


def check_symbols(root, stations):
    """The clear sky, the no-category dot and the wind symbols are told apart, on the map
    and in its legend."""
    by_code = {g.get("data-code"): g for g in stations}
    clear = [s for s in by_code["CLRS"].iter() if s.get("class") == "sky"]
    check(len(clear) == 1 and clear[0].get("data-oktas") == "0" and
          [e.tag for e in clear[0]] == [SVG_NS + "circle"] and
          clear[0][0].get("fill") == "#fff",
          "CLRS: a clear sky is an empty ring")
    noca = [e for e in by_code["NOCA"].iter() if e.get("class") == "dot"]
    check(noca and noca[0].tag != clear[0][0].tag if clear else False,
          "the no-category dot and the clear sky's ring are of different shapes")
    legend = root.find(f".//{SVG_NS}g[@id='legend']")
    text = " ".join("".join(t.itertext()) for t in legend.iter(SVG_NS + "text"))
    for words in ("no category", "clear", "ring: 2 kt or less", "VRB5", "variable, 5 kt",
                  "pennant 50"):
        check(words in text, f"the legend explains {words!r} (legend: {text[:300]!r})")
    legend_dot = [e for e in legend.iter() if e.get("class") == "dot" and
                  e.get("fill") == "#ffffff"]
    check(len(legend_dot) == 1 and legend_dot[0].tag == noca[0].tag,
          "the legend's no-category dot is the map's")


def check_refusals(d):
    for args, words in ((["--stations", "OBS/ALL.OBS"], "--stations runs nothing"),
                        (["--stations", "--map", "x.svg"], "--stations runs nothing"),
                        (["--csv", "OBS/ALL.OBS"], "--csv belongs to --stations"),
                        (["--map"], "--map")):
        rc, out, err = run(d, *args)
        check(rc == 64 and words in err, f"{args}: refused with exit 64 and {words!r} "
                                         f"(got {rc}: {err.strip()[:120]!r})")
    rc, out, err = run(d, "--stations", "--area", "NOWHERE")
    check(rc == 64 and "EAST" in err, f"an unknown area is refused and the areas named "
                                      f"(got {rc}: {err.strip()[:200]!r})")
    # The run itself is done when the map cannot be written; the exit says so.
    rc, out, err = run(d, "--area", "EAST", "--map", "NO/SUCH/DIR/east.svg", "OBS/ALL.OBS")
    check(rc == 3 and "cannot write NO/SUCH/DIR/east.svg" in err,
          f"an unwritable map: DOS error 3 and a message (got {rc}: {err.strip()!r})")
    check(sorted(listed_codes(d)) == ["BEHD", "CLRS", "LEFT", "NOCA", "NORP", "ONRT", "RGHT"],
          "... after a complete run")


def check_map_of_a_code_page_437_name(d):
    # Byte 0x84 is "\u00e4" in code page 437, the program's character set; raw in the
    # picture it would not be UTF-8, and no XML parser would read the map.
    name = b"OBS/\x84.OBS"
    shutil.copy(os.path.join(d, "OBS", "ALL.OBS"), os.path.join(d.encode(), name))
    p = subprocess.run([NUBIS_RUN.encode(), b"--area", b"EAST", b"--map", b"cp437.svg", name],
                       cwd=d, capture_output=True, timeout=60)
    check(p.returncode == 0, f"a run of {name!r} with --map exits 0 (got {p.returncode})")
    try:
        title = "".join(ET.parse(os.path.join(d, "cp437.svg")).getroot().itertext())
        check("OBS/\u00e4.OBS" in title, "the file name in code page 437 is shown in UTF-8")
    except (ET.ParseError, OSError) as e:
        check(False, f"the map of {name!r} is well-formed XML ({e})")


REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

# Real routes across the 180th meridian over the real station list, with stations that
# must be kept (NFNA lies 39 NM off the route from Nadi to Apia) and a bound that no
# kept station may pass: its great-circle distance from the route's nearest point, well
# above the area's widest half (134 NM in its middle for Nadi-Apia) and far below the
# thousands of miles of a long way round the world.
PACIFIC = [
    ("NADIAPIA", ("S17.76", "E177.44"), ("S13.83", "W171.77"), 100,
     {"NFFN", "NFNA", "NSFA"}, 200, {"NSFA", "NFNL"}, [("NFFN", "NSFA"), ("NFNL", "NLWW")]),
    ("SHEMADAK", ("N52.71", "E174.11"), ("N51.88", "W176.64"), 100, {"PASY", "PADK"}, 150,
     {"PASY", "PADK"}, [("PASY", "PADK")]),
]


def great_circle_nm(lat1, lon1, lat2, lon2):
    p1, p2 = math.radians(lat1), math.radians(lat2)
    dlon = math.radians(lon2 - lon1)
    c = math.sin(p1) * math.sin(p2) + math.cos(p1) * math.cos(p2) * math.cos(dlon)
    return math.degrees(math.acos(max(-1.0, min(1.0, c)))) * 60


def degrees_of(text):
    return (-1 if text[0] in "SW" else 1) * float(text[1:])


def svg_positions(root):
    """The centre of each station's dot, written (its symbol's dot) or grey, by code."""
    dots = {}
    for g in root.iter(SVG_NS + "g"):
        if g.get("class") == "station":
            e = next(x for x in g.iter() if x.get("class") == "dot")
            if e.tag == SVG_NS + "rect":
                dots[g.get("data-code")] = (float(e.get("x")) + float(e.get("width")) / 2,
                                            float(e.get("y")) + float(e.get("height")) / 2)
            else:
                dots[g.get("data-code")] = (float(e.get("cx")), float(e.get("cy")))
        elif g.get("class") == "station-unreported":
            e = g.find(SVG_NS + "circle")
            dots[g.get("data-code")] = (float(e.get("cx")), float(e.get("cy")))
    return dots


def pixels_per_mile(root):
    """From the scale bar as drawn: its path's length and the miles written under it."""
    scale = root.find(f".//{SVG_NS}g[@id='scale']")
    m = re.match(r"M([\d.]+) [\d.]+V[\d.]+H([\d.]+)", scale.find(SVG_NS + "path").get("d"))
    miles = "".join(scale.find(SVG_NS + "text").itertext())
    return (float(m.group(2)) - float(m.group(1))) / float(miles.split()[0])


def check_known_distances(name, root, positions, pairs):
    """Stations' distances on the map, by its own scale bar, against their great-circle
    distances: within 2 % for pairs along the route or near the middle latitude."""
    dots, per_mile = svg_positions(root), pixels_per_mile(root)
    for a, b in pairs:
        if a not in dots or b not in dots:
            check(False, f"{name}: {a} and {b} are on the map")
            continue
        want = great_circle_nm(*positions[a], *positions[b])
        got = math.dist(dots[a], dots[b]) / per_mile
        check(abs(got - want) <= 0.02 * want,
              f"{name}: {a}-{b} is {got:.0f} NM on the map, {want:.0f} NM on the earth")


def inside_polygon(point, polygon):
    x, y = point
    inside = False
    for (x0, y0), (x1, y1) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def outline_points(root):
    path = root.find(f".//{SVG_NS}path[@id='area-outline']")
    if path is None:
        return []
    numbers = [float(v) for v in re.findall(r"-?[\d.]+", path.get("d"))]
    return list(zip(numbers[0::2], numbers[1::2]))


def frame_of(root):
    left, top, width, height = (float(v) for v in root.get("data-map").split())
    return left, top, left + width, top + height


def measure_texts(svg_path):
    """The boxes of the map's texts as headless Chromium lays them out: (class, code,
    text, x, y, width, height) each; or the reason as text when it cannot run."""
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if browser is None:
        return "Chromium is not installed (Debian package chromium)"
    with open(svg_path, encoding="utf-8") as f:
        svg = f.read()
    page = svg_path + ".html"
    with open(page, "w", encoding="utf-8") as f:
        f.write("<!DOCTYPE html><html><body style='margin:0'>" + svg[svg.index("<svg"):] +
                "<pre id='out'></pre><script>var r = []; document.querySelectorAll('text')"
                ".forEach(function (t) { var b = t.getBBox(); r.push([t.getAttribute('class') "
                "|| t.parentNode.getAttribute('id') || '', t.getAttribute('data-code') || '', "
                "t.textContent, b.x, b.y, b.width, b.height]); });"
                "document.getElementById('out').textContent = JSON.stringify(r);</script>"
                "</body></html>")
    profile = tempfile.mkdtemp(prefix="nubis-chromium-")
    try:
        p = subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu",
                            "--user-data-dir=" + profile, "--dump-dom", "file://" + page],
                           capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        return "Chromium did not finish within 120 s"
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    m = re.search(r"<pre id=\"out\">(.*?)</pre>", p.stdout.decode("utf-8", "replace"), re.S)
    if p.returncode != 0 or not m:
        return "Chromium could not lay out the map here: " + p.stderr.decode("latin-1")[-300:]
    return json.loads(html.unescape(m.group(1)))


def check_labels(name, root, svg_path, shown):
    """The codes `shown` (the route's ends and others that must stay readable) have their
    label; as Chromium lays them out, every station's label lies inside the map and
    covers no other label and no label of the graticule."""
    labels = {t.get("data-code"): t for t in root.iter(SVG_NS + "text")
              if t.get("class") == "label"}
    for code in shown:
        check(code in labels and "".join(labels[code].itertext()) == code,
              f"{name}: {code} has its label")
    boxes = measure_texts(svg_path)
    if isinstance(boxes, str):
        print(f"SKIP: {name}: the labels as laid out:", boxes)
        return
    left, top, right, bottom = frame_of(root)
    stations = [b for b in boxes if b[0] == "label"]
    check(len(stations) == len(labels), f"{name}: every label laid out ({len(stations)})")
    outside = [b[1] for b in stations if b[3] < left or b[4] < top or b[3] + b[5] > right or
               b[4] + b[6] > bottom]
    check(not outside, f"{name}: every label inside the map (outside: {outside})")
    graticule = [b for b in boxes if b[0] == "graticule-labels"]
    # Half a pixel of the glyphs' own boxes may touch.
    def overlap(a, b):
        return (min(a[3] + a[5], b[3] + b[5]) - max(a[3], b[3]) > 0.5 and
                min(a[4] + a[6], b[4] + b[6]) - max(a[4], b[4]) > 0.5)
    clashes = [(a[2], b[2]) for i, a in enumerate(stations) for b in stations[i + 1:] + graticule
               if overlap(a, b)]
    check(not clashes, f"{name}: no label covers another (got {clashes[:8]})")


# The demo's areas: codes that must be labelled (the route's ends, and EDDS beside the
# Zurich map's edge) and pairs of stations whose distance the map must keep.
DEMO_MAPS = [
    ("ZURICH", "EUROPE.OBS", {"EGLL", "LSZH", "EDDS"},
     [("EGLL", "LSZH"), ("EHAM", "LSGG"), ("ELLX", "LFPG")]),
    ("ATLANTIC", "ATLANTIC.OBS", {"KJFK", "EGLL"}, [("KJFK", "CYQX")]),
    ("ANDES", "ANDES.OBS", {"SCEL", "SKBO"}, [("SCEL", "SKBO"), ("SEGU", "SKCL")]),
]


def station_positions(icao_dat):
    positions = {}
    with open(icao_dat, encoding="latin-1") as f:
        for line in f:
            w = line.split()
            if len(w) >= 4:
                positions.setdefault(w[1], (int(w[2]) / 100, int(w[3]) / 100))
    return positions


def check_demo_maps():
    d = tempfile.mkdtemp(prefix="nubis-demo-map-")
    try:
        work = os.path.join(d, "demo")
        shutil.copytree(os.path.join(REPO, "demo"), work)
        positions = station_positions(os.path.join(work, "ICAO.DAT"))
        for name, obs, shown, pairs in DEMO_MAPS:
            svg_path = os.path.join(work, name + ".svg")
            rc, out, err = run(work, "--area", name, "--map", svg_path, "OBS/" + obs)
            check(rc == 0, f"{name}: the demo's run with --map exits 0 (got {rc}: {err.strip()})")
            root = ET.parse(svg_path).getroot()
            check_known_distances(name, root, positions, pairs)
            check_labels(name, root, svg_path, shown)
    finally:
        shutil.rmtree(d, ignore_errors=True)


def check_routes_across_the_date_line():
    d = tempfile.mkdtemp(prefix="nubis-pacific-")
    try:
        for sub in ("OBS", "ADV", "FLTSHOP"):
            os.mkdir(os.path.join(d, sub))
        shutil.copy(os.path.join(REPO, "data", "ICAO.DAT"), d)
        with open(os.path.join(d, "NUBIS06.INI"), "w", newline="\r\n") as f:
            f.write("OBS\nADV\nFLTSHOP\n")
            for name, start, end, width, _, _, _, _ in PACIFIC:
                f.write(area_line(name, 0, 0, start, end, width) + "\n")
        positions = station_positions(os.path.join(d, "ICAO.DAT"))
        with open(os.path.join(REPO, "tests", "data", "real-metars.txt"), encoding="latin-1") as f:
            reports = [line.strip() for line in f if line.strip()]
        # The real reports hold none of the Aleutians: two made up for the route there.
        reports += ["PASY 171150Z 27012KT 9999 SCT015 OVC030 05/03 A2990",
                    "PADK 171156Z 25008KT 10SM BKN025 06/04 A2988"]
        with open(os.path.join(d, "OBS", "REAL.OBS"), "w", newline="\r\n") as f:
            f.write("##171200\n" + "\n".join(r + "=" for r in reports) + "\n")
        for name, start, end, width, must, bound, must_run, pairs in PACIFIC:
            rc, out, err = run(d, "--stations", "--area", name, "--csv")
            check(rc == 0, f"{name}: --stations exits 0 (got {rc}: {err.strip()})")
            codes = [line.split(",")[0] for line in out.splitlines()[1:]]
            check(must <= set(codes), f"{name}: keeps {sorted(must)} (got {codes[:20]})")
            a = (degrees_of(start[0]), degrees_of(start[1]))
            b = (degrees_of(end[0]), degrees_of(end[1]))
            # The route as a great circle, sampled every few miles.
            steps = 200
            dlon = (b[1] - a[1] + 540) % 360 - 180
            route = [(a[0] + (b[0] - a[0]) * k / steps, a[1] + dlon * k / steps)
                     for k in range(steps + 1)]
            far = [(c, round(min(great_circle_nm(*positions[c], *q) for q in route)))
                   for c in codes if min(great_circle_nm(*positions[c], *q)
                                         for q in route) > bound]
            check(not far, f"{name}: no station more than {bound} NM from the route "
                           f"(got {far[:10]}, {len(far)} in all)")
            # The run over the real reports keeps stations of the list alone, and those
            # near the route that have a report.
            # A run that keeps no station writes nothing (65) and leaves the last listing.
            before = listed_codes(d) if os.path.exists(os.path.join(d, "NUBIS.RPT")) else []
            svg_path = os.path.join(d, name + ".svg")
            rc, out, err = run(d, "--area", name, "--map", svg_path, "OBS/REAL.OBS")
            check(rc == 0 or (rc == 65 and "nothing was written" in err
                              and listed_codes(d) == before),
                  f"{name}: the run exits 0, or 65 having written nothing (got {rc}: {err.strip()})")
            kept = set(listed_codes(d)) if rc == 0 else set()
            if rc == 0:
                # The map runs on across the meridian: the route's length and the
                # stations' distances are the earth's, and every station lies inside the
                # drawn outline.
                root = ET.parse(svg_path).getroot()
                check_known_distances(name, root, positions, pairs)
                dots = svg_positions(root)
                outline = outline_points(root)
                check(outline and set(dots) == set(codes) and
                      all(inside_polygon(xy, outline) for xy in dots.values()),
                      f"{name}: each station of the list on the map, inside the outline")
                check_labels(name, root, svg_path, must & {"NFFN", "NSFA", "PASY", "PADK"})
            check(must_run <= kept <= set(codes),
                  f"{name}: the run keeps {sorted(must_run)} and no station off the list "
                  f"(kept {sorted(kept)[:20]}, {len(kept)} in all)")
    finally:
        shutil.rmtree(d, ignore_errors=True)


def main():
    check_routes_across_the_date_line()
    check_demo_maps()
    d = make_fixture()
    try:
        check_refusals(d)
        check_station_lists(d)
        check_map(d)
        check_map_of_a_code_page_437_name(d)
        check_bulletin_times(d)
    finally:
        shutil.rmtree(d, ignore_errors=True)
    return CHECKS.summary()


if __name__ == "__main__":
    sys.exit(main())
