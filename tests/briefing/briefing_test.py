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

import math
import os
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
      ("RGHT", "60.0", "30.0", "R")]),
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
    # A negative width leaves nothing inside, not even the route itself.
    ("NEGATIVE", 0, 0, ("N10.00", "E020.00"), ("N10.00", "E022.00"), -10, []),
]

CATEGORY_COLOURS = {"VFR": (0x00, 0xA0, 0x00), "MVFR": (0x00, 0x50, 0xFF),
                    "IFR": (0xE0, 0x00, 0x00), "LIFR": (0xE0, 0x00, 0xE0)}
MAP_CATEGORIES = {"BEHD": "VFR", "ONRT": "MVFR", "LEFT": "IFR", "RGHT": "LIFR"}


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
    reports = ["%s 221150Z %s=" % (code, groups) for code, _, _, _, groups in STATIONS if groups]
    with open(os.path.join(d, "OBS", "ALL.OBS"), "w", newline="\r\n") as f:
        f.write("##221150\n" + "\n".join(reports) + "\n")
    # A name with a markup character, which the map's title must escape.
    with open(os.path.join(d, "OBS", "M&P.OBS"), "w", newline="\r\n") as f:
        f.write("##221150\n" + "\n".join(r for r in reports if not r.startswith("NORP")) + "\n")
    return d


def run(cwd, *args):
    p = subprocess.run([NUBIS_RUN, *args], cwd=cwd, capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


def listed_codes(d):
    """The stations of the last run's listing, NUBIS.RPT: each line "CODE/NAME ..."."""
    with open(os.path.join(d, "NUBIS.RPT"), "rb") as f:
        text = f.read().decode("latin-1")
    return [line[:4] for line in text.split("\r\n") if len(line) > 5 and line[4] == "/"]


def check_station_lists(d):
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
    dots = {}
    for g in stations:
        code = g.get("data-code")
        texts = ["".join(t.itertext()) for t in g.iter(SVG_NS + "text")]
        check(code in texts, f"{code}: its symbol shows its code")
        circles = [c for c in g.iter(SVG_NS + "circle") if c.get("class") == "dot"]
        check(len(circles) == 1, f"{code}: one dot")
        if circles:
            fill = circles[0].get("fill", "")
            colour = tuple(int(fill[i:i + 2], 16) for i in (1, 3, 5))
            check(colour == CATEGORY_COLOURS[MAP_CATEGORIES[code]],
                  f"{code}: dot in the colour of {MAP_CATEGORIES[code]} (got {fill})")
            dots[code] = colour
    grey = [g.get("data-code") for g in root.iter(SVG_NS + "g")
            if g.get("class") == "station-unreported"]
    check(grey == ["NORP"], f"the station of the area without a report is grey (got {grey})")

    # Where things must be: positions projected as the picture says it projects them.
    west, north, scale = (float(root.get(k)) for k in ("data-west", "data-north", "data-scale"))
    left, top = (float(v) for v in root.get("data-map").split()[:2])

    def xy(lat, lon):
        return left + (lon - west) * scale, top + (north - lat) * scale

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
    check(sorted(listed_codes(d)) == ["BEHD", "LEFT", "NORP", "ONRT", "RGHT"],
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
     {"NFFN", "NFNA", "NSFA"}, 200, {"NSFA", "NFNL"}),
    ("SHEMADAK", ("N52.71", "E174.11"), ("N51.88", "W176.64"), 100, {"PASY", "PADK"}, 150,
     set()),
]


def great_circle_nm(lat1, lon1, lat2, lon2):
    p1, p2 = math.radians(lat1), math.radians(lat2)
    dlon = math.radians(lon2 - lon1)
    c = math.sin(p1) * math.sin(p2) + math.cos(p1) * math.cos(p2) * math.cos(dlon)
    return math.degrees(math.acos(max(-1.0, min(1.0, c)))) * 60


def degrees_of(text):
    return (-1 if text[0] in "SW" else 1) * float(text[1:])


def check_routes_across_the_date_line():
    d = tempfile.mkdtemp(prefix="nubis-pacific-")
    try:
        for sub in ("OBS", "ADV", "FLTSHOP"):
            os.mkdir(os.path.join(d, sub))
        shutil.copy(os.path.join(REPO, "data", "ICAO.DAT"), d)
        with open(os.path.join(d, "NUBIS06.INI"), "w", newline="\r\n") as f:
            f.write("OBS\nADV\nFLTSHOP\n")
            for name, start, end, width, _, _, _ in PACIFIC:
                f.write(area_line(name, 0, 0, start, end, width) + "\n")
        positions = {}
        with open(os.path.join(d, "ICAO.DAT"), encoding="latin-1") as f:
            for line in f:
                w = line.split()
                if len(w) >= 4:
                    positions.setdefault(w[1], (int(w[2]) / 100, int(w[3]) / 100))
        with open(os.path.join(REPO, "tests", "data", "real-metars.txt"), encoding="latin-1") as f:
            reports = [line.strip() for line in f if line.strip()]
        with open(os.path.join(d, "OBS", "REAL.OBS"), "w", newline="\r\n") as f:
            f.write("##171200\n" + "\n".join(r + "=" for r in reports) + "\n")
        for name, start, end, width, must, bound, must_run in PACIFIC:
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
            rc, out, err = run(d, "--area", name, "OBS/REAL.OBS")
            check(rc == 0 or (rc == 65 and "nothing was written" in err
                              and listed_codes(d) == before),
                  f"{name}: the run exits 0, or 65 having written nothing (got {rc}: {err.strip()})")
            kept = set(listed_codes(d)) if rc == 0 else set()
            check(must_run <= kept <= set(codes),
                  f"{name}: the run keeps {sorted(must_run)} and no station off the list "
                  f"(kept {sorted(kept)[:20]}, {len(kept)} in all)")
    finally:
        shutil.rmtree(d, ignore_errors=True)


def main():
    check_routes_across_the_date_line()
    d = make_fixture()
    try:
        check_refusals(d)
        check_station_lists(d)
        check_map(d)
        check_map_of_a_code_page_437_name(d)
    finally:
        shutil.rmtree(d, ignore_errors=True)
    return CHECKS.summary()


if __name__ == "__main__":
    sys.exit(main())
