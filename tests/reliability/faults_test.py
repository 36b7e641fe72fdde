#!/usr/bin/env python3
"""Fault tests: the real nubis-run where a file cannot be read or written.

Usage: faults_test.py NUBIS_RUN FIXTURE_DIR

Every case works on a scratch copy of the fixture folder (ICAO.DAT, NUBIS06.INI, an
observation file, and output directories that hold older generations), breaks one
thing, runs the program and checks three promises: the exit status is the DOS I/O error
number, the message on stderr names the file, and no file is lost: every file that was
there before is still there with its bytes, under its old name or, for a generation,
under the next generation's name.

Root ignores permission bits, and CI runs as root. A read-only directory is therefore
made in every way this machine offers (an immutable directory, a read-only file
system, an unprivileged user); a way that is not available is skipped and says why.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from files import lost_files, snapshot  # noqa: E402

NUBIS_RUN = os.path.abspath(sys.argv[1])
FIXTURE = os.path.abspath(sys.argv[2])
NOBODY = 65534

passed = 0
failed = []
skipped = []


class Scratch:
    """A copy of the fixture; undoes what a case did to it (mounts, flags) on exit."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="nubis-faults-")
        shutil.copytree(FIXTURE, self.path, dirs_exist_ok=True)
        self.cleanups = []

    def host(self, rel):
        return os.path.join(self.path, rel)

    def dos(self, rel):
        return "C:" + self.host(rel).replace("/", "\\")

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


def run(cwd, args, prefix=()):
    p = subprocess.run([*prefix, NUBIS_RUN, *args], cwd=cwd, capture_output=True, timeout=120)
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


def unprivileged_prefix():
    """How to run as a user whom permission bits stop: () when we are one, setpriv as
    root, None when neither is possible here."""
    if os.geteuid() != 0:
        return ()
    if shutil.which("setpriv") is None:
        return None
    prefix = ("setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups")
    try:
        code, _, _ = run("/", ["--help"], prefix)
    except OSError:
        return None
    # The usage (exit 0 for --help, 64 where it was a bad command line) shows that the
    # unprivileged user could start the program at all.
    return prefix if code in (0, 64) else None


UNPRIVILEGED = unprivileged_prefix()


def hand_to_unprivileged(s):
    """Makes the scratch tree the unprivileged user's own, so that only the bits the
    case clears stand in its way."""
    if os.geteuid() != 0:
        return
    os.chmod(s.path, 0o755)
    for base, dirs, names in os.walk(s.path):
        for name in [*dirs, *names]:
            os.lchown(os.path.join(base, name), NOBODY, NOBODY)
    os.lchown(s.path, NOBODY, NOBODY)


def can_create_in(directory):
    probe = os.path.join(directory, "probe.$$$")
    try:
        with open(probe, "wb"):
            pass
    except OSError:
        return False
    os.remove(probe)
    return True


# Ways to make a directory read-only. Each returns None when done, or why it cannot be
# done here; `needs_unprivileged` tells whether the run must be made as that user.
def immutable_directory(s, rel):
    path = s.host(rel)
    if shutil.which("chattr") is None:
        return "chattr is not installed"
    if os.geteuid() != 0:
        return "only root can set the immutable flag"
    r = subprocess.run(["chattr", "+i", path], capture_output=True)
    if r.returncode != 0:
        return "this file system has no immutable flag: " + r.stderr.decode().strip()
    s.cleanups.append(lambda: subprocess.run(["chattr", "-i", path], capture_output=True))
    return "the immutable flag does not stop this user" if can_create_in(path) else None


def read_only_file_system(s, rel):
    path = s.host(rel)
    kept = {name: open(os.path.join(path, name), "rb").read() for name in os.listdir(path)}
    r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "nubis-fault", path],
                       capture_output=True)
    if r.returncode != 0:
        return "cannot mount a file system here: " + r.stderr.decode().strip()
    s.cleanups.append(lambda: subprocess.run(["umount", path], capture_output=True))
    for name, data in kept.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)
    r = subprocess.run(["mount", "-o", "remount,ro", path], capture_output=True)
    if r.returncode != 0:
        return "cannot remount read-only: " + r.stderr.decode().strip()
    return "the read-only mount does not stop this user" if can_create_in(path) else None


def write_bits_cleared(s, rel):
    if UNPRIVILEGED is None:
        return "no unprivileged user to run as (setpriv missing or refused)"
    hand_to_unprivileged(s)
    os.chmod(s.host(rel), 0o555)
    return None


READ_ONLY_WAYS = [
    ("immutable directory", immutable_directory, False),
    ("read-only file system", read_only_file_system, False),
    ("write bits cleared, unprivileged user", write_bits_cleared, True),
]


def record(ok, what):
    global passed
    if ok:
        passed += 1
    else:
        failed.append(what)
        print("FAIL:", what)


def fault(name, setup, args, code, names, unprivileged=False, start=""):
    """One case: `setup` breaks the scratch copy (returning why it cannot, to skip),
    then the run in the start directory `start` must exit with `code`, name every one
    of `names` on stderr and lose no file."""
    with Scratch() as s:
        reason = setup(s)
        if reason is None and unprivileged and UNPRIVILEGED is None:
            reason = "no unprivileged user to run as (setpriv missing or refused)"
        if reason is not None:
            skipped.append(name)
            print("SKIP: %s: %s" % (name, reason))
            return
        before = snapshot(s.path)
        code_got, _, err = run(s.host(start), args, UNPRIVILEGED if unprivileged else ())
        print("%s: exit %d: %s" % (name, code_got, err.strip().splitlines()[-1:]))
        record(code_got == code, "%s: exit %d (got %d; stderr %r)" % (name, code, code_got, err))
        for n in names:
            record(n in err, "%s: stderr names %s (got %r)" % (name, n, err))
        lost = lost_files(before, snapshot(s.path))
        record(not lost, "%s: no file lost (lost %s)" % (name, lost))


def generations(s, directory, numbers, ext=".TXT"):
    for n in numbers:
        s.write("%s/NUBIS%02d%s" % (directory, n, ext),
                b"; %s generation %02d, kept for this test\r\n" % (directory.encode(), n))


OBS = ["OBS/LONDON.OBS"]
ALONE = ["--area", "ALONE"]
MODULE = ["--module", "ADV/MODULE.TXT"]


def setup_none(s):
    return None


def remove(rel):
    def setup(s):
        path = s.host(rel)
        shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
    return setup


def replace_by_directory(rel):
    def setup(s):
        path = s.host(rel)
        if os.path.exists(path):
            os.remove(path)
        os.mkdir(path)
    return setup


def replace_by_file(rel):
    def setup(s):
        shutil.rmtree(s.host(rel))
        s.write(rel, b"a file where a directory belongs\r\n")
    return setup


def all_of(*setups):
    def setup(s):
        for step in setups:
            reason = step(s)
            if reason is not None:
                return reason
        return None
    return setup


def read_only(rel):
    def setup(s):
        os.chmod(s.host(rel), 0o444)
    return setup


def unreadable(rel):
    def setup(s):
        hand_to_unprivileged(s)
        os.chmod(s.host(rel), 0o000)
    return setup


def full_generations(s):
    generations(s, "FLTSHOP", range(0, 11))


def leftover_on_dev_full():
    """Not a fault: a leftover temporary name that points at /dev/full is deleted, not
    written through, and the run succeeds."""
    with Scratch() as s:
        os.symlink("/dev/full", s.host("NUBIS.$$$"))
        os.symlink("/dev/full", s.host("FLTSHOP/NUBIS00.$$$"))
        code, _, err = run(s.path, OBS)
        record(code == 0, "leftover temporary names on /dev/full: exit 0 (got %d: %r)"
               % (code, err))
        record(not os.path.lexists(s.host("NUBIS.$$$")) and
               os.path.isfile(s.host("NUBIS.RPT")) and not os.path.islink(s.host("NUBIS.RPT")),
               "leftover temporary names on /dev/full: gone, and NUBIS.RPT a file")


def listing_on_tiny_file_system(s):
    """The start directory on a tiny file system that is full; the adventure goes to an
    output directory elsewhere, so that the listing is the file that cannot be written."""
    start = s.host("START")
    os.mkdir(start)
    outside = s.dos("FLTSHOP")
    if len(outside) > 64:
        return "the scratch path is too long for a settings directory"
    r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "nubis-full", start],
                       capture_output=True)
    if r.returncode != 0:
        return "cannot mount a file system here: " + r.stderr.decode().strip()
    s.cleanups.append(lambda: subprocess.run(["umount", start], capture_output=True))
    shutil.copy(s.host("ICAO.DAT"), start)
    shutil.copytree(s.host("OBS"), os.path.join(start, "OBS"))
    with open(os.path.join(start, "NUBIS06.INI"), "wb") as f:
        f.write(b"OBS\r\nADV\r\n%s\r\n" % outside.encode())
        f.write(b"CFG LONDON    0 0 0   N51.48 W000.45  N51.50 E000.05    80 EGLL EGLC\r\n")
    os.mkdir(os.path.join(start, "ADV"))
    try:
        with open(os.path.join(start, "FILLER"), "wb") as f:
            while True:
                f.write(b"\0" * 4096)
                f.flush()
    except OSError:
        pass
    return None


def cases():
    # Output directory missing, or a file where it should be.
    fault("output directory missing", remove("FLTSHOP"), OBS, 3, ["FLTSHOP"])
    fault("output directory is a file", replace_by_file("FLTSHOP"), OBS, 3, ["FLTSHOP"])

    # NUBIS00.TXT's directory read-only: the new source cannot be created under its
    # temporary name, before any generation has moved.
    for way, make, needs_unprivileged in READ_ONLY_WAYS:
        fault("output directory read-only (%s)" % way,
              lambda s, make=make: make(s, "FLTSHOP"), OBS, 5, ["FLTSHOP\\NUBIS00.$$$"],
              needs_unprivileged)
        fault("empty output directory read-only (%s)" % way,
              lambda s, make=make: all_of(remove("FLTSHOP"),
                                          lambda s: os.mkdir(s.host("FLTSHOP")),
                                          lambda s: make(s, "FLTSHOP"))(s),
              OBS, 5, ["FLTSHOP\\NUBIS00.$$$"], needs_unprivileged)

    # A read-only generation: the oldest cannot be deleted to make room.
    fault("read-only oldest generation",
          all_of(full_generations, read_only("FLTSHOP/NUBIS10.TXT")), OBS, 5, ["NUBIS10.TXT"])

    # A generation name taken by a directory.
    # NUBIS03.TXT has moved up to NUBIS04.TXT when NUBIS01.TXT cannot move up.
    fault("a generation name between others is a directory",
          replace_by_directory("FLTSHOP/NUBIS02.TXT"), OBS, 5, ["NUBIS01.TXT", "NUBIS02.TXT"])
    fault("next generation name is a directory", replace_by_directory("FLTSHOP/NUBIS04.TXT"),
          OBS, 5, ["NUBIS04.TXT"])
    fault("NUBIS00.TXT is a directory", replace_by_directory("FLTSHOP/NUBIS00.TXT"), OBS, 5,
          ["NUBIS00.TXT"])
    fault("NUBIS10.TXT is a directory",
          all_of(full_generations, replace_by_directory("FLTSHOP/NUBIS10.TXT")), OBS, 5,
          ["NUBIS10.TXT"])
    fault("standalone: next compiled generation name is a directory",
          replace_by_directory("ADV/NUBIS02.ADV"), ALONE + OBS, 5, ["NUBIS02.ADV"])

    # The listing on a full disk.
    fault("listing on a full file system", listing_on_tiny_file_system, OBS, 101, ["NUBIS.RPT"],
          start="START")

    # ICAO.DAT missing or unreadable.
    fault("ICAO.DAT missing", remove("ICAO.DAT"), OBS, 2, ["ICAO.DAT"])
    fault("ICAO.DAT is a directory", replace_by_directory("ICAO.DAT"), OBS, 5, ["ICAO.DAT"])
    fault("ICAO.DAT unreadable", unreadable("ICAO.DAT"), OBS, 5, ["ICAO.DAT"], True)

    # The custom module of a standalone run.
    fault("custom module missing", setup_none, ALONE + ["--module", "ADV/NOSUCH.TXT"] + OBS, 2,
          ["NOSUCH.TXT"])
    fault("custom module is a directory", replace_by_directory("ADV/MODULE.TXT"),
          ALONE + MODULE + OBS, 5, ["MODULE.TXT"])
    fault("custom module unreadable", unreadable("ADV/MODULE.TXT"), ALONE + MODULE + OBS, 5,
          ["MODULE.TXT"], True)

    # The observation file.
    fault("observation file missing", setup_none, ["OBS/NOSUCH.OBS"], 2, ["NOSUCH.OBS"])
    fault("observation directory missing", setup_none, ["NODIR/LONDON.OBS"], 3, ["LONDON.OBS"])
    fault("observation file below a file", setup_none, ["ICAO.DAT/LONDON.OBS"], 3,
          ["LONDON.OBS"])
    fault("observation file is a directory", replace_by_directory("OBS/LONDON.OBS"), OBS, 5,
          ["LONDON.OBS"])
    fault("observation file unreadable", unreadable("OBS/LONDON.OBS"), OBS, 5, ["LONDON.OBS"],
          True)


def kept_read_only_generation():
    """Not a fault: a read-only generation that is kept moves up with its bit, like the
    others, and the run succeeds."""
    with Scratch() as s:
        os.chmod(s.host("FLTSHOP/NUBIS01.TXT"), 0o444)
        before = snapshot(s.path)
        code, _, err = run(s.path, OBS)
        record(code == 0, "kept read-only generation: exit 0 (got %d: %r)" % (code, err))
        record(not lost_files(before, snapshot(s.path)), "kept read-only generation: no file lost")
        record(os.stat(s.host("FLTSHOP/NUBIS02.TXT")).st_mode & 0o200 == 0,
               "kept read-only generation: still read-only as NUBIS02.TXT")


def fixture_runs():
    """The fixture itself runs cleanly in both forms, so that each fault case fails for
    the one thing it breaks."""
    for args in (OBS, ALONE + MODULE + OBS):
        with Scratch() as s:
            before = snapshot(s.path)
            code, _, err = run(s.path, args)
            record(code == 0, "fixture %s: exit 0 (got %d: %r)" % (args, code, err))
            record(not lost_files(before, snapshot(s.path)), "fixture %s: no file lost" % args)


fixture_runs()
cases()
kept_read_only_generation()
leftover_on_dev_full()
print("%d passed, %d failed, %d skipped" % (passed, len(failed), len(skipped)))
sys.exit(1 if failed else 0)
