#!/usr/bin/env python3
"""Bad input tests: the real nubis-run on observation files, station lists and settings
that no one should ever write, and that someone will.

Usage: bad_input_test.py NUBIS_RUN FIXTURE_DIR PEAK_MEMORY

Every case works on a scratch copy of the fixture folder. Nothing may crash (a run ends
with 0 or, where the input names something that is not there, a DOS error number and a
message), nothing may hang (each run has a time limit, and CTest one for the whole), the
files written must be whole (a listing with its header, an adventure with its closing,
CR LF line ends, no line beyond the 255 characters of a text), and the memory of a run
over a million lines must stay near that of a run over a few.
"""

import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from files import snapshot  # noqa: E402

NUBIS_RUN = os.path.abspath(sys.argv[1])
FIXTURE = os.path.abspath(sys.argv[2])
PEAK_MEMORY = os.path.abspath(sys.argv[3])
RUN_SECONDS = 240

passed = 0
failed = []

DIRECTORIES = b"OBS\r\nADV\r\nFLTSHOP\r\n"
AREA = b"CFG LONDON    0 0 0   N51.48 W000.45  N51.50 E000.05    80 EGLL EGLC\r\n"
REPORT = b"EGLL 231250Z 27015KT 9999 FEW020 12/08 Q1013"
MODULE_END = b"ATC_BACK:   ; und tschuess\r\n"
STANDALONE_END = b"RETURN\r\n"


def record(ok, what):
    global passed
    if ok:
        passed += 1
    else:
        failed.append(what)
        print("FAIL:", what)


class Scratch:
    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="nubis-bad-")
        shutil.copytree(FIXTURE, self.path, dirs_exist_ok=True)

    def host(self, rel):
        return os.path.join(self.path, rel)

    def write(self, rel, data):
        with open(self.host(rel), "wb") as f:
            f.write(data)

    def read(self, rel):
        with open(self.host(rel), "rb") as f:
            return f.read()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)


class Result:
    def __init__(self, code, out, err, max_rss_kib):
        self.code = code
        self.out = out
        self.err = err
        self.max_rss_kib = max_rss_kib

    def counter(self, label):
        """A count of the final statistics ("Stations written"), or None."""
        m = re.search(re.escape(label) + r"\.*:\s*(-?\d+)", self.out)
        return int(m.group(1)) if m else None


def run(s, args, env=None, measure=False):
    """Runs nubis-run in the scratch folder, with a time limit: a run beyond it is a
    hang. Measured, it runs under the launcher that tells its peak memory."""
    rss_path = s.host("peak.$$$")
    prefix = [PEAK_MEMORY, rss_path] if measure else []
    try:
        p = subprocess.run([*prefix, NUBIS_RUN, *args], cwd=s.path, env=env,
                           capture_output=True, timeout=RUN_SECONDS)
    except subprocess.TimeoutExpired:
        record(False, "%s: finished within %ds" % (args, RUN_SECONDS))
        return Result(-1, "", "", 0)
    max_rss_kib = 0
    if measure:
        with open(rss_path) as f:
            max_rss_kib = int(f.read())
        os.remove(rss_path)
    return Result(p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1"),
                  max_rss_kib)


def check_text_file(what, data, first=None, last=None):
    record(data.endswith(b"\r\n"), "%s: ends with CR LF" % what)
    record(re.search(rb"(?<!\r)\n", data) is None, "%s: no LF without its CR" % what)
    lines = data.split(b"\r\n")
    longest = max(len(line) for line in lines)
    record(longest <= 255, "%s: lines of at most 255 characters (longest %d)" % (what, longest))
    if first is not None:
        record(data.startswith(first), "%s: begins with %r" % (what, first))
    if last is not None:
        record(data.endswith(last), "%s: ends with %r" % (what, last))


def check_whole_run(what, s, r):
    """A run that ended normally and wrote whole files: the listing and exactly one new
    adventure source with its closing section."""
    record(r.code == 0, "%s: exit 0 (got %d; stderr %r)" % (what, r.code, r.err[-300:]))
    if r.code != 0:
        return
    listing = s.read("NUBIS.RPT")
    check_text_file(what + ": NUBIS.RPT", listing, first=b"NUBIS06/")
    written = [d for d in ("FLTSHOP", "ADV")
               if s.read(d + "/NUBIS00.TXT") != FIXTURE_SOURCES[d]]
    record(len(written) == 1, "%s: one new adventure source (in %s)" % (what, written))
    for d in written:
        source = s.read(d + "/NUBIS00.TXT")
        check_text_file("%s: %s/NUBIS00.TXT" % (what, d), source)
        # The closing section of either form, to its last line.
        standalone = b"\r\nGOTO NUBIS_MAIN\r\n" in source
        record(source.endswith(STANDALONE_END if standalone else MODULE_END),
               "%s: %s/NUBIS00.TXT is closed" % (what, d))
    record(r.counter("OBS-Lines read") is not None, "%s: statistics printed" % what)


with open(os.path.join(FIXTURE, "FLTSHOP/NUBIS00.TXT"), "rb") as f:
    FIXTURE_SOURCES = {"FLTSHOP": f.read()}
with open(os.path.join(FIXTURE, "ADV/NUBIS00.TXT"), "rb") as f:
    FIXTURE_SOURCES["ADV"] = f.read()


def station_code(prefix, n):
    return prefix + chr(65 + n // 676 % 26) + chr(65 + n // 26 % 26) + chr(65 + n % 26)


def station_line(code, latitude=b" 5148", longitude=b"  -045", elevation=b"  25",
                 name=b"SOMEWHERE"):
    # Columns: 1-5 WMO, 7-10 code, 12-16 latitude, 18-23 longitude, 25-28 elevation,
    # 33-47 name.
    return b"99999 " + code.encode() + b" " + latitude + b" " + longitude + b" " + \
        elevation + b"    " + name.ljust(15) + b"\r\n"


def check_nothing_written(what, s, r, before, why):
    """A run that had no station to write: exit 65, `why` said on stderr, and every file
    of the start directory (older adventures, listing, settings) as it was, byte for
    byte, with no file added."""
    record(r.code == 65, "%s: exit 65 (got %d; stderr %r)" % (what, r.code, r.err[-300:]))
    record(why in r.err, "%s: says %r (%r)" % (what, why, r.err[-300:]))
    after = snapshot(s.path)
    record(after == before, "%s: nothing changed (changed: %s)" % (
        what, sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k))))


NOTHING_WRITTEN = "nothing was written ("
NO_TEXT = "is not a text file"


def obs_run(what, obs, args=("OBS/BAD.OBS",), stations=None, settings=None, nothing=False):
    """Runs on the observation text `obs`. With `nothing` (the text the run must say
    instead) the run writes nothing; with None either outcome is sound, as long as it is
    whole: a run that writes stations, or one that says it wrote none and changed nothing."""
    with Scratch() as s:
        s.write("OBS/BAD.OBS", obs)
        if stations is not None:
            s.write("ICAO.DAT", stations)
        if settings is not None:
            s.write("NUBIS06.INI", settings)
        before = snapshot(s.path)
        r = run(s, list(args))
        if nothing is None:
            nothing = NOTHING_WRITTEN if r.code == 65 else False
        if nothing:
            check_nothing_written(what, s, r, before, nothing)
        else:
            check_whole_run(what, s, r)
        return r


def line_lengths():
    # Observation lines of 0 to 1000 characters, each ended by "=" where it fits: every
    # one beyond 80 characters loses its tail, "=" included, and joins the next lines.
    lines = [(REPORT + b" ") * 30 for _ in range(1001)]
    obs = b"".join((lines[n][: n - 1] + b"=" if n else b"") + b"\r\n" for n in range(1001))
    r = obs_run("observation lines of 0..1000 characters", obs)
    record(r.counter("Stations written") == 1,
           "observation lines of 0..1000 characters: EGLL written once (%s)"
           % r.counter("Stations written"))

    # Station lines of 0 to 1000 characters: each is a station, whatever it holds, but
    # for those whose code is there and whose elevation is cut short (10 to 26
    # characters, lines 11 to 27): they are skipped, and the user is told once.
    stations = b"".join(station_line("EGLL").rstrip(b"\r\n").ljust(n, b"X")[:n] + b"\r\n"
                        for n in range(1001))
    r = obs_run("station lines of 0..1000 characters", REPORT + b"=\r\n", stations=stations)
    record("984 ICAO-Locator have been loaded" in r.out,
           "station lines of 0..1000 characters: every whole line a station (%r)" % r.out[:60])
    record(r.err.count("17 line(s) of ICAO.DAT skipped") == 1 and "line 11." in r.err,
           "station lines of 0..1000 characters: the skipped lines told once (%r)" % r.err)

    # Settings lines of 3 to 1000 characters, all areas; the table keeps 100.
    area = AREA.rstrip(b"\r\n")
    settings = DIRECTORIES + b"".join(area.ljust(n, b"X")[:n] + b"\r\n" for n in range(3, 1001))
    obs_run("settings lines of 3..1000 characters", REPORT + b"=\r\n", settings=settings,
            nothing=None)


def every_byte():
    # One station per byte value, each with a report that holds the byte as a group of
    # its own: no byte may keep its station out of the adventure. Ctrl-Z is left out
    # here, as it ends a DOS text file; its own case follows.
    values = [b for b in range(256) if b != 0x1A]
    stations = b"".join(station_line(station_code("B", b)) for b in values)
    obs = b"".join(station_code("B", b).encode() + b" 231250Z 27015KT 9999 " + bytes([b]) +
                   b" FEW020 12/08 Q1013=\r\n" for b in values)
    area = b"CFG LONDON    0 0 0   N51.48 W000.45  N51.50 E000.05    80 BAAA BAAB\r\n"
    r = obs_run("every byte value in a report", obs, stations=stations,
                settings=DIRECTORIES + area)
    record(r.counter("Stations written") == len(values),
           "every byte value in a report: all %d stations written (got %s)"
           % (len(values), r.counter("Stations written")))

    obs = REPORT + b"=\r\n\x1a\r\nEGLC 231250Z 09005KT CAVOK 15/07 Q1020=\r\n"
    r = obs_run("Ctrl-Z ends the observation file", obs)
    record(r.counter("Stations written") == 1,
           "Ctrl-Z ends the observation file: the report after it is not read (%s)"
           % r.counter("Stations written"))

    # NUL bytes in numbers: no text, refused before the run.
    obs = b"EGLL 231250Z 270\x0015KT 9999 FEW\x00020 12/08 Q10\x0013=\r\n\x00\x00\x00\r\n"
    obs_run("NUL inside groups and lines of NUL", obs, nothing=NO_TEXT)


def line_ends_and_blanks():
    # Lines ended by CR alone are one line, read up to 80 characters: only the first
    # report is seen.
    obs = (REPORT + b"=\r" + b"EGLC 231250Z 09005KT CAVOK 15/07 Q1020=\r") * 20
    r = obs_run("lines ended by CR alone", obs)
    record(r.counter("Stations written") == 1,
           "lines ended by CR alone: one line, one station (%s)" % r.counter("Stations written"))

    obs_run("tabs between the groups", REPORT.replace(b" ", b"\t") + b"=\r\n" +
            b"EGLC\t231250Z 09005KT\tCAVOK 15/07\t\tQ1020=\r\n\t\t\r\n")
    obs_run("LF line ends, and LF CR", REPORT + b"=\n" + REPORT + b"=\n\r" + REPORT + b"=")

    for what, obs in [("a report of only =", b"="), ("lines of only =", b"=\r\n" * 1000),
                      ("= and blanks", b"  =  \r\n =\r\n= = =\r\n"),
                      ("an empty observation file", b"")]:
        r = obs_run(what, obs, nothing=NOTHING_WRITTEN)
        record(r.counter("Stations written") == 0,
               "%s: the statistics say no station was written (%s)"
               % (what, r.counter("Stations written")))


def binary_junk():
    rng = random.Random(1997)
    junk = bytes(rng.getrandbits(8) for _ in range(1 << 20))
    obs_run("binary junk as observation file", junk, nothing=NO_TEXT)
    # No printing character anywhere, yet no NUL: refused all the same.
    obs_run("control characters as observation file",
            bytes(b for b in junk if b not in (0, 9, 10, 12, 13, 0x1A) and (b < 32 or b > 126)),
            nothing=NO_TEXT)
    obs_run("binary junk as station list", REPORT + b"=\r\n", stations=junk[: 1 << 16],
            nothing=None)
    with Scratch() as s:
        s.write("ADV/JUNK.TXT", junk[: 1 << 16])
        s.write("OBS/BAD.OBS", REPORT + b"=\r\n")
        r = run(s, ["--area", "ALONE", "--module", "ADV/JUNK.TXT", "OBS/BAD.OBS"])
        check_whole_run("binary junk as custom module", s, r)
    # Junk settings name junk directories: the run cannot find its output directory and
    # says so, with the DOS number, rather than crashing.
    with Scratch() as s:
        s.write("NUBIS06.INI", junk[: 1 << 14])
        r = run(s, ["OBS/LONDON.OBS"])
        record(r.code in (0, 3), "binary junk as settings: exit 0 or 3 (got %d: %r)"
               % (r.code, r.err[-200:]))
        if r.code == 3:
            record("DOS error 3" in r.err, "binary junk as settings: the error says why")


def many_lines():
    # A million lines and never an "=": the report runs to the end of the file and is
    # dropped there. Its memory stays that of a small run.
    line = REPORT + b"\r\n"
    with Scratch() as s:
        s.write("OBS/SMALL.OBS", line * 10)
        with open(s.host("OBS/HUGE.OBS"), "wb") as f:
            for _ in range(100):
                f.write(line * 10000)
        # AddressSanitizer holds freed memory back (up to 256 MiB) to catch late uses; a
        # sanitized build measures the program's own memory without that quarantine.
        env = dict(os.environ)
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":quarantine_size_mb=0"
        small = run(s, ["OBS/SMALL.OBS"], env, measure=True)
        huge = run(s, ["OBS/HUGE.OBS"], env, measure=True)
        record(huge.code == 65 and NOTHING_WRITTEN in huge.err,
               "a million lines without =: nothing written, exit 65 (got %d: %r)"
               % (huge.code, huge.err[-300:]))
        record(huge.counter("Stations written") == 0,
               "a million lines without =: the unfinished report is dropped (%s)"
               % huge.counter("Stations written"))
        growth = huge.max_rss_kib - small.max_rss_kib
        print("peak memory: %d KiB over 10 lines, %d KiB over a million"
              % (small.max_rss_kib, huge.max_rss_kib))
        record(small.max_rss_kib > 0 and growth < 16 * 1024,
               "a million lines without =: memory stays flat (%d KiB more than 10 lines, "
               "for a file of %d MiB)" % (growth, os.path.getsize(s.host("OBS/HUGE.OBS")) >> 20))


def long_station_list():
    # 5000 stations: the first 2000 are loaded, the user is told once, and a station
    # beyond them is not known.
    stations = b"".join(station_line(station_code("C", n)) for n in range(5000))
    obs = (station_code("C", 0) + " 231250Z 27015KT 9999 FEW020 12/08 Q1013=\r\n" +
           station_code("C", 3999) + " 231250Z 27015KT 9999 FEW020 12/08 Q1013=\r\n").encode()
    r = obs_run("a station list of 5000 lines", obs, stations=stations)
    record("2000 ICAO-Locator have been loaded" in r.out,
           "a station list of 5000 lines: 2000 loaded (%r)" % r.out[:60])
    record(r.err.count("more than 2000 stations") == 1,
           "a station list of 5000 lines: told once (%r)" % r.err)
    record(r.counter("Stations written") == 1,
           "a station list of 5000 lines: station 4000 unknown (%s written)"
           % r.counter("Stations written"))


def bad_settings():
    # Area lines with missing words, huge and negative numbers, positions and widths out
    # of range: an area whose positions or width are out of range is left out of the
    # table, the warning naming its line, and the run takes the built-in WORLD; the
    # others run as they are.
    areas = [
        (b"CFG", True),
        (b"CFG SHORT", True),
        (b"CFG SHORT 0 0", True),
        (b"CFG NOWIDTH 0 0 0 N51.48 W000.45 N51.50 E000.05", False),
        (b"CFG HUGE 99999999999 99999999999 99999999999 N99999999999 E99999999999 "
         b"S99999999999 W99999999999 99999999999 EGLL EGLC", True),
        (b"CFG NEGATIVE -1 -1 -1 N-51.48 W-000.45 S-51.50 E-000.05 -80", True),
        (b"CFG WRAPS 256 257 259 N51.48 W000.45 N51.50 E000.05 80", False),
        (b"CFG FAR 0 0 0 N999.99 E999.99 S999.99 W999.99 80", True),
        (b"CFG NOWHERE 0 0 0 X51.48 Y000.45 Z51.50 Q000.05 80", True),
        (b"CFG ZEROWIDE 0 0 0 N51.48 W000.45 N51.50 E000.05 0", False),
        (b"CFG BACKWARD 0 0 0 N51.48 W000.45 N51.50 E000.05 -9999", True),
        (b"CFG WIDEST 0 0 0 N51.48 W000.45 N51.50 E000.05 99999", True),
        (b"CFG WIDE 0 0 0 N51.48 W000.45 N51.50 E000.05 32767", False),
        (b"CFG EXPONENT 0 0 0 N5E1 W1E2 N1E308 E-1E-308 1E308", True),
        (b"CFG POINTS 0 0 0 N. W. N.. E... .", True),
        (b"CFG NAN 0 0 0 NNAN0 WINF SNAN EINFINITY NAN", True),
    ]
    for area, refused in areas:
        what = "settings %r" % area.decode()
        r = obs_run(what, open(os.path.join(FIXTURE, "OBS/LONDON.OBS"), "rb").read(),
                    settings=DIRECTORIES + area + b"\r\n", nothing=None)
        told = "1 area(s) left out, their numbers out of range:" in r.err and "line 4: " in r.err
        record(told == refused, "%s: %s" % (what, "left out, naming line 4" if refused else
                                            "taken as it is") + " (%r)" % r.err[-300:])

    # Directory lines missing: the defaults are the directories of those names below the
    # start directory (no DOS drive is mapped here), which the fixture has; the setup
    # message says the file is incomplete.
    with Scratch() as s:
        s.write("NUBIS06.INI", AREA)
        r = run(s, ["OBS/LONDON.OBS"])
        check_whole_run("settings without directory lines", s, r)
        record("Setup incomplete!" in r.err and "NUBIS06.INI" in r.err,
               "settings without directory lines: the setup message (%r)" % r.err[-200:])

    # Stations whose positions and elevations are out of range, inside and outside the
    # area.
    stations = (station_line("XNOR", b" 9999", b" 99999", b"9999") +
                station_line("XSOU", b"-9999", b"-99999", b"-999") +
                station_line("XDOT", b" ....", b"......", b"....") +
                station_line("XLET", b"NORTH", b"  WEST", b"HIGH") +
                station_line("XBIG", b" 5148", b"  -045", b"9999"))
    obs = b"".join(c + b" 231250Z 27015G35KT 9999 SCT020CB 12/08 Q1013=\r\n"
                   for c in (b"XNOR", b"XSOU", b"XDOT", b"XLET", b"XBIG"))
    wide = b"CFG WORLD     0 0 0   N90.00 W000.00  S90.00 W000.00 32767\r\n"
    for settings in (DIRECTORIES + AREA, DIRECTORIES + wide):
        obs_run("stations out of range (%s)" % settings.split()[4].decode(), obs,
                stations=stations, settings=settings, nothing=None)


line_lengths()
every_byte()
line_ends_and_blanks()
binary_junk()
many_lines()
long_station_list()
bad_settings()
print("%d passed, %d failed" % (passed, len(failed)))
sys.exit(1 if failed else 0)
