"""What the station lists are made of: names, ICAO.DAT lines, distances, WMO matching.

Shared by the builder and the source check; nothing here reads a source itself.
"""

import math
import re
import unicodedata
from decimal import ROUND_HALF_EVEN, Decimal

EARTH_RADIUS_KM = 6371.0
FEET_PER_METRE = Decimal("3.28084")

# A WMO station this close to an ICAO station is taken to be the same place; a shared
# name word counts as this many kilometres nearer, which decides between neighbours.
MATCH_RADIUS_KM = 5.0
NAME_WORD_BONUS_KM = 2.0

# Stand-in numbers for stations without a WMO index: block 00 holds no land station.
FIRST_STAND_IN = 1
LAST_STAND_IN = 999


def distance_km(lat1, lon1, lat2, lon2):
    p1, p2 = math.radians(lat1), math.radians(lat2)
    dp = p2 - p1
    dl = math.radians(lon2 - lon1)
    h = math.sin(dp / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(dl / 2) ** 2
    return 2 * EARTH_RADIUS_KM * math.asin(min(1.0, math.sqrt(h)))


class Grid:
    """Points bucketed by whole degrees, for "what lies within so many kilometres"."""

    def __init__(self):
        self.cells = {}

    def add(self, lat, lon, item):
        self.cells.setdefault((math.floor(lat), math.floor(lon)), []).append((lat, lon, item))

    def near(self, lat, lon, radius_km):
        dlat = int(radius_km / 111.0) + 1
        coslat = math.cos(math.radians(min(89.0, abs(lat) + dlat)))
        dlon = 181 if coslat < 0.05 else int(radius_km / (111.0 * coslat)) + 1
        row0 = math.floor(lat)
        col0 = math.floor(lon)
        seen_cols = set()
        for dc in range(-dlon, dlon + 1):
            col = (col0 + dc + 180) % 360 - 180  # wraps at the date line
            if col in seen_cols:
                continue
            seen_cols.add(col)
            for dr in range(-dlat, dlat + 1):
                for plat, plon, item in self.cells.get((row0 + dr, col), ()):
                    d = distance_km(lat, lon, plat, plon)
                    if d <= radius_km:
                        yield d, item


# --- Names -------------------------------------------------------------------------

# Letters that Unicode does not decompose into an ASCII letter and a mark.
_LETTERS = {"Æ": "AE", "æ": "AE", "Ø": "O", "ø": "O", "Þ": "TH", "þ": "TH", "Ð": "D",
            "ð": "D", "Ł": "L", "ł": "L", "ı": "I", "ß": "SS", "Œ": "OE", "œ": "OE",
            "–": "-", "—": "-", "’": "'", "‘": "'", "°": " "}

# Words that only say "this is an airport" and cost name columns.
_DROPPED = {"AIRPORT", "AIRPORTS", "AIRFIELD", "AIRSTRIP", "AERODROME", "AEROPORT",
            "AEROPORTO", "AEROPUERTO", "AEROPORTUL", "FLUGHAFEN", "FLUGPLATZ", "FLYPLASS",
            "LUFTHAVN", "FLYGPLATS", "FLUGVOLLUR", "HAVALIMANI", "INTERNATIONAL",
            "INTERNACIONAL", "INTERNATIONALE", "INTERNAZIONALE", "INTL", "INT'L"}
_SHORTENED = [("AIR FORCE BASE", "AFB"), ("AIR FORCE STATION", "AFS"),
              ("NAVAL AIR STATION", "NAS"), ("NAVAL AIR FACILITY", "NAF"),
              ("MARINE CORPS AIR STATION", "MCAS"), ("ARMY AIRFIELD", "AAF"),
              ("AIR BASE", "AB"), ("MUNICIPAL", "MUNI"), ("REGIONAL", "RGNL"),
              ("COUNTY", "CO"), ("SAINT", "ST"), ("SAINTE", "STE"), ("MOUNT", "MT"),
              ("FORT", "FT")]
NAME_LENGTH = 15


def ascii_upper(text):
    out = []
    for ch in text:
        if ch in _LETTERS:
            out.append(_LETTERS[ch])
            continue
        out.append(unicodedata.normalize("NFKD", ch).encode("ascii", "ignore").decode())
    return "".join(out).upper()


def station_name(text):
    """A source's station name as ICAO.DAT holds it: ASCII, upper case, at most 15 columns.

    Airport words go, long military and civic words are shortened, " / " closes up to
    "/" (the old teletype style: LONDON/HEATHROW), and the cut at 15 never leaves a
    separator or a blank at the end.
    """
    t = ascii_upper(text)
    t = re.sub(r"\([^)]*\)", " ", t) if re.sub(r"\([^)]*\)", "", t).strip() else t
    t = re.sub(r"[^A-Z0-9 /.'-]", " ", t)
    t = re.sub(r"\s+", " ", t).strip()
    for long, short in _SHORTENED:
        t = re.sub(rf"\b{long}\b", short, t)
    kept = []
    for word in t.split(" "):
        parts = [p for p in word.split("-") if p not in _DROPPED]
        if parts:
            kept.append("-".join(parts))
    t = " ".join(kept) if kept else t
    t = re.sub(r"\s*/\s*", "/", t)
    t = re.sub(r"\s*-\s*", "-", t) if " - " in t else t
    t = t.strip(" /-.")
    t = t[:NAME_LENGTH].rstrip(" /-.'")
    return t


_STOP_WORDS = {"AIRPORT", "AIRFIELD", "AERODROME", "INTERNATIONAL", "INTL", "INT", "AIR",
               "BASE", "AFB", "FIELD", "STATION", "CITY", "THE", "AND", "REGIONAL", "RGNL",
               "MUNICIPAL", "MUNI", "COUNTY", "AEROPUERTO", "AEROPORT", "AEROPORTO", "AERO",
               "CIV", "MIL", "AUTO", "AUT", "NORTH", "SOUTH", "EAST", "WEST", "NEW", "SAN",
               "SANTA", "PORT", "LAKE", "ISLAND", "ISLANDS", "RIVER", "MOUNT", "FORT"}


def name_words(text):
    """The distinctive words of a name, for telling two nearby stations apart."""
    return {w for w in re.findall(r"[A-Z]{3,}", ascii_upper(text)) if w not in _STOP_WORDS}


# --- ICAO.DAT lines ----------------------------------------------------------------

def hundredths(value):
    """Degrees as signed whole hundredths, rounded half to even."""
    return int(Decimal(str(value)).quantize(Decimal("0.01"), rounding=ROUND_HALF_EVEN) * 100)


def degree_columns(h, width):
    """Whole degrees right-aligned in width columns and two hundredths digits.

    The sign stands in the degree columns, so -0.45 is " -0" and "45": a bare "0" would
    put the station north of the equator or east of Greenwich.
    """
    whole = ("-" if h < 0 else "") + str(abs(h) // 100)
    return whole.rjust(width) + f"{abs(h) % 100:02d}"


def metres_from_feet(feet):
    return int((Decimal(feet) / FEET_PER_METRE).quantize(Decimal("1"), rounding=ROUND_HALF_EVEN))


def icao_dat_line(wmo, code, lat100, lon100, elevation, name):
    """One line of ICAO.DAT in its fixed columns, without the line end:
    1-5 WMO, 7-10 ICAO, 12-16 latitude, 18-23 longitude, 25-28 elevation, 33-47 name."""
    if not (0 < wmo <= 99999 and re.fullmatch(r"[A-Z]{4}", code)):
        raise ValueError(f"bad station key {wmo} {code}")
    if not (-9000 <= lat100 <= 9000 and -18000 <= lon100 <= 18000 and -999 <= elevation <= 9999):
        raise ValueError(f"{code}: position or elevation out of range")
    if not re.fullmatch(r"[A-Z0-9][A-Z0-9 /.'-]{0,14}", name):
        raise ValueError(f"{code}: name {name!r} is not a plain upper-case name")
    line = (f"{wmo:05d} {code} {degree_columns(lat100, 3)} {degree_columns(lon100, 4)} "
            f"{elevation:4d}    {name:<15}")
    assert len(line) == 47
    return line


# --- WMO numbers -------------------------------------------------------------------

def match_wmo(stations, wmo_stations):
    """Gives stations the WMO index of the synoptic station at the same place.

    No source pairs the two codes, so the pairing goes by position: every WMO station
    within MATCH_RADIUS_KM is a candidate, a shared name word makes it count nearer, and
    the pairs are taken cheapest first, each station and each number at most once.
    Returns {icao code: (wmo station, distance in km, shared words)}.
    """
    grid = Grid()
    for w in wmo_stations:
        grid.add(w["lat"], w["lon"], w)
    pairs = []
    for s in stations:
        words = name_words(s["match_name"])
        for d, w in grid.near(s["lat"], s["lon"], MATCH_RADIUS_KM):
            shared = len(words & name_words(w["name"]))
            cost = d - (NAME_WORD_BONUS_KM if shared else 0.0)
            pairs.append((cost, d, s["code"], w["wmo"], shared, w))
    pairs.sort(key=lambda p: (p[0], p[1], p[2], p[3]))
    taken_codes, taken_numbers, out = set(), set(), {}
    for _cost, d, code, number, shared, w in pairs:
        if code in taken_codes or number in taken_numbers:
            continue
        taken_codes.add(code)
        taken_numbers.add(number)
        out[code] = (w, d, shared)
    return out
