#!/usr/bin/env python3
"""Start directories for the whole-run benchmarks, built from real reports.

Usage: make_bench_data.py CORPUS STATIONS_DIR DEFAULT_ICAO OUT_DIR SIZE...

For each SIZE (a number of reports) OUT_DIR/SIZE/ gets:
- OBS/BENCH.OBS: SIZE reports drawn from the corpus, each pass over the corpus in a new
  shuffled order, in bulletins of 20 to 50 reports behind a "##DDHHMM" line. Reports are
  broken over lines the way a teletype broke them (at most 69 characters a line, at a
  blank), and one in eight of the rest over two lines anyway, so that the run joins
  lines as it does on real files. Lines end with CR LF, as DOS files do.
- ICAO.DAT: 2000 stations, every corpus station that the continent lists know, filled up
  from the default list (whose order they keep).
- NUBIS06.INI: one weather area over the North Atlantic, Europe and North America that
  keeps a few hundred of those stations.

The draws are seeded, so a size always gives the same file; a directory whose files are
already there is left as it is, so that `make bench` builds the large files only once.
"""

import glob
import os
import random
import sys

TABLE_SIZE = 2000
LINE_WIDTH = 69
SEED = 1997

# From New York Kennedy to Frankfurt, 2400 NM wide: some 320 of the stations.
SETTINGS = (
    "OBS\r\n"
    "ADV\r\n"
    "FLTSHOP\r\n"
    "CFG BENCH     0 0 0   N40.64 W073.78  N50.03 E008.57  2400 KJFK EDDF\r\n"
)


def read_lines(path):
    with open(path, "rb") as f:
        return [line.rstrip(b"\r") for line in f.read().split(b"\n") if line.strip()]


def station_table(stations_dir, default_icao, corpus_codes):
    known = {}
    for path in sorted(glob.glob(os.path.join(stations_dir, "*.DAT"))):
        for line in read_lines(path):
            known.setdefault(line[6:10], line)
    table = [known[c] for c in sorted(corpus_codes) if c in known]
    have = {line[6:10] for line in table}
    for line in read_lines(default_icao):
        if len(table) == TABLE_SIZE:
            break
        if line[6:10] not in have:
            table.append(line)
            have.add(line[6:10])
    return table[:TABLE_SIZE]


def report_lines(report, rng):
    """One report with its "=", broken over lines of at most LINE_WIDTH characters."""
    words = (report + b"=").split(b" ")
    if len(report) <= LINE_WIDTH and len(words) > 3 and rng.random() < 0.125:
        cut = rng.randrange(2, len(words))
        return [b" ".join(words[:cut]), b"      " + b" ".join(words[cut:])]
    lines = []
    current = b""
    for word in words:
        if current and len(current) + 1 + len(word) > LINE_WIDTH:
            lines.append(current)
            current = b"      " + word
        else:
            current = current + b" " + word if current else word
    lines.append(current)
    return lines


def write_observations(path, corpus, count, rng):
    order = []
    out = []
    left_in_bulletin = 0
    for _ in range(count):
        if not order:
            order = corpus[:]
            rng.shuffle(order)
        report = order.pop()
        if left_in_bulletin == 0:
            left_in_bulletin = rng.randint(20, 50)
            out.append(b"##%02d%02d%02d" % (rng.randint(1, 28), rng.randint(0, 23),
                                             rng.choice((0, 20, 30, 50))))
        left_in_bulletin -= 1
        out.extend(report_lines(report, rng))
    with open(path + ".part", "wb") as f:
        f.write(b"\r\n".join(out) + b"\r\n")
    os.replace(path + ".part", path)


def station_code(report):
    words = report.split()
    return next((w for w in words if len(w) == 4), words[-1] if words else b"")


def main():
    corpus_path, stations_dir, default_icao, out_dir = sys.argv[1:5]
    sizes = [int(s) for s in sys.argv[5:]]
    corpus = read_lines(corpus_path)
    table = station_table(stations_dir, default_icao, {station_code(r) for r in corpus})
    for size in sizes:
        start = os.path.join(out_dir, str(size))
        for sub in ("OBS", "ADV", "FLTSHOP"):
            os.makedirs(os.path.join(start, sub), exist_ok=True)
        with open(os.path.join(start, "ICAO.DAT"), "wb") as f:
            f.write(b"".join(line + b"\r\n" for line in table))
        with open(os.path.join(start, "NUBIS06.INI"), "wb") as f:
            f.write(SETTINGS.encode("ascii"))
        obs = os.path.join(start, "OBS", "BENCH.OBS")
        if not os.path.exists(obs):
            write_observations(obs, corpus, size, random.Random(SEED + size))
        print("bench data: %s (%d reports)" % (start, size))


if __name__ == "__main__":
    main()
