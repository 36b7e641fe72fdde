#!/usr/bin/env python3
"""The figures of `make bench`: micro-benchmarks, whole runs, start-up, and the targets.

Usage: run_bench.py BUILD_DIR SOURCE_DIR

BUILD_DIR is a Release build with -DNUBIS_BENCH=ON (nubis-run, nubis, bench/nubis_bench,
bench/read_lines, bench/fixed_run built). The data goes to BUILD_DIR/bench-data, made by
make_bench_data.py from the real reports of tests/data/real-metars.txt the first time.

Whole runs: each program runs several times on each file, warm in the page cache, and
its best wall time counts (other work on the machine only ever adds time); peak memory is
the largest maximum resident set seen, from /usr/bin/time. Beside nubis-run the same
script times `wc -l`, `cat > /dev/null` and read_lines (the run's own line reading and
nothing else), so that the ratios compare programs measured together; and once more
nubis-run and wc -l each held to one processor (taskset), where nubis-run starts no
helper threads: the single-threaded figure.
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "support"))
from tmux_harness import TmuxServer  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
SOURCE = os.path.abspath(sys.argv[2])
DATA = os.path.join(BUILD, "bench-data")
CORPUS = os.path.join(SOURCE, "tests", "data", "real-metars.txt")
# The scale table runs from 10^3 to 10^7 reports; the targets are for 10^6.
SIZES = [1000, 10000, 100000, 1000000, 10000000]
REPEATS = {1000: 15, 10000: 15, 100000: 9, 1000000: 7, 10000000: 3}
BIG = 1000000
NUBIS_RUN = os.path.join(BUILD, "app", "nubis-run")
NUBIS = os.path.join(BUILD, "app", "nubis")
MICRO = os.path.join(BUILD, "bench", "nubis_bench")
FIXED_RUN = os.path.join(BUILD, "bench", "fixed_run")
READ_LINES = os.path.join(BUILD, "bench", "read_lines")
OBS = os.path.join("OBS", "BENCH.OBS")
# A command run with this before it may use one processor only (the first this script may).
ONE_PROCESSOR = ["taskset", "-c", str(min(os.sched_getaffinity(0)))]

# The targets of the performance work.
TIME_RATIO_TARGET = 3.0  # nubis-run over 10^6 reports against wc -l on the same file
SEVERAL_THREADS_TARGET = 2.0  # the same where the run's filter has several processors
MEMORY_GROWTH_TARGET = 0.10  # 10^6 reports against 10^3 reports
MEMORY_LIMIT_KIB = 8 * 1024
FASTEST_OTHER_DECODER = 180000.0  # reports per second, measured earlier on this machine
OTHER_DECODER_SHARE_OF_WC = 1.0 / 200  # its rate as a share of wc -l's line rate
DECODE_FACTOR = 10.0
KEPT_REPORT_NS_TARGET = 700.0  # DecodeReport with WriteStationBlock, a kept report
FIRST_FRAME_TARGET = 0.050  # seconds from starting nubis to its first frame
EMPTY_RUN_TARGET = 0.003  # seconds for nubis-run over an empty file: start-up alone
SCREEN_RUN_FIXED = 0.5  # the full-screen run: this many seconds plus ...
SCREEN_RUN_FACTOR = 1.5  # ... this many times nubis-run, its pause aside
SCREEN_RUN_PAUSE = 0.5  # the pause with the station count before a run reads

verdicts = []
PASS_MS = {}  # the micro-benchmarks timed in milliseconds: the time of one pass


def verdict(ok, text):
    verdicts.append(("met    " if ok else "NOT MET") + "  " + text)


def make_data():
    subprocess.run([sys.executable, os.path.join(SOURCE, "bench", "make_bench_data.py"), CORPUS,
                    os.path.join(SOURCE, "data", "stations"),
                    os.path.join(SOURCE, "data", "ICAO.DAT"), DATA] + [str(s) for s in SIZES],
                   check=True)


def clean_outputs(start):
    for sub in ("FLTSHOP", "ADV"):
        folder = os.path.join(start, sub)
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
    listing = os.path.join(start, "NUBIS.RPT")
    if os.path.exists(listing):
        os.remove(listing)


def timed(command, cwd, stdout=subprocess.DEVNULL):
    """Wall time in seconds and peak memory in KiB of one run of `command`."""
    with tempfile.NamedTemporaryFile("r") as report:
        started = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command, cwd=cwd,
                       stdout=stdout, check=True)
        elapsed = time.perf_counter() - started
        return elapsed, int(report.read().split()[-1])


def best_of(command, cwd, repeats, before=None, stdout=subprocess.DEVNULL):
    times, peaks = [], []
    for _ in range(repeats):
        if before:
            before()
        elapsed, peak = timed(command, cwd, stdout)
        times.append(elapsed)
        peaks.append(peak)
    return min(times), statistics.median(times), max(peaks)


def whole_runs():
    print("\n== Whole runs (best of several runs, file warm in the page cache) ==\n")
    rows = {}
    for size in SIZES:
        start = os.path.join(DATA, str(size))
        path = os.path.join(start, OBS)
        with open(path, "rb") as f:
            lines = f.read().count(b"\n")
        megabytes = os.path.getsize(path) / 1e6
        repeats = REPEATS[size]
        subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)
        wc = best_of(["wc", "-l", OBS], start, repeats)
        with open(os.devnull, "wb") as null:
            cat = best_of(["cat", OBS], start, repeats, stdout=null)
        read = best_of([READ_LINES, OBS], start, repeats)
        run = best_of([NUBIS_RUN, OBS], start, repeats, before=lambda: clean_outputs(start))
        # Held to one processor, nubis-run starts no helper threads: the run on one thread,
        # beside wc -l held to the same processor.
        one = best_of(ONE_PROCESSOR + [NUBIS_RUN, OBS], start, repeats,
                      before=lambda: clean_outputs(start))
        wc_one = best_of(ONE_PROCESSOR + ["wc", "-l", OBS], start, repeats)
        rows[size] = dict(lines=lines, mb=megabytes, wc=wc, cat=cat, read=read, run=run,
                          one=one, wc_one=wc_one)

    header = ("%9s %9s %7s | %8s %8s %10s %10s | %7s %7s %7s | %8s %8s | %8s %7s" %
              ("reports", "lines", "MB", "wc -l", "cat", "read_lines", "nubis-run", "run/wc",
               "run/cat", "read/wc", "ns/report", "peak KiB", "1 thread", "1 th/wc"))
    print(header)
    print("-" * len(header))
    for size, r in rows.items():
        wc, cat, read, run = r["wc"][0], r["cat"][0], r["read"][0], r["run"][0]
        one, wc_one = r["one"][0], r["wc_one"][0]
        print("%9d %9d %7.1f | %6.1fms %6.1fms %8.1fms %8.1fms | %6.1fx %6.1fx %6.1fx | %8.0f %8d "
              "| %6.1fms %6.1fx" %
              (size, r["lines"], r["mb"], wc * 1e3, cat * 1e3, read * 1e3, run * 1e3, run / wc,
               run / cat, read / wc, run / size * 1e9, r["run"][2], one * 1e3, one / wc_one))
    print("\n(median times of nubis-run: %s; peak memory of wc -l: %d KiB)" %
          (", ".join("%d reports %.1f ms" % (s, r["run"][1] * 1e3) for s, r in rows.items()),
           rows[BIG]["wc"][2]))

    big, small = rows[BIG], rows[SIZES[0]]
    ratio = big["one"][0] / big["wc_one"][0]
    verdict(ratio <= TIME_RATIO_TARGET,
            "nubis-run over 10^6 reports within %.0fx wc -l, single-threaded (both held to one "
            "processor): %.1fx (%.1f ms against %.1f ms)" %
            (TIME_RATIO_TARGET, ratio, big["one"][0] * 1e3, big["wc_one"][0] * 1e3))
    growth = big["run"][2] / small["run"][2] - 1
    verdict(growth <= MEMORY_GROWTH_TARGET,
            "peak memory of 10^6 reports within %d%% of 10^3 reports: %+.1f%% (%d KiB against "
            "%d KiB)" % (MEMORY_GROWTH_TARGET * 100, growth * 100, big["run"][2],
                         small["run"][2]))
    verdict(big["run"][2] < MEMORY_LIMIT_KIB,
            "peak memory under 8 MiB: %d KiB" % big["run"][2])
    return big


def several_threads():
    """The filter on several threads, as nubis-run reads a large file on a machine of
    several processors, against the same build on one thread (fixed_run --one-thread),
    and nubis-run against wc -l: wall times, best of several runs each."""
    print("\n== The filter on several threads, 10^6 reports ==\n")
    start = os.path.join(DATA, str(BIG))
    repeats = REPEATS[BIG]
    clean = lambda: clean_outputs(start)
    one = best_of([FIXED_RUN, "--one-thread", OBS], start, repeats, before=clean)
    several = best_of([FIXED_RUN, OBS], start, repeats, before=clean)
    run = best_of([NUBIS_RUN, OBS], start, repeats, before=clean)
    wc = best_of(["wc", "-l", OBS], start, repeats)
    print("one thread %.1f ms, several %.1f ms (%.2f of it); nubis-run %.1f ms, wc -l %.1f ms; "
          "peak memory %d KiB on one thread, %d KiB on several" %
          (one[0] * 1e3, several[0] * 1e3, several[0] / one[0], run[0] * 1e3, wc[0] * 1e3,
           one[2], several[2]))
    ratio = run[0] / wc[0]
    verdict(ratio <= SEVERAL_THREADS_TARGET,
            "nubis-run over 10^6 reports within %.0fx wc -l on several processors: %.1fx "
            "(%.1f ms against %.1f ms, %d processors)" %
            (SEVERAL_THREADS_TARGET, ratio, run[0] * 1e3, wc[0] * 1e3, os.cpu_count() or 1))


def micro(start):
    print("\n== Micro-benchmarks (Google Benchmark) ==\n")
    out = os.path.join(BUILD, "bench-micro.json")
    # The filter's benchmark over the 10^6-report file, the file of the 3x target.
    subprocess.run([MICRO, "--benchmark_out=" + out, "--benchmark_out_format=json",
                    "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true",
                    start, CORPUS, os.path.join(DATA, "1000000", OBS)], check=True, cwd=BUILD)
    with open(out) as f:
        results = json.load(f)["benchmarks"]
    rates = {}
    for b in results:
        if b.get("aggregate_name") == "median":
            rates[b["run_name"]] = b.get("items_per_second", 0.0)
            # The time of one pass, in the benchmark's unit (milliseconds where it says so).
            if b.get("time_unit") == "ms":
                PASS_MS[b["run_name"]] = b.get("real_time", 0.0)
    return rates


def filter_alone(rates, big):
    """The report filter with no reading and no decoding, against the whole run on one
    processor: how much of the run is the filter's."""
    rate = rates.get("BM_FilterCountedReports", 0.0)
    if rate <= 0:
        return
    print("\n== The report filter alone ==\n")
    print("the 10^6-report file in memory, every station outside the area: %.1f ns a report "
          "counted, %.1f ms for the file; nubis-run on one processor %.1f ms, wc -l %.1f ms" %
          (1e9 / rate, PASS_MS.get("BM_FilterCountedReports", 0.0), big["one"][0] * 1e3,
           big["wc_one"][0] * 1e3))


def decoding(rates, big):
    kept = rates.get("BM_DecodeKeptReport", 0.0)
    mixed = rates.get("BM_DecodeMixedReport", 0.0)
    wc_line_rate = big["lines"] / big["wc"][0]
    print("\n== Decoding ==\n")
    print("DecodeReport with WriteStationBlock, kept stations: %10.0f reports/s" % kept)
    print("DecodeReport over the corpus, after every station was written: %10.0f reports/s" %
          mixed)
    print("wc -l on the 10^6-report file: %.0f lines/s; the other decoder's share of it (1/200): "
          "%.0f reports/s" % (wc_line_rate, wc_line_rate * OTHER_DECODER_SHARE_OF_WC))
    target = FASTEST_OTHER_DECODER * DECODE_FACTOR
    verdict(kept >= target,
            "decoding kept reports at least 10x the fastest open decoder (%.0f/s): %.0f/s, "
            "%.1fx that decoder" % (target, kept, kept / FASTEST_OTHER_DECODER))
    verdict(kept > 0 and 1e9 / kept <= KEPT_REPORT_NS_TARGET,
            "a kept report decoded whole with its station block within %.0f ns: %.0f ns" %
            (KEPT_REPORT_NS_TARGET, 1e9 / kept if kept > 0 else float("inf")))
    relative = wc_line_rate * OTHER_DECODER_SHARE_OF_WC * DECODE_FACTOR
    verdict(kept >= relative,
            "the same against wc -l here (1/20 of its line rate, %.0f/s): %.0f/s" %
            (relative, kept))


class Tmux(TmuxServer):
    """The tests' private tmux server with one 80x25 session "main", polled faster: a
    screen that shows its text 50 ms late would put 50 ms on every figure."""

    def __init__(self):
        super().__init__("nubis-bench")
        self.run("new-session", "-d", "-s", "main", "-x", "80", "-y", "25", "sh", "-c",
                 "echo idle; exec sleep 600")
        self.shows("idle", 5)

    def shows(self, text, timeout, poll=0.002):
        deadline = time.perf_counter() + timeout
        while time.perf_counter() < deadline:
            if text in self.screen():
                return True
            time.sleep(poll)
        return False

    def respawn(self, command):
        self.run("respawn-pane", "-k", "-t", "main", "sh", "-c", command + "; exec sleep 600")


def nubis_in(directory):
    return "cd '%s' && LANG=C.UTF-8 LC_ALL=C.UTF-8 '%s'" % (directory, NUBIS)


def startup(start):
    """Time from starting nubis in tmux to its first frame (the status line shown)."""
    print("\n== Start-up of the full-screen nubis (2000 stations, in tmux) ==\n")
    if shutil.which("tmux") is None or not os.path.exists(NUBIS):
        print("skipped: needs tmux and %s" % NUBIS)
        return
    work = tempfile.mkdtemp(prefix="nubis-bench-")
    shutil.copytree(start, work, dirs_exist_ok=True,
                    ignore=shutil.ignore_patterns("BENCH.OBS", "NUBIS*.TXT", "NUBIS.RPT"))
    tmux = Tmux()

    def first_frames(command):
        times = []
        for _ in range(7):
            started = time.perf_counter()
            tmux.respawn(command)
            if tmux.shows("F9 Run", 20):
                times.append(time.perf_counter() - started)
            # Back to an idle pane, so that the next start is seen from its beginning.
            tmux.respawn("echo idle")
            tmux.shows("idle", 5)
        return times

    try:
        # The same text from echo: what starting a pane and polling it costs by itself.
        echo = first_frames("echo 'F9 Run'")
        times = first_frames(nubis_in(work))
    finally:
        tmux.kill()
        shutil.rmtree(work, ignore_errors=True)
    if times and echo:
        best = min(times)
        print("nubis: first frame after %.1f ms (best of %d; median %.1f ms)" %
              (best * 1e3, len(times), statistics.median(times) * 1e3))
        print("echo of the same text: %.1f ms (best; median %.1f ms): the pane's start and "
              "the polling" % (min(echo) * 1e3, statistics.median(echo) * 1e3))
        verdict(best <= FIRST_FRAME_TARGET,
                "nubis shows its first frame within %.0f ms: %.1f ms (echo alone %.1f ms)" %
                (FIRST_FRAME_TARGET * 1e3, best * 1e3, min(echo) * 1e3))
    else:
        print("the first frame did not appear within 20 s")


def screen_run(big):
    """The 10^6-report run in the full-screen nubis in tmux, against nubis-run."""
    print("\n== The full-screen run of 10^6 reports (nubis in tmux) ==\n")
    if shutil.which("tmux") is None or not os.path.exists(NUBIS):
        print("skipped: needs tmux and %s" % NUBIS)
        return
    start = os.path.join(DATA, str(BIG))
    clean_outputs(start)
    tmux = Tmux()
    times = []
    try:
        tmux.respawn(nubis_in(start))
        ok = tmux.shows("F9 Run", 20)
        tmux.keys("F3")
        ok = ok and tmux.shows("Select OBS-File", 10)
        tmux.keys("Enter")
        ok = ok and tmux.shows("Flight Area Settings", 10)
        tmux.keys("Enter")
        ok = ok and tmux.shows("Data Selected", 10)
        for _ in range(5 if ok else 0):
            started = time.perf_counter()
            tmux.keys("F9")
            if not tmux.shows("NUBIS06 finished", 120, poll=0.005):
                break
            times.append(time.perf_counter() - started)
            tmux.keys("Enter")
            tmux.shows("F9 Run", 10)
        tmux.keys("M-x")
    finally:
        tmux.kill()
        clean_outputs(start)
    if not times:
        print("the run did not finish in the full-screen program")
        return
    # The run pauses 500 ms with the station count on the screen before it reads.
    best = min(times) - SCREEN_RUN_PAUSE
    batch = big["run"][0]
    print("nubis, F9 until the final box shows, less its 500 ms pause: %.1f ms (best of %d; "
          "median %.1f ms)" % (best * 1e3, len(times),
                               (statistics.median(times) - SCREEN_RUN_PAUSE) * 1e3))
    print("nubis-run on the same file: %.1f ms" % (batch * 1e3))
    allowed = SCREEN_RUN_FIXED + SCREEN_RUN_FACTOR * batch
    verdict(best <= allowed,
            "the full-screen run within %.1f s + %.1fx nubis-run (%.0f ms): %.0f ms" %
            (SCREEN_RUN_FIXED, SCREEN_RUN_FACTOR, allowed * 1e3, best * 1e3))


def spawn_cpu(command, cwd):
    """CPU time (user and system, the exec included) and wall time in seconds of one run
    of `command`, started without a shell, its output thrown away."""
    null = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
            (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    here = os.getcwd()
    os.chdir(cwd)
    try:
        started = time.perf_counter()
        pid = os.posix_spawn(command[0], command, os.environ, file_actions=null)
        _, _, usage = os.wait4(pid, 0)
        elapsed = time.perf_counter() - started
    finally:
        os.chdir(here)
    return usage.ru_utime + usage.ru_stime, elapsed


def empty_run(start):
    """nubis-run over an empty observation file: the station list and settings read, the
    directories locked, nothing to write (it ends with 65); beside /bin/true, the start
    and end of a process alone, each run in turn with the other."""
    print("\n== Start-up of nubis-run (an empty file, 2000 stations) ==\n")
    empty = os.path.join(start, "OBS", "EMPTY.OBS")
    open(empty, "wb").close()
    run = [NUBIS_RUN, os.path.join("OBS", "EMPTY.OBS")]
    true = [shutil.which("true") or "/bin/true"]
    cpu, wall, true_cpu = [], [], []
    for _ in range(201):
        used, elapsed = spawn_cpu(run, start)
        cpu.append(used)
        wall.append(elapsed)
        true_cpu.append(spawn_cpu(true, start)[0])
    os.remove(empty)
    median = statistics.median(cpu)
    true_median = statistics.median(true_cpu)
    print("nubis-run over an empty file: %.2f ms CPU (median of %d), wall best %.2f ms, "
          "median %.2f ms" % (median * 1e3, len(cpu), min(wall) * 1e3,
                              statistics.median(wall) * 1e3))
    print("/bin/true beside it: %.2f ms CPU (median), %.1fx" %
          (true_median * 1e3, median / true_median if true_median > 0 else float("inf")))
    verdict(median <= EMPTY_RUN_TARGET, "an empty run within %.0f ms: %.2f ms CPU (median; "
            "/bin/true %.2f ms)" % (EMPTY_RUN_TARGET * 1e3, median * 1e3, true_median * 1e3))


def same_outputs():
    """The quick look at the reports a run only counts against the plain way of reading
    every report: compare_outputs.py over the benchmark files (10^6 reports among them)
    and its variants, fixed_run --plain against fixed_run of this build."""
    print("\n== The run's outputs with and without the quick look at the reports ==\n")
    result = subprocess.run([sys.executable, os.path.join(SOURCE, "bench", "compare_outputs.py"),
                             FIXED_RUN + " --plain", FIXED_RUN, DATA, SOURCE])
    verdict(result.returncode == 0, "the same adventures, listings and messages with and "
            "without the quick look, every benchmark file (10^3 to 10^7 reports) and variant")
    # And on several threads, forced onto every file in windows of 4 KiB, against one.
    result = subprocess.run([sys.executable, os.path.join(SOURCE, "bench", "compare_outputs.py"),
                             FIXED_RUN + " --one-thread", FIXED_RUN + " --threads 3 --window 4096",
                             DATA, SOURCE])
    verdict(result.returncode == 0, "the same outputs with the filter on several threads as on "
            "one, every benchmark file and variant")


def main():
    for program in (NUBIS_RUN, MICRO, READ_LINES, FIXED_RUN):
        if not os.path.exists(program):
            sys.exit("run_bench.py: %s is missing; build with -DNUBIS_BENCH=ON" % program)
    make_data()
    start = os.path.join(DATA, str(SIZES[0]))
    rates = micro(start)
    big = whole_runs()
    several_threads()
    empty_run(start)
    same_outputs()
    filter_alone(rates, big)
    decoding(rates, big)
    startup(start)
    screen_run(big)
    print("\n== Targets ==\n")
    for line in verdicts:
        print(line)


if __name__ == "__main__":
    main()
