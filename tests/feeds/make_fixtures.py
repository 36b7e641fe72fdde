#!/usr/bin/env python3
"""Fixtures for nubis-obs in every format that today's sources give, made from real reports.

Usage: make_fixtures.py CORPUS ICAO_DAT OUTDIR

Takes the corpus reports of the stations that ICAO.DAT places in the ZURICH area of the
demo (London Heathrow to Zurich, 200 NM) and a few of other stations, gives them new
observation times 75 minutes apart that run back from 2026-12-01 01:50 over two
midnights, one of them the end of November (the report's own time group is rewritten
to match; all else stays as observed), and writes them as:

  noaa-cycle.TXT    NOAA cycle file: date line and report, blank lines between, CR LF
  noaa-station.TXT  NOAA station file of one station, LF
  plain.txt         one report a line, some with METAR/SPECI, no "=", LF, with a BOM,
                    empty lines, garbage lines, a report indented onto a second line and
                    a report without its time group
  plain-ended.txt   one report a line ended by "=", CR LF, one report over two lines
                    without indentation, garbage lines
  metars.cache.csv  the data service's cache CSV: comment lines, a header, quoted fields
                    (commas, doubled quotes and a line break inside quotes), BOM, CR LF
  metars.xml        the data service's XML, raw_text and observation_time elements
  metars.json       the data service's JSON, rawOb and obsTime (seconds since 1970)
  reference.OBS     an observation file laid out the old way (bulletin headers with
                    minutes, a METAR line, reports broken at 60 characters, "="), with
                    the newest report of each station only, newest first
  expected.json     what the tests expect: the newest report and time of each station,
                    the undated report, the stations of the area
"""

import calendar
import datetime
import json
import math
import os
import sys
from xml.sax.saxutils import escape

CORPUS, ICAO_DAT, OUT = sys.argv[1], sys.argv[2], sys.argv[3]
NEWEST = datetime.datetime(2026, 12, 1, 1, 50)
STEP = datetime.timedelta(minutes=75)
OTHERS = 8  # reports of stations outside the area
AREA = ((51.47, -0.46), (47.46, 8.55), 200)  # the demo's ZURICH area


def stations():
    positions = {}
    with open(ICAO_DAT, "rb") as f:
        for line in f.read().decode("latin-1").splitlines():
            try:
                lat = float(line[11:14] + "." + line[14:16])
                lon = float(line[17:21] + "." + line[21:23])
            except ValueError:
                continue
            positions.setdefault(line[6:10], (lat, lon))
    return positions


def inside(p):
    a, b, width = AREA
    w = width * 30 / 3600
    d = math.dist(a, b)
    return math.dist(a, p) + math.dist(b, p) <= w + math.hypot(d, w) + 1e-9


def parts(line):
    """(prefix word or '', station, time group index in words, words) of a corpus line."""
    words = line.split()
    prefix = words[0] if words[0] in ("METAR", "SPECI") else ""
    k = 1 if prefix else 0
    return prefix, words[k], words[k:]


def retime(words, t):
    """The report words with the time group rewritten to t."""
    group = t.strftime("%d%H%MZ")
    if len(words) > 1 and len(words[1]) == 7 and words[1].endswith("Z") and words[1][:6].isdigit():
        return [words[0], group] + words[2:]
    return [words[0], group] + words[1:]


def main():
    os.makedirs(OUT, exist_ok=True)
    pos = stations()
    chosen, others = [], []
    with open(CORPUS, encoding="ascii") as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            prefix, station, words = parts(line)
            if station in pos and inside(pos[station]):
                chosen.append((prefix, words))
            elif len(others) < OTHERS and station in pos and words[-1] != "NIL":
                others.append((prefix, words))
    items = chosen + others
    # Times from the newest back; the reports of one station keep the corpus order, so
    # its first report is its newest.
    reports = []
    for i, (prefix, words) in enumerate(items):
        t = NEWEST - i * STEP
        reports.append({"prefix": prefix, "station": words[0], "time": t,
                        "text": " ".join(retime(words, t))})

    newest = {}
    for r in reports:
        if r["station"] not in newest or r["time"] > newest[r["station"]]["time"]:
            newest[r["station"]] = r
    counts = {}
    for r in reports:
        counts[r["station"]] = counts.get(r["station"], 0) + 1
    tripled = [s for s, n in counts.items() if n >= 3]
    assert tripled, "no station with three reports"

    # The undated report: one of a station outside the area with its time group taken out.
    undated_src = others[-1][1]
    undated = " ".join([undated_src[0]] + undated_src[2:])
    undated_station = undated_src[0]
    # It must be no other report's station, so that it is kept.
    reports = [r for r in reports if r["station"] != undated_station]
    newest.pop(undated_station, None)

    def lines_file(name, lines, crlf, bom=False):
        data = ("\r\n" if crlf else "\n").join(lines) + ("\r\n" if crlf else "\n")
        with open(os.path.join(OUT, name), "wb") as f:
            f.write((b"\xef\xbb\xbf" if bom else b"") + data.encode("ascii"))

    # NOAA: ordered by station as the cycle files are, a blank line after each block.
    cycle = []
    for r in sorted(reports, key=lambda r: (r["station"], r["time"])):
        cycle += [r["time"].strftime("%Y/%m/%d %H:%M"), r["text"], ""]
    lines_file("noaa-cycle.TXT", cycle, crlf=True)
    one = max((r for r in reports if r["station"] == tripled[0]), key=lambda r: r["time"])
    lines_file("noaa-station.TXT", [one["time"].strftime("%Y/%m/%d %H:%M"), one["text"]], crlf=False)

    # Plain lists, oldest first as people paste them.
    ordered = sorted(reports, key=lambda r: r["time"])
    plain = ["Reports from the web page, pasted:", ""]
    for i, r in enumerate(ordered):
        text = (r["prefix"] + " " + r["text"]).strip()
        if i == 3:  # a long report indented onto a second line
            words = text.split()
            plain += [" ".join(words[:4]), "    " + " ".join(words[4:])]
        else:
            plain.append(text)
        if i == 5:
            plain += ["", "<br>", "-----", "this is not a report"]
    plain.append(undated)
    lines_file("plain.txt", plain, crlf=False, bom=True)

    ended = ["Bulletin of the day", ""]
    for i, r in enumerate(ordered):
        words = r["text"].split()
        if i == 4:  # over two lines, no indentation
            ended += [" ".join(words[:3]), " ".join(words[3:]) + "="]
        else:
            ended.append(r["text"] + "=")
        if i == 7:
            ended += ["", "*** end of page 1 ***", ""]
    lines_file("plain-ended.txt", ended, crlf=True)

    # The cache CSV: comment lines, then a header; raw_text quoted on every other row,
    # and a remark column with a comma, doubled quotes and a line break in quotes.
    csv = ["No errors", "No warnings", "15 ms", "data source=metars",
           f"{len(reports)} results",
           "raw_text,station_id,observation_time,latitude,longitude,remark"]
    for i, r in enumerate(reports):
        raw = f'"{r["text"]}"' if i % 2 == 0 else r["text"]
        lat, lon = pos[r["station"]]
        remark = '"seen, ""twice""\r\nthen once"' if i == 2 else ('"a, b"' if i % 3 == 0 else "")
        csv.append(f'{raw},{r["station"]},{r["time"].strftime("%Y-%m-%dT%H:%M:%SZ")},'
                   f'{lat},{lon},{remark}')
    lines_file("metars.cache.csv", csv, crlf=True, bom=True)

    xml = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<response version="1.2"><request_index>1</request_index>',
           f'<data num_results="{len(reports)}">']
    for r in reports:
        xml.append("<METAR><raw_text>" + escape(r["text"]) + "</raw_text>"
                   f'<station_id>{r["station"]}</station_id>'
                   f'<observation_time>{r["time"].strftime("%Y-%m-%dT%H:%M:%SZ")}</observation_time>'
                   "</METAR>")
    xml += ["</data>", "</response>"]
    lines_file("metars.xml", xml, crlf=False)

    objects = [{"icaoId": r["station"],
                "obsTime": calendar.timegm(r["time"].timetuple()),
                "reportTime": r["time"].strftime("%Y-%m-%dT%H:%M:%S.000Z"),
                "rawOb": r["text"]} for r in reports]
    with open(os.path.join(OUT, "metars.json"), "w", encoding="ascii") as f:
        json.dump(objects, f, indent=1)

    # The reference observation file, laid out the old way.
    ref = []
    hour = None
    for r in sorted(newest.values(), key=lambda r: r["time"], reverse=True):
        h = r["time"].strftime("%d%H")
        if h != hour:
            ref += ["##" + r["time"].strftime("%d%H%M"), "METAR"]
            hour = h
        line = ""
        for word in (r["text"] + "=").split():
            if line and len(line) + 1 + len(word) > 60:
                ref.append(line)
                line = "    "
            line = (line + " " + word) if line.strip() else line + word
        ref.append(line)
    lines_file("reference.OBS", ref, crlf=True)

    expected = {
        "newest": {s: {"text": r["text"], "time": r["time"].strftime("%Y-%m-%dT%H:%M")}
                   for s, r in newest.items()},
        "reports": len(reports),
        "tripled": tripled[0],
        "undated": {"station": undated_station, "text": undated},
        "area": sorted(s for s in newest if inside(pos[s])),
        "now": (NEWEST + datetime.timedelta(minutes=20)).strftime("%Y-%m-%dT%H:%M"),
    }
    with open(os.path.join(OUT, "expected.json"), "w", encoding="ascii") as f:
        json.dump(expected, f, indent=1, sort_keys=True)


main()
