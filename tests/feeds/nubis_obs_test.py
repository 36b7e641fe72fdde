#!/usr/bin/env python3
"""nubis-obs end to end: convert on the fixtures of every format, the warning of nubis-run
for a file without "=", and fetch against a local HTTP server on 127.0.0.1.

Usage: nubis_obs_test.py NUBIS_OBS NUBIS_RUN FIXTURES DEMO_DIR CORPUS

The server answers from recorded responses: the corpus reports of the stations of the
demo's ICAO.DAT, each station at its position, given for the box or the station list
asked for, at most as many as the service gives at once (a small number here, so that
tiles must be cut); or the fixtures' NOAA cycle file. Each case can make it answer 429,
500, nothing, slowly, or cut short. Pacing and time-outs are shortened through the
environment. No request leaves the loopback address.
"""

import http.server
import json
import os
import pty
import re
import resource
import stat
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

NUBIS_OBS, NUBIS_RUN, FIXTURES, DEMO, CORPUS = (os.path.abspath(a) for a in sys.argv[1:6])
LIMIT = 20        # reports in one answer, for the server and the client
PACE_MS = 100
TIMEOUT_MS = 1500  # long enough for a loaded machine, short enough for a test
EXPECTED = json.load(open(os.path.join(FIXTURES, "expected.json")))

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402

CHECKS = Checks()
check = CHECKS.check




def positions():
    result = {}
    with open(os.path.join(DEMO, "ICAO.DAT"), "rb") as f:
        for line in f.read().decode("latin-1").splitlines():
            try:
                result.setdefault(line[6:10], (float(line[11:14] + "." + line[14:16]),
                                               float(line[17:21] + "." + line[21:23])))
            except ValueError:
                pass
    return result


POS = positions()
RECORDED = []  # (station, report line as the service's raw format gives it)
with open(CORPUS, encoding="ascii") as f:
    for line in f:
        words = line.split()
        station = words[1] if words[0] in ("METAR", "SPECI") else words[0]
        if station in POS:
            RECORDED.append((station, line.strip()))


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self):
        super().__init__(("127.0.0.1", 0), Handler)
        self.log = []        # (time, path, query, user agent)
        self.faults = []     # what the next requests get, one entry each: "429", "500", ...
        self.mode = None     # what every request gets: "full", ("fat", bytes)
        self.lock = threading.Lock()

    def handle_error(self, request, client_address):
        # A client that timed out and hung up is what some cases are about.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body=b"", headers=()):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        server = self.server
        with server.lock:
            server.log.append((time.monotonic(), url.path, query, self.headers.get("User-Agent")))
            fault = server.faults.pop(0) if server.faults else None
            mode = server.mode
        if fault == "429":
            return self.send(429, b"slow down", [("Retry-After", "1")])
        if fault and fault.startswith("429:"):
            return self.send(429, b"slow down", [("Retry-After", fault[4:])])
        if fault in ("huge", "huge-stream"):
            # More than any answer may be: said by its length, or only seen as it comes.
            size = (64 << 20) + 4096
            self.send_response(200)
            if fault == "huge":
                self.send_header("Content-Length", str(size))
            else:
                self.send_header("Connection", "close")
                self.close_connection = True
            self.end_headers()
            chunk = (RECORDED[0][1] + "\n").encode("ascii") * 1000
            sent = 0
            try:
                while sent < size:
                    self.wfile.write(chunk)
                    sent += len(chunk)
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        if mode == "full":
            # Always as many reports as the service gives at most, whatever the box.
            return self.send(200, "".join(r + "\n" for _, r in RECORDED[:LIMIT]).encode("ascii"))
        if mode and mode[0] == "fat":
            lines = "".join(r + "\n" for _, r in RECORDED[:20]).encode("ascii")
            return self.send(200, lines * (mode[1] // len(lines)))
        if fault in ("500", "404"):
            return self.send(int(fault), b"no")
        if fault == "slow":
            time.sleep(TIMEOUT_MS / 1000 * 2)
        body = self.answer(url.path, query)
        if fault == "empty":
            body = b""
        if fault == "cut":
            # Says it sends all and sends half, then closes.
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        if body is None:
            return self.send(404, b"not here")
        self.send(200, body, [("Content-Type", "text/plain")])

    def answer(self, path, query):
        if path.startswith("/data/observations/metar/cycles/"):
            name = os.path.join(FIXTURES, "noaa-cycle.TXT")
            return open(name, "rb").read() if path.endswith("/01Z.TXT") else None
        if path != "/api/data/metar" or query.get("format") != ["raw"]:
            return None
        lines = []
        if "bbox" in query:
            s, w, n, e = (float(v) for v in query["bbox"][0].split(","))
            lines = [r for st, r in RECORDED
                     if s <= POS[st][0] <= n and w <= POS[st][1] <= e]
        elif "ids" in query:
            wanted = set(query["ids"][0].split(","))
            lines = [r for st, r in RECORDED if st in wanted]
        return "".join(l + "\n" for l in lines[:LIMIT]).encode("ascii")


def in_box(st, box):
    s, w, n, e = box
    lat, lon = POS[st]
    return s <= lat <= n and w <= lon <= e


def local_env(extra):
    """The environment of a run: no proxy, so that every request goes to 127.0.0.1 itself."""
    e = {k: v for k, v in os.environ.items()
         if k.lower() not in ("http_proxy", "https_proxy", "all_proxy", "no_proxy")}
    e["NO_PROXY"] = "*"
    e.update(extra)
    return e


class Case:
    """A scratch start directory (a copy of the demo) and a fresh server log."""

    def __init__(self, server, name):
        self.server = server
        self.name = name
        self.dir = tempfile.mkdtemp(prefix="nubis-obs-")
        shutil.copytree(DEMO, self.dir, dirs_exist_ok=True)
        server.log.clear()
        server.faults.clear()
        server.mode = None

    def run(self, *args, env=None, program=None, limit_memory=None, stdout=None, all_ages=True):
        # The recorded reports span days: unless a case is about the age limit, it keeps
        # them all.
        if (all_ages and program is None and args and args[0] in ("convert", "fetch")
                and "--max-age" not in args):
            args = (args[0], "--max-age", "0", *args[1:])
        e = local_env({"NUBIS_OBS_AWC_URL": f"http://127.0.0.1:{self.server.server_port}",
                       "NUBIS_OBS_NOAA_URL": f"http://127.0.0.1:{self.server.server_port}/",
                       "NUBIS_OBS_PACE_MS": str(PACE_MS), "NUBIS_OBS_TIMEOUT_MS": str(TIMEOUT_MS),
                       "NUBIS_OBS_ANSWER_LIMIT": str(LIMIT), "NUBIS_OBS_NOW": EXPECTED["now"]})
        e.update(env or {})
        preexec = None
        if limit_memory:
            def preexec():
                resource.setrlimit(resource.RLIMIT_AS, (limit_memory, limit_memory))
        p = subprocess.run([program or NUBIS_OBS, *args], cwd=self.dir, env=e,
                           stdout=stdout if stdout is not None else subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=60, preexec_fn=preexec)
        return (p.returncode, (p.stdout or b"").decode("latin-1"), p.stderr.decode("latin-1"))

    def run_on_terminal(self, *args):
        """Runs nubis-obs with its stderr on a terminal; returns (exit, what it showed)."""
        master, slave = pty.openpty()
        e = local_env({"NUBIS_OBS_AWC_URL": f"http://127.0.0.1:{self.server.server_port}",
                       "NUBIS_OBS_PACE_MS": str(PACE_MS), "NUBIS_OBS_TIMEOUT_MS": str(TIMEOUT_MS)})
        if args and args[0] in ("convert", "fetch") and "--max-age" not in args:
            args = (args[0], "--max-age", "0", *args[1:])
        p = subprocess.run([NUBIS_OBS, *args], cwd=self.dir, env=e, stdout=subprocess.DEVNULL,
                           stderr=slave, timeout=60)
        os.close(slave)
        shown = b""
        while select.select([master], [], [], 0.5)[0]:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        os.close(master)
        return p.returncode, shown.decode("latin-1")

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def done(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def obs_reports(data):
    """(headers, [(header index, report text)]) of an observation file as bytes."""
    text = data.decode("ascii")
    lines = text.split("\r\n")
    headers, reports, joined = [], [], []
    for line in lines[:-1]:
        if line.startswith("##"):
            headers.append(line)
            continue
        joined.append(line.strip())
        if "=" in line:
            reports.append((len(headers) - 1, " ".join(joined).rstrip("=")))
            joined = []
    return headers, reports, lines


def check_converted(name, data, undated_expected):
    headers, reports, lines = obs_reports(data)
    check(data.endswith(b"\r\n") and b"\n" not in data.replace(b"\r\n", b""),
          f"{name}: CR LF lines")
    check(all(len(l) <= 69 for l in lines), f"{name}: no line over 69 characters")
    check(all(re.fullmatch(r"##\d{6}", h) and h.endswith("00") for h in headers),
          f"{name}: headers ##DDHH00: {headers}")
    newest = EXPECTED["newest"]
    stations = [r.split()[0] for _, r in reports]
    check(len(stations) == len(set(stations)), f"{name}: each station once")
    dated = {s: v for s, v in newest.items()}
    got = {r.split()[0]: r for _, r in reports}
    want = {s: v["text"] for s, v in dated.items()}
    if undated_expected:
        want[EXPECTED["undated"]["station"]] = EXPECTED["undated"]["text"]
    check(got == want, f"{name}: the newest report of every station: "
                       f"{sorted(set(got.items()) ^ set(want.items()))[:4]}")
    # Each report under the header of its own day and hour, newest hour first (across
    # midnight and the end of November).
    times = [newest[r.split()[0]]["time"] for h, r in reports if r.split()[0] in newest]
    check(times == sorted(times, reverse=True), f"{name}: newest first")
    for h, r in reports:
        st = r.split()[0]
        if st in newest:
            t = newest[st]["time"]
            check(h >= 0 and headers[h] == "##" + t[8:10] + t[11:13] + "00",
                  f"{name}: {st} under its hour")
    if undated_expected:
        last = reports[-1]
        check(last[1] == EXPECTED["undated"]["text"] and "=" in lines[-2],
              f"{name}: the undated report comes last")
    check(any(t.startswith("2026-11-30") for t in times) and any(t.startswith("2026-12-01") for t in times),
          f"{name}: the fixtures run across the month's end")


def test_convert(server):
    c = Case(server, "convert")
    total = EXPECTED["reports"]
    for name, fmt, undated in [("noaa-cycle.TXT", "noaa", False), ("plain.txt", "plain", True),
                               ("plain-ended.txt", "plain", False), ("metars.cache.csv", "csv", False),
                               ("metars.xml", "xml", False), ("metars.json", "json", False)]:
        out = c.path(name + ".OBS")
        rc, _, err = c.run("convert", "-o", out, os.path.join(FIXTURES, name))
        check(rc == 0, f"{name}: converted ({err})")
        if rc != 0:
            continue
        check(f"({fmt}): " in err, f"{name}: recognised as {fmt}: {err}")
        read = total + (1 if undated else 0)
        m = re.search(r"(\d+) reports read, (\d+) kept, (\d+) duplicates, (\d+) unreadable", err)
        check(m is not None and int(m.group(1)) == read and
              int(m.group(2)) + int(m.group(3)) == read and
              int(m.group(2)) == len(EXPECTED["newest"]) + (1 if undated else 0),
              f"{name}: counts on stderr: {err}")
        if name.startswith("plain"):
            check(m is not None and int(m.group(4)) >= 2, f"{name}: garbage lines counted: {err}")
        check(undated == ("without a time" in err), f"{name}: undated report counted")
        check_converted(name, open(out, "rb").read(), undated)

    # Three reports of one station: only the newest stays, --all keeps all three.
    tripled = EXPECTED["tripled"]
    rc, _, err = c.run("convert", "--all", "-o", c.path("all.OBS"), os.path.join(FIXTURES, "metars.json"))
    _, reports, _ = obs_reports(open(c.path("all.OBS"), "rb").read())
    check(rc == 0 and sum(r.split()[0] == tripled for _, r in reports) >= 3,
          f"--all keeps the three reports of {tripled}")

    # Several inputs: the NOAA station file holds a report the cycle file holds too.
    rc, _, err = c.run("convert", "-o", c.path("two.OBS"), os.path.join(FIXTURES, "noaa-cycle.TXT"),
                       os.path.join(FIXTURES, "noaa-station.TXT"))
    check(rc == 0 and err.count("reports read") == 2 and "1 reports read, 0 kept, 1 duplicates" in err,
          f"two inputs, counted each: {err}")

    # An observation file passes unchanged; a forced format is used as asked.
    ref = os.path.join(FIXTURES, "reference.OBS")
    rc, _, err = c.run("convert", "-o", c.path("same.OBS"), ref)
    check(rc == 0 and open(c.path("same.OBS"), "rb").read() == open(ref, "rb").read(),
          "an observation file passes unchanged")
    rc, _, err = c.run("convert", "--from", "json", "-o", c.path("x.OBS"), os.path.join(FIXTURES, "plain.txt"))
    check(rc != 0 and "JSON" in err and not os.path.exists(c.path("x.OBS")),
          f"--from json on a plain list: {err}")

    # Clear failures, and nothing written.
    garbage = c.path("garbage.txt")
    open(garbage, "w").write("Hello,\nthis is a letter\nand no weather at all.\n")
    binary = c.path("binary.bin")
    open(binary, "wb").write(b"\x00\x01\x02PK\x03\x04")
    for what, args, text in [
            ("unknown format", [garbage], "unknown format"),
            ("not text", [binary], "not a text file"),
            ("missing file", [c.path("none.txt")], "cannot read"),
            ("one bad among good", [os.path.join(FIXTURES, "metars.xml"), garbage], "unknown format"),
    ]:
        rc, _, err = c.run("convert", "-o", c.path("bad.OBS"), *args)
        check(rc == 1 and text in err and not os.path.exists(c.path("bad.OBS")), f"{what}: {rc} {err}")
    rc, _, err = c.run("convert", "--from", "yaml", garbage)
    check(rc == 64 and "unknown format yaml" in err, f"unknown --from: {err}")

    # Never over an existing file without --force; with it, replaced whole.
    target = c.path("OBS", "EUROPE.OBS")
    before = open(target, "rb").read()
    rc, _, err = c.run("convert", "-o", target, os.path.join(FIXTURES, "metars.xml"))
    check(rc == 1 and "--force" in err and open(target, "rb").read() == before,
          f"an existing file is kept: {err}")
    rc, _, err = c.run("convert", "--force", "-o", target, os.path.join(FIXTURES, "metars.xml"))
    check(rc == 0 and open(target, "rb").read() != before, f"--force replaces: {err}")
    check([f for f in os.listdir(c.path("OBS")) if f.startswith(".nubis-obs")] == [],
          "no temporary file left")
    c.done()


def test_nubis_run_warning(server):
    c = Case(server, "warning")
    download = c.path("OBS", "TODAY.OBS")
    shutil.copy(os.path.join(FIXTURES, "plain.txt"), download)
    rc, _, err = c.run("--area", "ZURICH", "OBS/TODAY.OBS", program=NUBIS_RUN)
    # Read as it is, the download is one report cut off at the end: nothing to write.
    check(rc == 65 and "nubis-obs convert OBS/TODAY.OBS" in err and 'ends with "="' in err
          and "nothing was written" in err,
          f"nubis-run names the conversion for a download and writes nothing, exit 65: {rc} {err}")
    rc, _, err = c.run("convert", "--force", "-o", download, download)
    rc, out, err = c.run("--area", "ZURICH", "OBS/TODAY.OBS", program=NUBIS_RUN)
    check(rc == 0 and "nubis-obs" not in err and "Stations written...:  14" in out,
          f"nubis-run on the converted file: {err} {out[-200:]}")
    c.done()


def requested_boxes(log):
    return [tuple(float(v) for v in q["bbox"][0].split(",")) for _, _, q, _ in log if "bbox" in q]


def test_fetch_tiles(server):
    c = Case(server, "tiles")
    box = (35.0, -15.0, 72.0, 45.0)
    rc, _, err = c.run("fetch", "--bbox", ",".join(str(v) for v in box), "--all", "-o", c.path("eu.OBS"))
    check(rc == 0, f"tiles: fetched ({err})")
    log = list(server.log)
    boxes = requested_boxes(log)
    answers = {b: sum(1 for st, _ in RECORDED if in_box(st, b)) for b in boxes}
    check(len(boxes) > 6, f"tiles: the box was cut further where the answers were full ({len(boxes)})")
    check(all(box[0] - 0.01 <= b[0] and b[2] <= box[2] + 0.01 and box[1] - 0.01 <= b[1] and
              b[3] <= box[3] + 0.01 and b[2] - b[0] <= 20.02 and b[3] - b[1] <= 20.02 for b in boxes),
          "tiles: within the box, at most 20 degrees a side")
    full = [b for b in boxes if answers[b] >= LIMIT]
    for b in full:
        quarters = [q for q in boxes if q != b and b[0] - 0.01 <= q[0] and q[2] <= b[2] + 0.01
                    and b[1] - 0.01 <= q[1] and q[3] <= b[3] + 0.01]
        check(len(quarters) >= 4, f"tiles: a full answer for {b} is asked again in quarters")
    _, reports, _ = obs_reports(open(c.path("eu.OBS"), "rb").read())
    got = sorted(r for _, r in reports)
    want = sorted({" ".join(r.split()[1:] if r.split()[0] in ("METAR", "SPECI") else r.split())
                   for st, r in RECORDED if in_box(st, box)})
    check(got == want, f"tiles: every report of the box, once ({len(got)} of {len(want)})")
    # Paced: measured where the requests arrive, so a late arrival may shorten one gap,
    # but not the whole.
    gaps = sorted(b[0] - a[0] for a, b in zip(log, log[1:]))
    span = log[-1][0] - log[0][0]
    check(span >= (len(log) - 1) * PACE_MS / 1000 * 0.95 and gaps[len(gaps) // 2] >= PACE_MS / 1000 * 0.95,
          f"tiles: paced ({span:.3f} s for {len(log)} requests, shortest gap {gaps[0]:.3f} s)")
    check(all(ua and ua.startswith("nubis/") for _, _, _, ua in log), "tiles: User-Agent nubis/")
    check(all(q.get("hours") == ["2"] and q.get("format") == ["raw"] for _, _, q, _ in log),
          "tiles: raw format, 2 hours")
    check("\r" not in err, "no progress line without a terminal")
    c.done()


def test_fetch_area_and_default_name(server):
    c = Case(server, "area")
    rc, _, err = c.run("fetch", "--area", "zurich")
    names = [f for f in os.listdir(c.path("OBS")) if re.fullmatch(r"\d{6}Z\.OBS", f)]
    check(rc == 0 and len(names) == 1, f"area: into the observation directory, named by the hour: {names} {err}")
    boxes = requested_boxes(server.log)
    # The ellipse from Heathrow to Zurich, 200 NM: about 45.4-53.6 N, 3.6 W-12.6 E.
    check(boxes and min(b[0] for b in boxes) > 44 and max(b[2] for b in boxes) < 55 and
          min(b[1] for b in boxes) > -5 and max(b[3] for b in boxes) < 14,
          f"area: a box around the area's ellipse: {boxes}")
    if names:
        first = open(c.path("OBS", names[0]), "rb").read()
        _, reports, _ = obs_reports(first)
        got = {r.split()[0] for _, r in reports}
        check(set(EXPECTED["area"]) <= got, f"area: every station of the area: {set(EXPECTED['area']) - got}")
        rc, _, err = c.run("fetch", "--area", "ZURICH")
        check(rc == 1 and "--force" in err and open(c.path("OBS", names[0]), "rb").read() == first,
              f"area: an existing file is not replaced: {err}")
        rc, _, err = c.run("fetch", "--area", "ZURICH", "--force")
        check(rc == 0, f"area: --force replaces it: {err}")
    rc, _, err = c.run("fetch", "--area", "NOWHERE")
    check(rc == 1 and "no weather area named NOWHERE" in err, f"area: unknown area: {err}")
    os.remove(c.path("NUBIS06.INI"))
    rc, _, err = c.run("fetch", "--bbox", "46,7,48,9")
    check(rc == 1 and "NUBIS06.INI" in err, f"no settings, no -o: {err}")
    c.done()


def test_fetch_faults(server):
    c = Case(server, "faults")
    one = ["fetch", "--bbox", "46,7,48,9", "-o"]
    cases = [
        # name, faults, exit status, requests, text in stderr, least seconds
        ("429 with Retry-After", ["429"], 0, 2, "", 1.0),
        ("500 then success", ["500"], 0, 2, "", 0),
        ("a timeout, then an answer", ["slow"], 0, 2, "", TIMEOUT_MS / 1000),
        ("a body cut short, then whole", ["cut"], 0, 2, "", 0),
        ("500 for good", ["500"] * 4, 1, 4, "127.0.0.1: HTTP status 500 (4 tries)", 0),
        ("404 is not asked again", ["404"], 1, 1, "HTTP status 404 (1 try)", 0),
        ("timeouts for good", ["slow"] * 4, 1, 4, "network error", 0),
        ("cut short for good", ["cut"] * 4, 1, 4, "network error", 0),
    ]
    whole = None
    for name, faults, status, requests, text, least in cases:
        out = c.path(name.replace(" ", "_") + ".OBS")
        server.log.clear()
        server.faults[:] = list(faults)
        start = time.monotonic()
        rc, _, err = c.run(*one, out)
        took = time.monotonic() - start
        check(rc == status and len(server.log) == requests and text in err,
              f"{name}: exit {rc}, {len(server.log)} requests: {err}")
        check(took >= least, f"{name}: waited {took:.2f} s")
        if status == 0 and os.path.exists(out):
            data = open(out, "rb").read()
            whole = whole or data
            check(data == whole, f"{name}: the same file as without faults")
        else:
            check(not os.path.exists(out), f"{name}: nothing written")
    # Nothing in the box (an empty answer): said, nothing written.
    server.faults[:] = ["empty"]
    rc, _, err = c.run(*one, c.path("empty.OBS"))
    check(rc == 1 and "no reports" in err and not os.path.exists(c.path("empty.OBS")), f"empty answer: {err}")
    # A server that is not there.
    rc, _, err = c.run("fetch", "--bbox", "46,7,48,9", "--url", "http://127.0.0.1:9", "-o", c.path("n.OBS"),
                       env={"NUBIS_OBS_PACE_MS": "10"})
    check(rc == 1 and "127.0.0.1" in err and "network error" in err, f"no server: {err}")
    c.done()


def test_fetch_date_line_stations_noaa(server):
    c = Case(server, "dateline")
    rc, _, err = c.run("fetch", "--bbox", "-30,170,-10,-170", "-o", c.path("pacific.OBS"))
    boxes = requested_boxes(server.log)
    check(sorted(boxes) == [(-30.0, -180.0, -10.0, -170.0), (-30.0, 170.0, -10.0, 180.0)],
          f"date line: two boxes: {boxes} {err}")
    stations = {st for st, _ in RECORDED if in_box(st, (-30, 170, -10, 180)) or in_box(st, (-30, -180, -10, -170))}
    if rc == 0:
        _, reports, _ = obs_reports(open(c.path("pacific.OBS"), "rb").read())
        check({r.split()[0] for _, r in reports} == stations, "date line: the stations of both sides")
    else:
        check(not stations, f"date line: {err}")

    server.log.clear()
    rc, _, err = c.run("fetch", "--stations", "lszh,EGLL", "-o", c.path("two.OBS"))
    _, reports, _ = obs_reports(open(c.path("two.OBS"), "rb").read()) if rc == 0 else (0, [], 0)
    check(rc == 0 and [q.get("ids") for _, _, q, _ in server.log] == [["LSZH,EGLL"]] and
          {r.split()[0] for _, r in reports} == {"LSZH", "EGLL"}, f"stations: {err}")
    rc, shown = c.run_on_terminal("fetch", "--bbox", "46,7,48,9", "-o", c.path("tty.OBS"))
    check(rc == 0 and re.search(r"\rnubis-obs: 1 of 1 requests, \d+ reports", shown) is not None,
          f"a progress line on a terminal: {shown!r}")
    server.log.clear()
    rc, _, err = c.run("fetch", "--source", "noaa", "--hours", "3", "--bbox", "46,7,48,9")
    check(rc == 64 and "--hours is for the data service" in err and server.log == [],
          f"--hours with noaa is refused, nothing asked: {err}")
    rc, _, err = c.run("fetch", "--stations", "LSZH,EG/L")
    check(rc == 64 and "EG/L" in err, f"a bad station code: {err}")

    server.log.clear()
    rc, _, err = c.run("fetch", "--source", "noaa", "--hour", "1", "--area", "ZURICH", "-o", c.path("noaa.OBS"))
    check(rc == 0 and [p for _, p, _, _ in server.log] == ["/data/observations/metar/cycles/01Z.TXT"],
          f"noaa: the cycle file of hour 01: {err}")
    if rc == 0:
        _, reports, _ = obs_reports(open(c.path("noaa.OBS"), "rb").read())
        got = {r.split()[0] for _, r in reports}
        check(set(EXPECTED["area"]) <= got and all(47 - 3 < POS[s][0] < 54 for s in got),
              f"noaa: the stations of the area only: {sorted(got)}")
    rc, _, err = c.run("fetch", "--source", "noaa", "--hour", "2", "--area", "ZURICH", "-o", c.path("n2.OBS"))
    check(rc == 1 and "HTTP status 404" in err, f"noaa: a missing hour: {err}")
    c.done()


# A build with AddressSanitizer reserves terabytes of address space: there a limit of the
# address space cannot measure the program's own memory.
SANITIZED = b"__asan_init" in open(NUBIS_OBS, "rb").read()
CONTROL = re.compile(rb"[\x00-\x09\x0b\x0c\x0e-\x1f\x7f]|\xc2[\x80-\x9f]")


def raw_controls(data):
    """The control bytes of captured output or a written file (CR LF ends lines)."""
    return CONTROL.findall(data.encode("latin-1") if isinstance(data, str) else data)


def test_convert_hostile(server):
    c = Case(server, "hostile convert")
    report = "LSZH 010020Z 27010KT 9999 FEW020 05/01 Q1020"
    other = "EGLL 010020Z 23013KT 9999 BKN016 12/09 Q1012"

    def nested(depth):
        return "[" * (depth - 1) + json.dumps({"rawOb": report}) + "]" * (depth - 1)

    doctype = ('<?xml version="1.0"?><!DOCTYPE r [<!ENTITY a "' + "a" * 100 + '">'
               '<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]><r><METAR><raw_text>'
               + report + " &b;&b;&b;</raw_text></METAR></r>")
    long_line = "X" * (65 * 1024)
    # name, file name, bytes, exit status, text in stderr, reports in the file
    cases = [
        ("JSON nested 20,000 deep", "deep.json", "[" * 20000 + "]" * 20000, 1,
         "nested deeper than 64", None),
        ("JSON nested 65 deep", "deep65.json", nested(65), 1, "nested deeper than 64", None),
        ("JSON nested 64 deep is read", "deep64.json", nested(64), 0, "1 kept", [report]),
        ("XML with entities", "laughs.xml", doctype, 1, "<!DOCTYPE", None),
        ("XML with a bare DOCTYPE", "doctype.xml",
         '<!DOCTYPE r SYSTEM "file:///etc/passwd"><r><raw_text>' + report + "</raw_text></r>",
         1, "<!DOCTYPE", None),
        ("XML without one is read", "fine.xml", "<r><METAR><raw_text>" + report + "</raw_text>"
         "</METAR></r>", 0, "1 kept", [report]),
        ("a line over 64 KiB in a list", "long.txt", report + "\n" + long_line + "\n" + other + "\n",
         0, "2 kept, 0 duplicates, 0 unreadable, 1 line longer than 64 KiB skipped", [report, other]),
        ("a record over 64 KiB in CSV", "long.csv",
         "raw_text,x\n" + report + ",1\n\"" + long_line + "\",2\n" + other + ",3\n", 0,
         "1 line longer than 64 KiB skipped", [report, other]),
        ("a report over 64 KiB in NOAA's form", "long.TXT",
         "2026/12/01 00:20\n" + report + "\n2026/12/01 00:20\n" + long_line + "\n", 0,
         "1 line longer than 64 KiB skipped", [report]),
    ]
    for name, file, text, status, said, reports in cases:
        path = c.path(file)
        open(path, "w", encoding="ascii").write(text)
        out = c.path(file + ".OBS")
        rc, _, err = c.run("convert", "-o", out, path)
        check(rc == status and said in err, f"{name}: exit {rc} (not {status}), {said!r}: {err}")
        if status != 0:
            check(not os.path.exists(out), f"{name}: nothing written")
        elif os.path.exists(out):
            _, got, _ = obs_reports(open(out, "rb").read())
            check([r for _, r in got] == reports, f"{name}: the reports {got}")
        check(not any(f.startswith(".nubis-obs") for f in os.listdir(c.dir)), f"{name}: no temporary")

    # Larger than an input may be, as a file (said by its size) and as a device (seen as
    # it is read): refused before its reports are read.
    big = c.path("big.txt")
    with open(big, "wb") as f:
        f.write((report + "\n").encode("ascii"))
        f.truncate((64 << 20) + 1)
    for name, path in [("a file over 64 MiB", big), ("a device without end", "/dev/zero")]:
        rc, _, err = c.run("convert", "-o", c.path("big.OBS"), path)
        check(rc == 1 and "larger than 64 MiB" in err and not os.path.exists(c.path("big.OBS")),
              f"{name}: refused: {rc} {err}")
    os.remove(big)
    rc, _, err = c.run("convert", "-o", c.path("dir.OBS"), c.path("OBS"))
    check(rc == 1 and "is a directory" in err and not os.path.exists(c.path("dir.OBS")),
          f"a directory as input: {err}")

    # Control characters of the inputs: blanks in the file, counted; escaped in messages.
    esc = "\x1b[2J\x1b]0;title\x07\x1b]52;c;eA\x07\u009b31m\x7f"
    controls = 7  # ESC, ESC, BEL, ESC, BEL, the C1 control, DEL
    evil_name = "obs\x1b]0;owned\x07.txt"
    for name, file, text, n in [
            ("JSON", "ctl.json", json.dumps([{"rawOb": "LSZH 010020Z 27010KT " + esc + " 9999"}]),
             controls),
            ("CSV", "ctl.csv", "raw_text\n\"LSZH 010020Z 27010KT " + esc + " 9999\"\n", controls),
            ("a plain list", "ctl.txt", "LSZH 010020Z 27010KT " + esc + " 9999\n", controls),
            ("XML", "ctl.xml", "<r><raw_text>LSZH 010020Z 27010KT \u009b31m 9999</raw_text></r>", 1),
            ("a file name", evil_name, report + "\n", 0),
            # Code page 437: bytes 80h-9Fh are letters there, only C0 controls and DEL count.
            ("an observation file", "ctl.OB1", "##010020\r\nLSZH 010020Z 27010KT "
             "\x1b[2J\x1b]0;title\x07\x7f 9999 Q1020=\r\n", 4),
    ]:
        path = c.path(file)
        open(path, "w", encoding="utf-8").write(text)
        out = c.path("ctl.OBS")
        rc, _, err = c.run("convert", "--force", "-o", out, path)
        data = open(out, "rb").read() if os.path.exists(out) else b""
        check(rc == 0 and data and raw_controls(data) == [], f"{name}: no control byte in the file: "
              f"{rc} {raw_controls(data)} {err}")
        check(raw_controls(err) == [], f"{name}: no control byte on stderr: {err!r}")
        if file == evil_name:
            check("\\x1B]0;owned\\x07" in err, f"a file name: shown escaped: {err!r}")
        else:
            check(f"{n} control character{'s' if n > 1 else ''} written as blanks" in err,
                  f"{name}: counted ({n}): {err}")

    # Memory: many tiny lines, records and entries are read one by one, never all held.
    if SANITIZED:
        print("SKIP: memory limits: a sanitizer build reserves more address space than any limit")
    else:
        size = 40 << 20
        for name, file, unit, head, tail in [
                ("tiny lines", "tiny.txt", b"a\n", b"", b""),
                ("tiny CSV records", "tiny.csv", b"a,b\n", b"raw_text,x\n", b""),
                ("tiny JSON objects", "tiny.json", b"{},", b"[", b"{}]"),
                ("tiny XML elements", "tiny.xml", b"<a/>", b"<r>", b"</r>"),
        ]:
            with open(c.path(file), "wb") as f:
                f.write(head + unit * ((size - len(head) - len(tail)) // len(unit)) + tail)
            rc, _, err = c.run("convert", "-o", c.path("tiny.OBS"), c.path(file),
                               limit_memory=400 << 20)
            check(rc == 1 and ("no report" in err or "no reports" in err),
                  f"{name}: 40 MiB read within 400 MiB of memory: exit {rc}: {err[-300:]}")
            os.remove(c.path(file))
    c.done()


def test_output_targets(server):
    c = Case(server, "output targets")
    src = os.path.join(FIXTURES, "metars.xml")
    # A link is neither written through nor replaced; its target keeps its bytes.
    target = c.path("elsewhere.txt")
    open(target, "w").write("keep me\n")
    link = c.path("link.OBS")
    os.symlink(target, link)
    for args in (["-o", link], ["--force", "-o", link]):
        rc, _, err = c.run("convert", *args, src)
        check(rc == 1 and "symbolic link" in err and os.path.islink(link) and
              open(target).read() == "keep me\n", f"{args}: a link is left alone: {err}")
    dangling = c.path("dangling.OBS")
    os.symlink(c.path("nothing-here"), dangling)
    rc, _, err = c.run("convert", "--force", "-o", dangling, src)
    check(rc == 1 and not os.path.exists(c.path("nothing-here")), f"a dangling link: {err}")
    # A directory is refused.
    rc, _, err = c.run("convert", "--force", "-o", c.path("OBS"), src)
    check(rc == 1 and "is a directory" in err and os.path.isdir(c.path("OBS")), f"a directory: {err}")
    # A pipe is written into.
    fifo = c.path("pipe")
    os.mkfifo(fifo)
    got = []
    reader = threading.Thread(target=lambda: got.append(open(fifo, "rb").read()))
    reader.start()
    rc, _, err = c.run("convert", "-o", fifo, src)
    reader.join(30)
    check(rc == 0 and got and got[0].startswith(b"##") and stat.S_ISFIFO(os.lstat(fifo).st_mode),
          f"a pipe is written into: {rc} {err}")
    # A full device: said, and the device stays one (root could replace its node).
    for args in (["-o", "/dev/full"], ["--force", "-o", "/dev/full"]):
        rc, _, err = c.run("convert", *args, src)
        check(rc == 1 and "cannot write /dev/full: No space left on device" in err and
              stat.S_ISCHR(os.lstat("/dev/full").st_mode), f"{args}: {err}")
    # The standard output full or closed.
    with open("/dev/full", "wb") as full:
        for args in (["convert", "-o", "-", src], ["--help"], ["--version"]):
            rc, _, err = c.run(*args, stdout=full)
            check(rc != 0 and "cannot write the standard output: No space left on device" in err,
                  f"{args[0]} into a full standard output: {rc} {err}")
    p = subprocess.run([NUBIS_OBS, "convert", "-o", "-", src], stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, timeout=60, env=local_env({}),
                       preexec_fn=lambda: os.close(1))
    check(p.returncode == 1 and b"cannot write the standard output: Bad file descriptor" in p.stderr,
          f"a closed standard output: {p.returncode} {p.stderr}")
    # The other programs say the same.
    with open("/dev/full", "wb") as full:
        for args in (["--stations", "--area", "ZURICH"], ["--stations", "--csv"], ["--help"]):
            rc, _, err = c.run(*args, program=NUBIS_RUN, stdout=full)
            check(rc != 0 and "nubis-run: cannot write the standard output: No space left on device" in err,
                  f"nubis-run {args} into a full standard output: {rc} {err}")
        rc, _, err = c.run("--version", program=os.path.join(os.path.dirname(NUBIS_OBS), "nubis"),
                           stdout=full)
        check(rc != 0 and "nubis: cannot write the standard output: No space left on device" in err,
              f"nubis --version into a full standard output: {rc} {err}")
    # A pipe whose reader has gone (`... | head -1`) is said like any other output that
    # cannot be written, not a death by SIGPIPE without a word.
    nubis = os.path.join(os.path.dirname(NUBIS_OBS), "nubis")
    for program, args in ((None, ["convert", "-o", "-", src]), (None, ["--help"]),
                          (NUBIS_RUN, ["--stations", "--area", "ZURICH"]), (NUBIS_RUN, ["--help"]),
                          (nubis, ["--version"])):
        name = os.path.basename(program or NUBIS_OBS)
        r, w = os.pipe()
        os.close(r)
        with os.fdopen(w, "wb") as broken:
            rc, _, err = c.run(*args, program=program, stdout=broken)
        check(rc == 1 and f"{name}: cannot write the standard output: Broken pipe\n" in err,
              f"{name} {args} into a pipe whose reader has gone: {rc} {err}")

    # SIGTERM while the file is written: the temporary goes with the program.
    if shutil.which("strace") is None:
        print("SKIP: a signal during the write: strace is not installed")
    else:
        out = c.path("OBS", "signalled.OBS")
        p = subprocess.run(["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync",
                            "-e", "inject=fsync:signal=SIGTERM", NUBIS_OBS, "convert", "-o", out, src],
                           capture_output=True, timeout=60, env=local_env({}))
        if p.returncode != 0 and b"ptrace" in p.stderr:
            print("SKIP: a signal during the write: ptrace is refused here")
        else:
            left = [f for f in os.listdir(c.path("OBS")) if f.startswith(".nubis-obs")]
            check(p.returncode in (-15, 143) and left == [] and not os.path.exists(out) and
                  b"interrupted" in p.stderr,
                  f"SIGTERM during the write: exit {p.returncode}, left {left}: {p.stderr[-300:]}")
    c.done()


def test_fetch_limits(server):
    c = Case(server, "fetch limits")

    def fetch(*args, env=None, **kw):
        server.log.clear()
        return c.run("fetch", *args, env=env, **kw)

    # A service that always answers full: quartered down to tiles of 0.25 degrees, then
    # said; and never more than 500 requests.
    server.mode = "full"
    rc, _, err = fetch("--bbox", "46,7,48,9", "-o", c.path("full.OBS"), env={"NUBIS_OBS_PACE_MS": "1"})
    boxes = requested_boxes(server.log)
    sides = [min(b[2] - b[0], b[3] - b[1]) for b in boxes]
    check(rc == 0 and len(boxes) == 1 + 4 + 16 + 64 and min(sides) >= 0.25 - 0.011 and
          "the service keeps answering full: 64 tiles may miss reports" in err,
          f"always full: cut to 0.25 degrees ({len(boxes)} requests, {min(sides):.3f}): {err}")
    rc, _, err = fetch("--bbox", "30,0,70,40", "-o", c.path("full2.OBS"), env={"NUBIS_OBS_PACE_MS": "1"})
    m = re.search(r"keeps answering full: (\d+) tiles may miss reports", err)
    asked = requested_boxes(server.log)
    check(rc == 0 and len(asked) <= 500 and len(set(asked)) == len(asked) and m is not None and
          int(m.group(1)) > 0,
          f"always full: at most 500 requests ({len(asked)}, {len(set(asked))} boxes): {err[-300:]}")
    server.mode = None

    # Retry-After: waited up to 60 s; a longer wait asked for stops at once.
    for name, faults, status, requests, said in [
            ("Retry-After 120", ["429:120"], 1, 1, "asked to wait 120 s"),
            ("Retry-After 61", ["429:61"], 1, 1, "asked to wait 61 s"),
            ("an answer over 64 MiB by its length", ["huge"], 1, 1, "larger than 64 MiB"),
            ("an answer over 64 MiB as it comes", ["huge-stream"], 1, 1, "larger than 64 MiB"),
    ]:
        server.faults[:] = faults
        out = c.path("r.OBS")
        rc, _, err = fetch("--bbox", "46,7,48,9", "-o", out)
        check(rc == status and len(server.log) == requests and said in err and not os.path.exists(out),
              f"{name}: exit {rc}, {len(server.log)} requests: {err}")

    # The whole fetch ends within --timeout, whatever the server does.
    server.faults[:] = ["slow"] * 10
    rc, _, err = fetch("--bbox", "46,7,48,9", "--timeout", "2", "-o", c.path("t.OBS"))
    check(rc == 1 and "the time of the whole fetch (2 s) is up" in err and "--timeout" in err and
          len(server.log) <= 2 and not os.path.exists(c.path("t.OBS")),
          f"--timeout 2 against a server that does not answer: {len(server.log)} requests: {err}")
    for bad in ("0", "-1", "x", "1e3"):
        rc, _, err = fetch("--bbox", "46,7,48,9", "--timeout", bad)
        check(rc == 64 and "--timeout" in err and server.log == [], f"--timeout {bad}: {err}")

    # Tiles go into the file as they come: 8 answers of 24 MiB each are not all held.
    if SANITIZED:
        print("SKIP: memory of fat answers: a sanitizer build reserves more address space than any limit")
    else:
        server.mode = ("fat", 24 << 20)
        rc, _, err = fetch("--bbox", "0,0,40,80", "-o", c.path("fat.OBS"), limit_memory=400 << 20,
                           env={"NUBIS_OBS_ANSWER_LIMIT": "80000000", "NUBIS_OBS_PACE_MS": "1",
                                "NUBIS_OBS_TIMEOUT_MS": "20000"})
        check(rc == 0 and len(server.log) == 8 and os.path.exists(c.path("fat.OBS")),
              f"8 answers of 24 MiB within 400 MiB of memory: exit {rc}, {len(server.log)}: {err[-300:]}")
        server.mode = None

    # Numbers that are no positions never reach a request.
    with open(c.path("NUBIS06.INI"), "ab") as f:
        for name, lat, lon, width in [("NANLAT", "NNAN0", "E008.55", "200"),
                                      ("INFLON", "N47.46", "EINF", "200"),
                                      ("OUTLAT", "N95.00", "E008.55", "200"),
                                      ("NANWIDTH", "N47.46", "E008.55", "NAN"),
                                      ("WIDE", "N47.46", "E008.55", "99999")]:
            f.write(f"CFG {name:<9} 0 0 0   N51.47 W000.46  {lat} {lon}   {width} EGLL LSZH\r\n"
                    .encode("ascii"))
    for name in ("NANLAT", "INFLON", "OUTLAT", "NANWIDTH", "WIDE"):
        rc, _, err = fetch("--area", name, "-o", c.path("x.OBS"))
        check(rc == 1 and name in err and server.log == [] and "nan" not in err.lower().replace(name.lower(), ""),
              f"area {name}: refused, nothing asked: {err}")
    for box in ("nan,7,48,9", "46,inf,48,9", "46,7,91,9", "46,-181,48,9", "48,7,46,9"):
        rc, _, err = fetch("--bbox", box)
        check(rc == 64 and "--bbox" in err and server.log == [], f"--bbox {box}: {err}")
    rc, _, err = fetch("--area", "NOWHERE\x1b[2J")
    check(rc == 1 and "the areas are: ANDES ATLANTIC ZURICH" in err and raw_controls(err) == [],
          f"an unknown area lists the areas: {err!r}")

    # While it waits to try again, a terminal shows why and how long.
    server.faults[:] = ["500", "500"]
    rc, shown = c.run_on_terminal("fetch", "--bbox", "46,7,48,9", "-o", c.path("w.OBS"))
    check(rc == 0 and "\rnubis-obs: HTTP status 500; try 2 of 4 in" in shown and
          "try 3 of 4 in" in shown, f"a progress line while it waits: {shown!r}")
    c.done()


def test_age_and_default_name(server):
    c = Case(server, "age")
    from datetime import datetime, timedelta
    times = {s: datetime.fromisoformat(v["time"]) for s, v in EXPECTED["newest"].items()}
    newest = max(times.values())
    src = os.path.join(FIXTURES, "metars.json")
    for args, hours in [((), 6), (("--max-age", "6"), 6), (("--max-age", "1"), 1),
                        (("--max-age", "30"), 30), (("--max-age", "0"), None)]:
        for f in os.listdir(c.path("OBS")):
            if re.fullmatch(r"\d{6}Z\.OBS", f):
                os.remove(c.path("OBS", f))
        rc, _, err = c.run("convert", *args, src, all_ages=False)
        # Named after the newest report's day and hour, not the clock of the computer.
        name = newest.strftime("%d%H00Z.OBS")
        check(rc == 0 and os.path.exists(c.path("OBS", name)), f"{args}: written as OBS/{name}: {err}")
        if rc != 0 or not os.path.exists(c.path("OBS", name)):
            continue
        _, reports, _ = obs_reports(open(c.path("OBS", name), "rb").read())
        want = {s for s, t in times.items() if hours is None or t >= newest - timedelta(hours=hours)}
        old = len(times) - len(want)
        check({r.split()[0] for _, r in reports} == want, f"{args}: the stations of the last {hours} hours")
        check((f", {old} more than {hours} hours older than the newest left out" in err) == (old > 0)
              and (old > 0 or "older than the newest" not in err), f"{args}: {old} counted: {err}")
    rc, _, err = c.run("convert", "--max-age", "-1", src, all_ages=False)
    check(rc == 64 and "--max-age" in err, f"--max-age -1: {err}")
    # fetch keeps the hours it asked for when they are more than the limit's 6.
    fast = {"NUBIS_OBS_PACE_MS": "1"}
    for hours, limit in [(None, 6), ("3", 6), ("48", 48)]:
        args = ["fetch", "--bbox", "35,-15,72,45", "-o", c.path("age.OBS"), "--force"]
        if hours:
            args += ["--hours", hours]
        rc, _, err = c.run(*args, env=fast, all_ages=False)
        said = re.findall(r"more than (\d+) hours older than the newest left out", err)
        check(rc == 0 and said == [str(limit)], f"fetch --hours {hours}: the limit is {limit} hours: {err}")
    c.done()


def test_written_counts(server):
    # The last line counts what the file holds, each word in the number it needs.
    c = Case(server, "counts")
    cases = [
        (["EGLL 010020Z 25010KT 9999 08/04 Q1012"], (), "1 report of 1 station in 1 bulletin"),
        (["EGLL 010020Z 25010KT 9999 08/04 Q1012", "LSZH 010050Z 25010KT 9999 08/04 Q1012"], (),
         "2 reports of 2 stations in 1 bulletin"),
        (["EGLL 010120Z 25010KT 9999 08/04 Q1012", "EGLL 010020Z 25010KT 9999 08/04 Q1012"],
         ("--all",), "2 reports of 1 station in 2 bulletins"),
    ]
    for reports, args, counts in cases:
        src = c.path("pasted.txt")
        with open(src, "w") as f:
            f.write("\n".join(reports) + "\n")
        out = c.path("counted.OBS")
        rc, _, err = c.run("convert", *args, "-o", out, "--force", src)
        check(rc == 0 and f"nubis-obs: wrote {out}: {counts}\n" in err, f"{reports} {args}: {counts}: {err}")
    # A page of a station's report and its forecasts: the forecasts are no observation,
    # and the later one does not push the report out.
    src = c.path("pasted.txt")
    with open(src, "w") as f:
        f.write("METAR EGLL 010020Z 25010KT 9999 08/04 Q1012\n"
                "TAF EGLL 010030Z 0100/0206 25010KT 9999 FEW030\n"
                "TAF AMD\nEGLL 010035Z 0100/0206 25010KT 9999 BKN030\n")
    rc, _, err = c.run("convert", "-o", c.path("counted.OBS"), "--force", src)
    _, reports, _ = obs_reports(open(c.path("counted.OBS"), "rb").read()) if rc == 0 else (0, [], 0)
    check(rc == 0 and [r for _, r in reports] == ["EGLL 010020Z 25010KT 9999 08/04 Q1012"]
          and "1 reports read, 1 kept, 0 duplicates, 1 unreadable, 2 forecasts (TAF) left out" in err,
          f"forecasts left out and counted: {reports}: {err}")
    c.done()


def main():
    server = Server()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        test_convert(server)
        test_nubis_run_warning(server)
        test_fetch_tiles(server)
        test_fetch_area_and_default_name(server)
        test_fetch_faults(server)
        test_fetch_date_line_stations_noaa(server)
        test_age_and_default_name(server)
        test_written_counts(server)
        test_convert_hostile(server)
        test_output_targets(server)
        test_fetch_limits(server)
    finally:
        server.shutdown()
    sys.exit(CHECKS.summary())


main()
