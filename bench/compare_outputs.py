#!/usr/bin/env python3
"""Two builds, the same bytes: runs two fixed_run programs over the same inputs and
compares everything they leave behind.

Usage: compare_outputs.py OLD_FIXED_RUN NEW_FIXED_RUN BENCH_DATA SOURCE_DIR

OLD_FIXED_RUN is bench/fixed_run of the build before a change, NEW_FIXED_RUN that of the
build after it, each a command with its options if need be (split as a shell splits
words): "build-bench/bench/fixed_run --plain" against "build-bench/bench/fixed_run"
compares the quick look at the reports a run only counts with the plain way of reading
every report, in one build (`make bench` does that). BENCH_DATA is the bench-data folder
of `make bench`. Every case runs in
a fresh scratch copy of a start directory, once with each program; NUBIS.RPT, the
adventure sources, standard output and error and the exit status must be equal byte for
byte. The cases: the benchmark files of every size, files made from them (in small
letters, with LF line ends only), the real reports one a line and uncut, with mixed
case and line ends, reports broken at random places, a megabyte of junk ending in a
Ctrl-Z, the demo with its three areas, and the fuzz seeds of the whole run; each over
four areas (the benchmark's, the whole world, a southern and western one with sound
check, and a standalone one).

A speed-up must not change a byte, and the golden tests hold only small files: this is
the check for large ones. Exit status 1 when any case differs.
"""

import filecmp
import glob
import os
import random
import shlex
import shutil
import subprocess
import sys
import tempfile

def command(text):
    words = shlex.split(text)
    return [os.path.abspath(words[0])] + words[1:]


OLD, NEW = command(sys.argv[1]), command(sys.argv[2])
DATA, SOURCE = os.path.abspath(sys.argv[3]), os.path.abspath(sys.argv[4])

EXTRA_AREAS = (
    b"CFG WORLD     0 0 0   N00.00 W179.00  N00.01 E179.00 32000 XXXX YYYY\r\n"
    b"CFG SOUTH     1 1 2   S33.39 W070.79  N04.70 W074.15  9000 SCEL SKBO\r\n"
    b"CFG STAND     0 1 1   N40.64 W073.78  N51.47 W000.46  3000 KJFK EGLL\r\n")
AREAS = ("BENCH", "WORLD", "SOUTH", "STAND")


def variants(folder):
    """Observation files that take the run's less travelled ways."""
    rng = random.Random(5)
    with open(os.path.join(DATA, "100000", "OBS", "BENCH.OBS"), "rb") as f:
        bench = f.read()
    with open(os.path.join(SOURCE, "tests", "data", "real-metars.txt"), "rb") as f:
        corpus = [line.rstrip(b"\r") for line in f.read().split(b"\n") if line.strip()]
    files = {"LOWER": bench.lower(), "LF": bench.replace(b"\r", b"")}
    long_lines = []
    for _ in range(20000):
        report = rng.choice(corpus)
        if rng.random() < 0.1:
            report = report.lower()
        long_lines.append(report + b"=" + rng.choice([b"\r\n", b"\n", b"\r\r\n"]))
    files["LONG"] = b"".join(long_lines)
    junk = bytearray(rng.randrange(256) for _ in range(1 << 20))
    for k in range(0, len(junk), 37):
        junk[k] = 10
    for k in range(5, len(junk), 53):
        junk[k] = ord("=")
    files["JUNK"] = bytes(junk).replace(b"\x1a", b"\x1b") + b"\x1aEHAM 121150Z 24010KT=\r\n"
    broken = []
    for i in range(30000):
        if i % 25 == 0:
            broken.append(b"##%02d%02d00\r\n" % (rng.randint(1, 28), rng.randint(0, 23)))
        words = rng.choice(corpus).split(b" ")
        cut = rng.randrange(1, len(words) + 1)
        broken.append(b" " * rng.randrange(3) + b" ".join(words[:cut]) + b" " * rng.randrange(3) +
                      b"\r\n")
        broken.append(b"   " + b" ".join(words[cut:]) + b" = \r\n" if cut < len(words) else
                      b"=\r\n")
    files["BROKEN"] = b"".join(broken)
    paths = {}
    for name, content in files.items():
        paths[name] = os.path.join(folder, name + ".OBS")
        with open(paths[name], "wb") as f:
            f.write(content)
    return paths


def run(program, start, obs, args, work):
    shutil.copytree(start, work, ignore=shutil.ignore_patterns("BENCH.OBS", "NUBIS*.TXT",
                                                               "NUBIS.RPT", "NUBIS*.ADV"))
    for sub in ("OBS", "ADV", "FLTSHOP"):
        os.makedirs(os.path.join(work, sub), exist_ok=True)
    with open(os.path.join(work, "NUBIS06.INI"), "ab") as f:
        f.write(EXTRA_AREAS)
    # The run only reads it: a link spares copying a large file for every case.
    try:
        os.link(obs, os.path.join(work, "OBS", "IN.OBS"))
    except OSError:
        shutil.copyfile(obs, os.path.join(work, "OBS", "IN.OBS"))
    with open(os.path.join(work, "stdout.txt"), "wb") as out, \
            open(os.path.join(work, "stderr.txt"), "wb") as err:
        status = subprocess.run(program + args + ["OBS/IN.OBS"], cwd=work, stdout=out,
                                stderr=err).returncode
    with open(os.path.join(work, "status.txt"), "w") as f:
        f.write(str(status))
    # The programs name the files they wrote by their full paths, which hold the scratch
    # directory of the case: those are the same once that directory is named alike.
    for name in ("stdout.txt", "stderr.txt"):
        path = os.path.join(work, name)
        with open(path, "rb") as f:
            content = f.read()
        with open(path, "wb") as f:
            f.write(content.replace(os.fsencode(work), b"WORK"))


def same_trees(a, b):
    c = filecmp.dircmp(a, b)
    if c.left_only or c.right_only or c.funny_files:
        return False
    _, mismatch, errors = filecmp.cmpfiles(a, b, c.common_files, shallow=False)
    return not mismatch and not errors and all(
        same_trees(os.path.join(a, d), os.path.join(b, d)) for d in c.common_dirs)


def main():
    scratch = tempfile.mkdtemp(prefix="nubis-compare-")
    try:
        cases = []
        for size in sorted(os.listdir(DATA), key=int):
            start = os.path.join(DATA, size)
            cases += [("bench-%s" % size, start, os.path.join(start, "OBS", "BENCH.OBS"), a)
                      for a in AREAS]
        small = os.path.join(DATA, sorted(os.listdir(DATA), key=int)[0])
        for name, path in variants(scratch).items():
            cases += [(name.lower(), small, path, a) for a in AREAS]
        demo = os.path.join(SOURCE, "demo")
        cases += [("demo", demo, os.path.join(demo, "OBS", "EUROPE.OBS"), "ZURICH"),
                  ("demo", demo, os.path.join(demo, "OBS", "ANDES.OBS"), "ANDES"),
                  ("demo-module", demo, os.path.join(demo, "OBS", "ATLANTIC.OBS"), "ATLANTIC")]
        for seed in sorted(glob.glob(os.path.join(SOURCE, "fuzz", "*", "run_weather", "*"))):
            cases += [("fuzz-" + os.path.basename(seed), small, seed, a) for a in ("WORLD", "STAND")]

        different = 0
        for number, (name, start, obs, area) in enumerate(cases):
            args = ["--area", area]
            if name == "demo-module":
                args += ["--module", "ADV/CUSTOM.TXT"]
            old = os.path.join(scratch, "%d-old" % number)
            new = os.path.join(scratch, "%d-new" % number)
            run(OLD, start, obs, args, old)
            run(NEW, start, obs, args, new)
            if not same_trees(old, new):
                different += 1
                print("DIFFERENT: %s over %s (kept in %s and %s)" % (name, area, old, new))
            else:
                shutil.rmtree(old)
                shutil.rmtree(new)
        print("%d cases, %d different" % (len(cases), different))
        return 1 if different else 0
    finally:
        if not any(name.endswith(("-old", "-new")) for name in os.listdir(scratch)):
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
