#!/usr/bin/env python3
"""Commit tests: a run of the real nubis-run commits whole or changes nothing.

Usage: commit_test.py NUBIS_RUN FIXTURE_DIR CHECK_STATEMENTS

Every case works on a scratch copy of the fixture folder whose standalone output
directory ADV holds eleven generations, each a source and its compiled adventure that
name their generation, and whose start directory holds an older listing. The cases:

- a kill (SIGKILL) at every system call of a run, with strace's fault injection: every
  earlier file is still there with its bytes under its name or the next number (the
  oldest generation may be gone once the renumbering has begun), no source is beside
  another generation's compiled adventure, nothing partial bears a generation's name;
  then a normal run succeeds, leaves no temporary file, writes the whole adventure and
  listing, and keeps the generations in order;
- a full disk (ENOSPC) at every write and every sync of a run: exit 101 and nothing
  changed; then a tiny file system for the output directory (root only);
- a missing observation file or custom module with eleven generations present: the
  DOS number, and nothing changed;
- 20 pairs of runs started at once, in one start directory (same area and different
  areas) and from two start directories onto one output directory: one succeeds whole,
  the other fails with 32 at once, nothing is mixed;
- SIGINT, SIGTERM and SIGHUP at every system call from the commit on and at random ones
  before it: exit 0 with the new generation whole and in place, or 128 + the signal with
  nothing changed, never anything else; and while the run waits on its input (its
  observations or its custom module), a pipe with no writer yet or one whose writer
  stalls: the wait ends, 128 + the signal;
- a standard output (alone, or with the standard error) that is a pipe whose reader
  closes, before the run or while the run waits on it with the statistics: no death by
  SIGPIPE, exit 1 and "Broken pipe" said, the files whole and in place; a run that fails
  keeps its own exit status;
- hostile station lists and "##" lines: the statement-form checker finds nothing in the
  adventures, and the user is told once of the skipped station lines.

The runs that wait at a chosen point read their observations from a named pipe, which
the test fills when it wants the run to go on. Where strace is missing or may not trace
(ptrace refused), its cases say SKIP and why. NUBIS_COMMIT_PARTS="kills pairs" (the
names of the parts in main) runs only those parts.
"""

import concurrent.futures
import os
import random
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from files import GENERATION, snapshot  # noqa: E402

NUBIS_RUN = os.path.abspath(sys.argv[1])
FIXTURE = os.path.abspath(sys.argv[2])
CHECK_STATEMENTS = os.path.abspath(sys.argv[3])
KEEP = 10
WORKERS = max(2, min(8, (os.cpu_count() or 2) // 2))

lock = threading.Lock()
passed = 0
failed = []
skipped = []

LABEL = re.compile(rb"generation (\d\d)")
RUN_DATE = re.compile(rb"generated Real WX-Adv at \(dd/mm/yyyy\) [^\"]*")
# Cloud layers and the upper winds draw on the random generator, seeded by the clock.
RANDOM_CHOICES = re.compile(rb"(         CLOUDS \d|         WINDS \d)[^\r\n]*")

ALONE = ["--area", "ALONE", "--module", "ADV/MODULE.TXT", "OBS/LONDON.OBS"]
LONDON = ["OBS/LONDON.OBS"]


def record(ok, what):
    global passed
    with lock:
        if ok:
            passed += 1
        else:
            failed.append(what)
            print("FAIL:", what, flush=True)
    return ok


def skip(what, why):
    with lock:
        skipped.append(what)
        print("SKIP: %s: %s" % (what, why), flush=True)


class Scratch:
    """A copy of the fixture with eleven generations in ADV and an older listing."""

    def __init__(self, generations=True):
        self.path = tempfile.mkdtemp(prefix="nubis-commit-")
        shutil.copytree(FIXTURE, self.path, dirs_exist_ok=True)
        self.cleanups = []
        if generations:
            for name in os.listdir(self.host("ADV")):
                if GENERATION.match(name):
                    os.remove(self.host("ADV/" + name))
            for n in range(KEEP + 1):
                self.write("ADV/NUBIS%02d.TXT" % n, b"; source of generation %02d\r\n" % n)
                self.write("ADV/NUBIS%02d.ADV" % n, b"compiled generation %02d\r\n" % n)
            self.write("NUBIS.RPT", b"an older listing\r\n")

    def host(self, rel):
        return os.path.join(self.path, rel)

    def write(self, rel, data):
        os.makedirs(os.path.dirname(self.host(rel)), exist_ok=True)
        with open(self.host(rel), "wb") as f:
            f.write(data)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for undo in reversed(self.cleanups):
            undo()
        shutil.rmtree(self.path, ignore_errors=True)


# LeakSanitizer cannot work under ptrace: a sanitized build run by strace checks for
# everything else.
TRACED_ENV = dict(os.environ,
                  ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")


def run(cwd, args, prefix=(), timeout=120):
    p = subprocess.run([*prefix, NUBIS_RUN, *args], cwd=cwd, capture_output=True,
                       timeout=timeout, env=TRACED_ENV if prefix else None)
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


def masked(adventure):
    """The adventure without the run's date and time and its random choices."""
    return RANDOM_CHOICES.sub(rb"\1 chosen at random",
                              RUN_DATE.sub(b"generated at the run's time", adventure))


def reference(args):
    """The adventure (date masked) and the listing of a normal run."""
    with Scratch() as s:
        code, _, err = run(s.path, args)
        assert code == 0, err
        output = "ADV" if "ALONE" in args else "FLTSHOP"
        after = snapshot(s.path)
        return masked(after[output + "/NUBIS00.TXT"]), after["NUBIS.RPT"]


REFERENCE = {"ALONE": reference(ALONE), "LONDON": reference(LONDON)}


def same_listing(data, listing):
    """The listing of the reference run but for its first line, which names the
    observation file."""
    return data.split(b"\r\n", 1)[1:] == listing.split(b"\r\n", 1)[1:]


def label(data):
    m = LABEL.search(data)
    return int(m.group(1)) if m else None


def mismatched_pairs(after, directory="ADV"):
    bad = []
    for n in range(100):
        source = after.get("%s/NUBIS%02d.TXT" % (directory, n))
        compiled = after.get("%s/NUBIS%02d.ADV" % (directory, n))
        if source is not None and compiled is not None and label(source) != label(compiled):
            bad.append(n)
    return bad


def problems_after_a_kill(before, after, area="ALONE"):
    """What a killed run may not leave: a lost file, a partial one under a name of the
    program's, or a source beside another generation's compiled adventure."""
    adventure, listing = REFERENCE[area]
    output = "ADV" if area == "ALONE" else "FLTSHOP"
    found = []
    originals = set(before.values())
    for rel, data in before.items():
        if after.get(rel) == data:
            continue
        m = GENERATION.match(rel)
        if m:
            if after.get("%sNUBIS%02d%s" % (m["dir"], int(m["n"]) + 1, m["ext"])) == data:
                continue
            # The oldest goes first when the renumbering begins.
            if int(m["n"]) == KEEP:
                continue
        if rel == "NUBIS.RPT" and after.get(rel) == listing:
            continue
        found.append("lost " + rel)
    for rel, data in after.items():
        if before.get(rel) == data or rel.endswith(".$$$"):
            continue
        if GENERATION.match(rel) and data in originals:
            continue
        if rel == output + "/NUBIS00.TXT" and masked(data) == adventure:
            continue
        if rel == "NUBIS.RPT" and data == listing:
            continue
        found.append("partial or strange " + rel)
    found += ["mismatched pair %02d" % n for n in mismatched_pairs(after)]
    return found


def problems_after_a_normal_run(before, after, code, err):
    """A normal run after a failed or killed one: whole outputs, no temporary file, the
    generations in order under eleven numbers with their pairs together."""
    adventure, listing = REFERENCE["ALONE"]
    found = []
    if code != 0:
        return ["exit %d: %r" % (code, err[-300:])]
    found += ["left " + rel for rel in after if rel.endswith(".$$$")]
    if masked(after.get("ADV/NUBIS00.TXT", b"")) != adventure:
        found.append("ADV/NUBIS00.TXT is not the whole new adventure")
    if after.get("NUBIS.RPT") != listing:
        found.append("NUBIS.RPT is not the whole new listing")
    found += ["mismatched pair %02d" % n for n in mismatched_pairs(after)]
    labels = []
    for n in range(1, KEEP + 1):
        files = [after.get("ADV/NUBIS%02d%s" % (n, e)) for e in (".TXT", ".ADV")]
        if files == [None, None]:
            found.append("generation %02d missing" % n)
            continue
        data = files[0] if files[0] is not None else files[1]
        if masked(data) == adventure and n == 1:
            labels.append(-1)  # the killed run had put its adventure in place
        elif data in before.values():
            labels.append(label(data))
        else:
            found.append("generation %02d is no earlier file" % n)
    if labels != sorted(labels) or len(set(labels)) != len(labels):
        found.append("generations out of order: %s" % labels)
    for rel in ("ICAO.DAT", "NUBIS06.INI", "OBS/LONDON.OBS", "ADV/MODULE.TXT"):
        if after.get(rel) != before.get(rel):
            found.append("changed " + rel)
    found += ["changed " + rel for rel in before
              if rel.startswith("FLTSHOP/") and after.get(rel) != before[rel]]
    return found


# -- strace -----------------------------------------------------------------------------

def strace_reason():
    """None when strace can trace a program here, else why not."""
    if shutil.which("strace") is None:
        return "strace is not installed (scripts/install-deps test installs it)"
    r = subprocess.run(["strace", "-qq", "-o", "/dev/null", "true"], capture_output=True,
                       text=True)
    if r.returncode != 0:
        return "strace cannot trace here (ptrace refused?): " + r.stderr.strip()[:200]
    return None


STRACE = strace_reason()
CALL = re.compile(r"^(?:\d+\s+)?([a-z_0-9]+)\((.*)$")


def traced_calls(args):
    """The system calls of a normal run in order, each as (name, its count so far, the
    rest of the line, where a descriptor shows its path: "6</tmp/.../NUBIS.$$$>")."""
    with Scratch() as s:
        trace = os.path.join(s.path, "trace.$$$")
        subprocess.run(["strace", "-f", "-qq", "-y", "-o", trace, NUBIS_RUN, *args], cwd=s.path,
                       capture_output=True, timeout=120, env=TRACED_ENV)
        calls = []
        counts = {}
        with open(trace, errors="replace") as f:
            for line in f:
                m = CALL.match(line)
                if not m:
                    continue
                name = m.group(1)
                counts[name] = counts.get(name, 0) + 1
                calls.append((name, counts[name], m.group(2)))
        return calls


def injected(name, when, action):
    return ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + name, "-e",
            "inject=%s:%s:when=%d" % (name, action, when)]


def kill_at(call):
    name, when, _ = call
    what = "kill at %s #%d" % (name, when)
    with Scratch() as s:
        before = snapshot(s.path)
        code, _, _ = run(s.path, ALONE, injected(name, when, "signal=KILL"))
        if code != -signal.SIGKILL:
            return what, None  # the run took another path and was not stopped there
        after = snapshot(s.path)
        found = problems_after_a_kill(before, after)
        code, _, err = run(s.path, ALONE)
        found += ["then: " + p for p in problems_after_a_normal_run(before, snapshot(s.path),
                                                                     code, err)]
        return what, found


def kills():
    if STRACE is not None:
        skip("a kill at every system call", STRACE)
        return
    calls = traced_calls(ALONE)
    reached = 0
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        for what, found in pool.map(kill_at, calls):
            if found is None:
                continue
            reached += 1
            record(not found, "%s: %s" % (what, found))
    print("a kill at each of %d system calls, %d of them reached" % (len(calls), reached))
    # Library start-up may differ between two runs by a call or two, never more.
    record(reached >= len(calls) - 3,
           "the kills reached all but a few of the %d calls (%d)" % (len(calls), reached))


def full_disk_at(call):
    name, when, rest = call
    what = "%s #%d fails with ENOSPC" % (name, when)
    with Scratch() as s:
        before = snapshot(s.path)
        code, out, err = run(s.path, ALONE, injected(name, when, "error=ENOSPC"))
        after = snapshot(s.path)
        found = []
        console = name == "write" and rest.startswith(("1<", "2<"))
        if console:
            # A full standard output costs the printed statistics only, never a file; a
            # run that finished says that its standard output could not be written, and
            # ends with 1.
            said = "nubis-run: cannot write the standard output" in err
            if code == 0 or (code == 1 and said):
                found += problems_after_a_normal_run(before, after, 0, err)
            elif code != 101 or after != before:
                found.append("exit %d, files changed: %s" % (code, after != before))
        elif "fsync" in name and code == 101 and "sync directory" in err:
            # The outputs are in place when a directory cannot be synced; it is said.
            found += problems_after_a_kill(before, after)
        else:
            if code != 101:
                found.append("exit %d, not 101 (%r)" % (code, err[-200:]))
            if after != before:
                changed = sorted(set(after) ^ set(before)) + \
                    [r for r in before if r in after and after[r] != before[r]]
                found.append("files changed: %s" % changed)
        code, _, err = run(s.path, ALONE)
        found += ["then: " + p for p in problems_after_a_normal_run(before, snapshot(s.path),
                                                                     code, err)]
        return what, found


def full_disks():
    if STRACE is not None:
        skip("a full disk at every write", STRACE)
    else:
        # The program's own writes: a sanitized build also writes to pipes of its own,
        # to find out which memory it may read, and cannot go on when those fail.
        calls = [c for c in traced_calls(ALONE) if c[0] in ("write", "fsync") and
                 (c[2].startswith(("1<", "2<")) or "<pipe:" not in c[2].split(",", 1)[0])]
        with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
            for what, found in pool.map(full_disk_at, calls):
                record(not found, "%s: %s" % (what, found))
        print("a full disk at each of %d writes and syncs" % len(calls))

    # A real full disk: the output directory on a tiny file system that the generations
    # nearly fill.
    what = "the output directory on a full file system"
    if os.geteuid() != 0 or shutil.which("mount") is None:
        skip(what, "only root can mount a file system")
        return
    with Scratch() as s:
        output = s.host("ADV")
        kept = snapshot(output)
        r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "nubis-full", output],
                           capture_output=True, text=True)
        if r.returncode != 0:
            skip(what, "cannot mount a file system here: " + r.stderr.strip())
            return
        s.cleanups.append(lambda: subprocess.run(["umount", output], capture_output=True))
        for name, data in kept.items():
            with open(os.path.join(output, name), "wb") as f:
                f.write(data)
        try:
            with open(os.path.join(output, "FILLER"), "wb") as f:
                while True:
                    f.write(b"\0" * 512)
                    f.flush()
        except OSError:
            pass
        before = snapshot(s.path)
        code, _, err = run(s.path, ALONE)
        record(code == 101 and "NUBIS00.TXT" in err,
               "%s: exit 101 naming NUBIS00.TXT (got %d: %r)" % (what, code, err))
        record(snapshot(s.path) == before, "%s: nothing changed" % what)


# -- inputs that are not there --------------------------------------------------------

def missing_inputs():
    for what, args, code in [
            ("a missing observation file", ["--area", "ALONE", "OBS/TYPO.OBS"], 2),
            ("a missing custom module", ["--area", "ALONE", "--module", "ADV/TYPO.TXT",
                                         "OBS/LONDON.OBS"], 2),
            ("a missing observation directory", ["--area", "ALONE", "NOPE/LONDON.OBS"], 3)]:
        with Scratch() as s:
            before = snapshot(s.path)
            for attempt in range(3):  # three typos cost nothing either
                got, _, err = run(s.path, args)
            record(got == code, "%s: exit %d (got %d: %r)" % (what, code, got, err))
            record(snapshot(s.path) == before, "%s: nothing changed" % what)


# -- two runs at once -------------------------------------------------------------------

def fifo(path):
    os.mkfifo(path)
    return path


def open_writer(path, proc):
    """The pipe opened for writing once the run opens it for reading; None when the run
    ends first (an interrupted run may end before it opens its observations)."""
    while True:
        try:
            fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
        except OSError:
            if proc.poll() is not None:
                return None
            time.sleep(0.005)
            continue
        os.set_blocking(fd, True)
        return os.fdopen(fd, "wb")


def feed(path, data, proc, again=False):
    """Fills the pipe when the run opens it (the run waiting on it goes on). With
    `again`, every later opening of the pipe by the run (nubis-run looks at the file
    again after the run) meets an empty pipe, until the run ends."""
    f = open_writer(path, proc)
    if f is not None:
        with f:
            f.write(data)
    if not again:
        return

    def empty_until_the_end():
        while proc.poll() is None:
            try:
                os.close(os.open(path, os.O_WRONLY | os.O_NONBLOCK))
            except OSError:
                pass  # no reader yet
            time.sleep(0.01)
    threading.Thread(target=empty_until_the_end, daemon=True).start()


def pair(number, kind):
    """Two runs started at once; each reads its observations from a pipe of its own, so
    that the one that wins the directories is still running when the other looks."""
    what = "pair %d (%s)" % (number, kind)
    obs = open(os.path.join(FIXTURE, "OBS/LONDON.OBS"), "rb").read()
    with Scratch() as s, Scratch() as other:
        shared = tempfile.mkdtemp(prefix="nubis-shared-")
        other.cleanups.append(lambda: shutil.rmtree(shared, ignore_errors=True))
        if kind == "same area":
            runs = [(s.path, "LONDON"), (s.path, "LONDON")]
        elif kind == "different areas":
            runs = [(s.path, "LONDON"), (s.path, "ALONE", "--module", "ADV/MODULE.TXT")]
        else:
            # Two start directories whose areas write into one output directory.
            dos_shared = "C:" + shared.replace("/", "\\")
            if len(dos_shared) > 64:
                skip(what, "the scratch path is too long for a settings directory")
                return
            settings = ("OBS\r\nADV\r\n%s\r\n" % dos_shared).encode() + open(
                os.path.join(FIXTURE, "NUBIS06.INI"), "rb").read().split(b"\r\n", 3)[3]
            for d in (s, other):
                d.write("NUBIS06.INI", settings)
                for n in range(4):
                    d.write("FLTSHOP/NUBIS%02d.TXT" % n, b"not the shared directory\r\n")
            for n in range(4):
                with open(os.path.join(shared, "NUBIS%02d.TXT" % n), "wb") as f:
                    f.write(b"; shared generation %02d\r\n" % n)
            runs = [(s.path, "LONDON"), (other.path, "LONDON")]
        before = [snapshot(s.path), snapshot(other.path), snapshot(shared)]
        pipes = [fifo(os.path.join(tempfile.mkdtemp(dir=s.path, prefix="p"), "OBS%d.OB" % i))
                 for i in range(2)]
        procs = []
        for (cwd, area, *more), pipe in zip(runs, pipes):
            procs.append(subprocess.Popen([NUBIS_RUN, "--area", area, *more, pipe], cwd=cwd,
                                          stdout=subprocess.PIPE, stderr=subprocess.PIPE))
        # The loser ends at once; the winner waits for its observations.
        deadline = time.time() + 30
        while all(p.poll() is None for p in procs) and time.time() < deadline:
            time.sleep(0.01)
        losers = [i for i, p in enumerate(procs) if p.poll() is not None]
        if not record(len(losers) == 1, "%s: one run ended at once (%s)" % (what, losers)):
            for i, p in enumerate(procs):
                if p.poll() is None:
                    feed(pipes[i], obs, p, again=True)
                p.communicate()
            return
        loser = losers[0]
        winner = 1 - loser
        feed(pipes[winner], obs, procs[winner], again=True)
        results = [p.communicate(timeout=60) for p in procs]
        codes = [p.returncode for p in procs]
        err = results[loser][1].decode("latin-1")
        record(codes[winner] == 0 and codes[loser] == 32,
               "%s: one succeeds, the other fails with 32 (got %s: %r)" % (what, codes, err))
        record("another run is writing in" in err and "DOS error 32" in err,
               "%s: the loser says why (%r)" % (what, err))
        for p in pipes:
            shutil.rmtree(os.path.dirname(p))
        after = [snapshot(s.path), snapshot(other.path), snapshot(shared)]
        area = runs[winner][1]
        adventure, listing = REFERENCE[area]
        start = winner if kind == "two start directories" else 0
        found = []
        if kind == "two start directories":
            if after[1 - start] != before[1 - start]:
                found.append("the loser's start directory changed")
            shifted = all(after[2].get("NUBIS%02d.TXT" % (n + 1)) ==
                          b"; shared generation %02d\r\n" % n for n in range(4))
            new = after[2].get("NUBIS00.TXT", b"")
        else:
            output = "ADV" if area == "ALONE" else "FLTSHOP"
            shifted = all(after[0].get("%s/NUBIS%02d.TXT" % (output, n + 1)) ==
                          before[0].get("%s/NUBIS%02d.TXT" % (output, n))
                          for n in range(4))
            new = after[0].get(output + "/NUBIS00.TXT", b"")
            untouched = "FLTSHOP" if output == "ADV" else "ADV"
            if any(after[0].get(r) != d for r, d in before[0].items() if r.startswith(untouched)):
                found.append("the other output directory changed")
        if not shifted:
            found.append("the generations did not move up by exactly one")
        if masked(new) != adventure:
            found.append("NUBIS00.TXT is not the winner's whole adventure")
        if not same_listing(after[start].get("NUBIS.RPT", b""), listing):
            found.append("NUBIS.RPT is not the winner's whole listing")
        found += ["left " + r for a in after for r in a if r.endswith(".$$$")]
        record(not found, "%s: nothing mixed: %s" % (what, found))


def pairs():
    kinds = ["same area"] * 10 + ["different areas"] * 5 + ["two start directories"] * 5
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        list(pool.map(lambda a: pair(*a), enumerate(kinds, 1)))


# -- signals ----------------------------------------------------------------------------

SIGNALS = [("SIGINT", signal.SIGINT), ("SIGTERM", signal.SIGTERM), ("SIGHUP", signal.SIGHUP)]


def interrupted_run(what, number, code, err, before, after):
    record(code == 128 + number, "%s: exit %d (got %d: %r)" % (what, 128 + number, code, err))
    record("the run was interrupted" in err and "nothing was changed" in err,
           "%s: says the run was interrupted and nothing changed (%r)" % (what, err))
    record(after == before, "%s: nothing changed" % what)


def problems_of_a_whole_run(before, after):
    """What keeps `after` from being `before` with the new generation whole and in place:
    every generation one number up (the oldest gone), the whole new adventure and
    listing, no temporary file, nothing else changed."""
    adventure, listing = REFERENCE["ALONE"]
    expected = {}
    for rel, data in before.items():
        m = GENERATION.match(rel)
        if m and m["dir"] == "ADV/":
            if int(m["n"]) < KEEP:
                expected["ADV/NUBIS%02d%s" % (int(m["n"]) + 1, m["ext"])] = data
        elif rel != "NUBIS.RPT":
            expected[rel] = data
    found = []
    for rel in sorted(set(expected) | set(after)):
        if rel == "ADV/NUBIS00.TXT":
            if masked(after.get(rel, b"")) != adventure:
                found.append("ADV/NUBIS00.TXT is not the whole new adventure")
        elif rel == "NUBIS.RPT":
            if after.get(rel) != listing:
                found.append("NUBIS.RPT is not the whole new listing")
        elif after.get(rel) != expected.get(rel):
            found.append(("changed " if rel in after and rel in expected else
                          "left " if rel in after else "lost ") + rel)
    if "ADV/NUBIS00.TXT" not in after:
        found.append("no new ADV/NUBIS00.TXT")
    if "NUBIS.RPT" not in after:
        found.append("no new NUBIS.RPT")
    return found


def status_matches_files(what, name, number, code, err, before, after, said=False):
    """A signal at any moment: exit 0 with the new generation whole and in place (with
    `said`, and a word that the signal came as the run ended), or 128 + the signal with
    everything as it was (a signal that comes before the run has begun kills it as it
    would any program: nothing to say, nothing changed)."""
    if code == 0:
        found = problems_of_a_whole_run(before, after)
        if said and "%s as the run ended: the run was complete and its files are in place" \
                % name not in err:
            found.append("stderr does not say the run was complete (%r)" % err)
        record(not found, "%s: exit 0, the run whole and in place: %s" % (what, found))
    elif code in (128 + number, -number):
        found = [] if after == before else ["files changed: %s" % sorted(
            r for r in set(before) | set(after) if before.get(r) != after.get(r))]
        if code == 128 + number and not ("the run was interrupted" in err and
                                         "nothing was changed" in err):
            found.append("stderr does not say nothing was changed (%r)" % err)
        record(not found, "%s: exit %d, nothing changed: %s" % (what, 128 + number, found))
    else:
        record(False, "%s: exit %d, neither 0 nor %d (%r)" % (what, code, 128 + number, err))


def asleep(pid):
    """True once the run's main thread sleeps: in a run that reads a pipe, only the wait
    for its input does."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "S"
    except OSError:
        return False


def unread(fd):
    """The bytes written into a pipe that its reader has not taken yet."""
    import array
    import fcntl
    import termios
    n = array.array("i", [0])
    fcntl.ioctl(fd, termios.FIONREAD, n, True)
    return n[0]


def wait_until(condition, proc):
    deadline = time.time() + 60
    while not condition() and proc.poll() is None and time.time() < deadline:
        time.sleep(0.005)
    return condition()


def holds_open(pid, path):
    """True while the process has `path` open."""
    try:
        fds = os.listdir("/proc/%d/fd" % pid)
    except OSError:
        return False
    for fd in fds:
        try:
            if os.readlink("/proc/%d/fd/%s" % (pid, fd)) == path:
                return True
        except OSError:
            pass
    return False


def signal_while_waiting(name, number, point, waits_on="observations"):
    """The run waits for its observations (or for its custom module) when the signal
    comes: before the pipe has a writer, or once a writer has given half of them and
    stalls (the pipe open, nothing more in it). The wait ends on the signal; the run
    ends with nothing changed."""
    what = "%s %s" % (name, point)
    if waits_on == "module":
        what = "%s (the custom module a pipe)" % what
    data = open(os.path.join(FIXTURE, "OBS/LONDON.OBS" if waits_on == "observations"
                             else "ADV/MODULE.TXT"), "rb").read()
    with Scratch() as s:
        pipe = fifo(os.path.join(tempfile.mkdtemp(prefix="nubis-pipe-"), "LIVE.OB"))
        before = snapshot(s.path)
        args = ["--area", "ALONE", "--module", "ADV/MODULE.TXT", pipe]
        if waits_on == "module":
            args = ["--area", "ALONE", "--module", pipe, "OBS/LONDON.OBS"]
        p = subprocess.Popen([NUBIS_RUN, *args], cwd=s.path, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        writer = None
        if point == "while the observations are opened":
            # Said once the directories are locked, just before the file is opened.
            first = p.stdout.readline()
            record(b"ICAO-Locator have been loaded" in first, "%s: the run began (%r)"
                   % (what, first))
            p.send_signal(number)
        else:
            if point == "while a writer stalls half-way":
                writer = open_writer(pipe, p)
                if writer is not None:
                    writer.write(data[: len(data) // 2])
                    writer.flush()
            if waits_on == "module":
                # The module is read before anything is written: the run waits once it
                # has the pipe open.
                started = wait_until(lambda: holds_open(p.pid, pipe), p)
            else:
                # The temporary outputs are made just before the first read.
                started = wait_until(lambda: os.path.exists(s.host("ADV/NUBIS00.$$$")), p)
            waiting = started and wait_until(
                lambda: asleep(p.pid) and (writer is None or unread(writer.fileno()) == 0), p)
            record(waiting, "%s: the run waits for its input" % what)
            p.send_signal(number)
        try:
            _, err = p.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            p.kill()
            _, err = p.communicate()
            record(False, "%s: the signal did not end the run's wait" % what)
        finally:
            if writer is not None:
                try:
                    writer.close()
                except BrokenPipeError:
                    pass
        shutil.rmtree(os.path.dirname(pipe))
        interrupted_run(what, number, p.returncode, err.decode("latin-1"), before,
                        snapshot(s.path))


def signal_while_the_output_stalls(name, number):
    """The run's files are in place and its standard output stops taking the
    statistics (a reader that stalls): the signal ends the wait on it, and the run ends
    with 0, saying that it was complete."""
    import fcntl
    what = "%s while the standard output stalls after the run" % name
    with Scratch() as s:
        before = snapshot(s.path)
        r, w = os.pipe()
        # Room for the station count the run prints first, not for the statistics.
        size = fcntl.fcntl(w, getattr(fcntl, "F_GETPIPE_SZ", 1032))
        os.write(w, b"x" * (size - 64))
        p = subprocess.Popen([NUBIS_RUN, *ALONE], cwd=s.path, stdout=w, stderr=subprocess.PIPE)
        os.close(w)
        try:
            placed = wait_until(lambda: read_or_none(s.host("NUBIS.RPT")) == REFERENCE["ALONE"][1]
                                and asleep(p.pid), p)
            record(placed, "%s: the run waits on its output with its files in place" % what)
            p.send_signal(number)
            try:
                _, err = p.communicate(timeout=60)
            except subprocess.TimeoutExpired:
                record(False, "%s: the signal did not end the wait on the output" % what)
                os.set_blocking(r, False)
                while True:
                    try:
                        if not os.read(r, 65536):
                            break
                    except BlockingIOError:
                        if p.poll() is not None:
                            break
                        time.sleep(0.01)
                _, err = p.communicate()
        finally:
            os.close(r)
        status_matches_files(what, name, number, p.returncode, err.decode("latin-1"), before,
                             snapshot(s.path), said=True)
        record(p.returncode == 0, "%s: exit 0 (got %d)" % (what, p.returncode))


def read_or_none(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def signal_at(name, number, call, printed=None):
    """A signal at one system call; with `printed`, a call where the run prints that
    text, which it must print all the same, and say that the run was complete."""
    what = "%s at %s #%d" % (name, call[0], call[1])
    with Scratch() as s:
        before = snapshot(s.path)
        code, out, err = run(s.path, ALONE, injected(call[0], call[1], "signal=" + name[3:]))
        status_matches_files(what, name, number, code, err, before, snapshot(s.path),
                             said=printed is not None)
        if printed is not None:
            record(code == 0 and printed in out, "%s: %r printed (%r)" % (what, printed, out))
        return code


def signals():
    for name, number in SIGNALS:
        for point in ("while the observations are opened", "before the pipe has a writer",
                      "while a writer stalls half-way"):
            signal_while_waiting(name, number, point)
        for point in ("before the pipe has a writer", "while a writer stalls half-way"):
            signal_while_waiting(name, number, point, "module")
        signal_while_the_output_stalls(name, number)
    if STRACE is not None:
        skip("signals at chosen system calls", STRACE)
        return
    calls = traced_calls(ALONE)
    # The commit: from the first new name of a generation to the listing's rename.
    commit = next(i for i, c in enumerate(calls) if c[0] in ("link", "rename", "renameat2"))
    placed = max(i for i, c in enumerate(calls) if c[0] in ("rename", "renameat2"))
    # Every call after the files are in place, with each signal; random moments before
    # and while they go into place.
    seed = int(os.environ.get("NUBIS_SIGNAL_SEED", time.time_ns() % 1000000))
    print("signals at random moments: NUBIS_SIGNAL_SEED=%d" % seed)
    rng = random.Random(seed)
    cases = [(name, number, i) for i in range(placed + 1, len(calls)) for name, number in SIGNALS]
    for span in (range(commit), range(commit, placed + 1)):
        cases += [(*rng.choice(SIGNALS), i) for i in rng.sample(span, min(len(span), 80))]
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        codes = list(pool.map(lambda c: signal_at(c[0], c[1], calls[c[2]]), cases))
    after_commit = [code for (_, _, i), code in zip(cases, codes) if i > placed]
    record(after_commit and all(code == 0 for code in after_commit),
           "a signal after the files are in place always ends in 0 (%d cases)"
           % len(after_commit))
    record(any(code > 128 for code in codes), "some signals came before the commit")
    print("a signal at %d moments of a run" % len(cases))
    # The statistics and the paths are printed although the signal came as they were.
    console = [c for c in calls[placed:] if c[0] == "write" and c[2].startswith("1<")]
    for call, printed in ((console[0], "Stations written...:"), (console[-1], "Listing: ")):
        for name, number in SIGNALS:
            signal_at(name, number, call, printed)


# -- a reader that goes ------------------------------------------------------------------

def broken_output(what, args, code, ready=None, stderr_too=False):
    """A run whose standard output (with `stderr_too`, and its standard error: 2>&1) is a
    pipe whose reader closes: before the run is started, or once `ready` says so while
    the run waits on the pipe, filled but for the station count's room. The run is not
    killed by SIGPIPE: it ends with `code`, says why on standard error (when that can be
    read), and its files are whole and in place after a run that was made, all as before
    after one that failed."""
    import fcntl
    with Scratch() as s:
        before = snapshot(s.path)
        r, w = os.pipe()
        if ready is None:
            os.close(r)
        else:
            size = fcntl.fcntl(w, getattr(fcntl, "F_GETPIPE_SZ", 1032))
            os.write(w, b"x" * (size - 64))
        p = subprocess.Popen([NUBIS_RUN, *args], cwd=s.path, stdout=w,
                             stderr=w if stderr_too else subprocess.PIPE)
        os.close(w)
        if ready is not None:
            record(wait_until(lambda: ready(s, p), p), "%s: the run waits on its output" % what)
            os.close(r)
        try:
            _, err = p.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            p.kill()
            _, err = p.communicate()
        err = (err or b"").decode("latin-1")
        record(p.returncode == code, "%s: exit %d (got %d: %r)" % (what, code, p.returncode, err))
        after = snapshot(s.path)
        if code in (0, 1):
            found = problems_of_a_whole_run(before, after)
        else:
            found = [] if after == before else ["files changed"]
        record(not found, "%s: the files as they should be: %s" % (what, found))
        if not stderr_too and code == 1:
            record("nubis-run: cannot write the standard output: Broken pipe\n" in err,
                   "%s: says the standard output is a broken pipe (%r)" % (what, err))


def broken_outputs():
    def statistics_waiting(s, p):
        return read_or_none(s.host("NUBIS.RPT")) == REFERENCE["ALONE"][1] and asleep(p.pid)
    missing = ["--area", "ALONE", "--module", "ADV/TYPO.TXT", "OBS/LONDON.OBS"]
    for what, args, code, ready, stderr_too in [
            ("the reader gone before the run prints", ALONE, 1, None, False),
            ("the reader gone during the statistics", ALONE, 1, statistics_waiting, False),
            ("output and error to a reader gone before the run", ALONE, 1, None, True),
            ("output and error to a reader gone during the statistics", ALONE, 1,
             statistics_waiting, True),
            ("a missing module, output and error to a reader gone", missing, 2, None, True)]:
        broken_output(what, args, code, ready, stderr_too)


# -- hostile input ----------------------------------------------------------------------

def hostile_input():
    # Inside the area: EGLL, EGSS, EGKB, EGLC and EGLF; EGKB and EGLC are sound.
    stations = (
        b'9";X  EGLL  5148   -045   25    LONDON/HEATHROW\r\n'
        b'03683 EGSS  5188    023 1;"X    STANSTED\r\n'
        b'03781 EGKB  5133    003  183    BIGGIN "HILL"  \r\n'
        b'03779 EGLC  5150    005    5    "LONDON;CITY"\r\n'
        b'0369X EGMC  5157    070   15    SOUTHEND\r\n'
        b'03769 EGLF  5128   -077  6 5    FARNBOROUGH\r\n'
        b'03740 EGTK  5183   -132   82    OXFORD\r\n')
    obs = (b'##"X;ABCD\r\nEGLL 051050Z 14012KT 9999 FEW020 18/17 Q1010=\r\n'
           b'##05;0"0\r\nEGSS 051050Z 14012KT 9999 FEW020 18/17 Q1010=\r\n'
           b'##\r\nEGKB 051050Z 14012KT 9999 FEW020 18/17 Q1010=\r\n'
           b'EGLC 051050Z 14012KT 9999 FEW020 18/17 Q1010=\r\n'
           b'EGMC 051050Z 14012KT 9999 FEW020 18/17 Q1010=\r\n'
           b'EGLF 051050Z 14012KT 9999 FEW020 18/17 Q1010=\r\n'
           b'EGTK 051050Z 14012KT 9999 FEW020 18/17 Q1010=\r\n')
    for area, output in (("ALONE", "ADV"), ("LONDON", "FLTSHOP")):
        what = "hostile station list and bulletin lines (%s)" % area
        with Scratch() as s:
            s.write("ICAO.DAT", stations)
            s.write("OBS/HOSTILE.OBS", obs)
            code, out, err = run(s.path, ["--area", area, "OBS/HOSTILE.OBS"])
            record(code == 0, "%s: exit 0 (got %d: %r)" % (what, code, err))
            adventure = s.host(output + "/NUBIS00.TXT")
            r = subprocess.run([CHECK_STATEMENTS, adventure], capture_output=True, text=True)
            record(r.returncode == 0, "%s: the statements are of their form (%s)"
                   % (what, (r.stdout + r.stderr).strip()))
            record(err.count("4 line(s) of ICAO.DAT skipped") == 1 and "line 1." in err,
                   "%s: the skipped station lines told once (%r)" % (what, err))
            source = open(adventure, "rb").read()
            record(b"EGKB/BIGGIN 'HILL'" in source and b"EGLC/'LONDON;CITY'" in source,
                   "%s: double quotes in names became apostrophes" % what)
            record(b'"X' not in source and b";ABC" not in source,
                   "%s: no bulletin line's characters in the adventure" % what)
            record("Stations written...:   2" in out,
                   "%s: the stations of sound lines written (%r)" % (what, out))


def main():
    started = time.time()
    parts = [globals()[p] for p in os.environ.get("NUBIS_COMMIT_PARTS", "").split()] or \
        [missing_inputs, hostile_input, signals, broken_outputs, pairs, kills, full_disks]
    for part in parts:
        t = time.time()
        part()
        print("%s: %.1f s" % (part.__name__, time.time() - t), flush=True)
    print("%d passed, %d failed, %d skipped in %.1f s" % (passed, len(failed), len(skipped),
                                                          time.time() - started))
    sys.exit(1 if failed else 0)


main()
