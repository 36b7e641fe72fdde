#!/usr/bin/python3
"""Checks committed station lists against the sources they were built from.

    /usr/bin/python3 tools/stations/check_sources.py [FILE.DAT ...]

Without arguments it checks data/ICAO.DAT and every data/stations/*.DAT. For each line it
reads the fixed columns back and asks the sources, not the builder: is the code a METAR
station, does the position agree with OurAirports (or weather-util for a station that is
no listed airport) to the hundredth, is the elevation OurAirports' feet in metres (or the
WMO station's height), does the WMO station of that number lie within a few kilometres,
and is every word of the name a word of a source's name. Exit status 1 on any mismatch.
"""

import glob
import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the work tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import sources  # noqa: E402
from stationlist import MATCH_RADIUS_KM, ascii_upper, distance_km  # noqa: E402

# Short forms the builder writes for long words of a name.
SHORT_FORMS = {"AFB", "AFS", "NAS", "NAF", "MCAS", "AAF", "AB", "MUNI", "RGNL", "CO", "ST",
               "STE", "MT", "FT"}


def read_list(path):
    with open(path, "rb") as f:
        data = f.read().decode("ascii")
    for line in data.split("\r\n")[:-1]:
        yield {"wmo": int(line[0:5]), "code": line[6:10],
               "lat": float(line[11:14] + "." + line[14:16]),
               "lon": float(line[17:21] + "." + line[21:23]),
               "elevation": int(line[24:28]), "name": line[32:47].rstrip()}


def words_of(*texts):
    out = set()
    for t in texts:
        out.update(re.findall(r"[A-Z0-9']+", ascii_upper(t)))
    return out


def name_problem(name, source_words):
    parts = [p for p in re.split(r"[ /.-]+", name) if p]
    for i, p in enumerate(parts):
        if p in source_words or p in SHORT_FORMS:
            continue
        last = i == len(parts) - 1
        if last and any(w.startswith(p) for w in source_words | SHORT_FORMS):
            continue  # cut at the fifteenth column
        return f"name word {p!r} is in no source name"
    return None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.normpath(os.path.join(here, "..", ".."))
    files = sys.argv[1:] or [os.path.join(root, "data", "ICAO.DAT")] + sorted(
        glob.glob(os.path.join(root, "data", "stations", "*.DAT")))

    weather_util = sources.read_weather_util()
    airports = sources.read_airports()
    wmo = {w["wmo"]: w for w in sources.read_metview()}

    failures = 0
    for path in files:
        counts = {"lines": 0, "real WMO": 0, "OurAirports position": 0, "metview elevation": 0}
        for s in read_list(path):
            counts["lines"] += 1
            problems = []
            code = s["code"]
            metar = weather_util.get(code)
            airport = airports.get(code)
            if metar is None:
                problems.append("not a METAR station of weather-util")
            if airport is not None:
                counts["OurAirports position"] += 1
                ref_lat, ref_lon = float(airport["lat_dec"]), float(airport["lon_dec"])
            elif metar is not None:
                ref_lat, ref_lon = metar["lat"], metar["lon"]
            else:
                ref_lat, ref_lon = None, None
            if ref_lat is not None and (abs(ref_lat - s["lat"]) > 0.005 + 1e-9
                                        or abs(ref_lon - s["lon"]) > 0.005 + 1e-9):
                problems.append(f"position {s['lat']}, {s['lon']} is not {ref_lat}, {ref_lon}")
            station = wmo.get(s["wmo"]) if s["wmo"] >= 1000 else None
            if s["wmo"] >= 1000:
                counts["real WMO"] += 1
                if station is None:
                    problems.append(f"WMO {s['wmo']:05d} is no metview station")
                elif distance_km(s["lat"], s["lon"], station["lat"], station["lon"]) > MATCH_RADIUS_KM + 1.5:
                    problems.append(f"WMO {s['wmo']:05d} ({station['name']}) lies too far away")
            if airport is not None and airport.get("elevation_ft"):
                expected = round(int(airport["elevation_ft"]) / 3.28084)
                if abs(expected - s["elevation"]) > 0:
                    problems.append(f"elevation {s['elevation']} m is not {airport['elevation_ft']} ft")
            elif station is not None:
                counts["metview elevation"] += 1
                if s["elevation"] != station["height"]:
                    problems.append(f"elevation {s['elevation']} m is not metview's {station['height']}")
            else:
                problems.append("no source gives the elevation")
            source_words = words_of(metar["description"] if metar else "",
                                    airport["name"] if airport else "")
            problem = name_problem(s["name"], source_words)
            if problem:
                problems.append(problem)
            for p in problems:
                failures += 1
                print(f"{os.path.basename(path)} {code}: {p}")
        print(f"{os.path.relpath(path, root)}: " + ", ".join(f"{v} {k}" for k, v in counts.items()))
    print("all lines agree with their sources" if failures == 0 else f"{failures} mismatches")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
