#!/usr/bin/env python3
"""The command-line conventions that every NUBIS program keeps, checked on the real
programs: --help and -h print the usage on standard output and exit 0, --version
prints the version, a word that is not understood is a usage error (exit 64, the
reason and the usage on standard error). None of this starts the full screen: the
programs run here without a terminal, where the screen could not even open.

Usage: conventions_test.py PROGRAM...
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402

PROGRAMS = [os.path.abspath(p) for p in sys.argv[1:]]
CHECKS = Checks()
check = CHECKS.check


def run(program, *args):
    p = subprocess.run([program, *args], capture_output=True, stdin=subprocess.DEVNULL,
                       env={**os.environ, "TERM": "dumb"}, timeout=30)
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


for program in PROGRAMS:
    name = os.path.basename(program)
    usage = None
    for word in ("--help", "-h"):
        code, out, err = run(program, word)
        check(code == 0, f"{name} {word}: exit 0 (got {code}, stderr {err!r})")
        check(out.startswith(f"usage: {name}"), f"{name} {word}: the usage on stdout: {out[:40]!r}")
        check(err == "", f"{name} {word}: nothing on stderr: {err!r}")
        check("--version" in out and "--help" in out, f"{name} {word}: the usage lists both")
        check(usage is None or out == usage, f"{name}: -h and --help print the same")
        usage = out
    code, out, err = run(program, "--version")
    check(code == 0 and err == "", f"{name} --version: exit 0, quiet stderr ({code}, {err!r})")
    check(out.startswith(f"{name} (NUBIS) ") and out.count("\n") == 1 and out[-2].isdigit(),
          f"{name} --version: one line with the version: {out!r}")
    for args, what in [(("--bogus",), "unknown option --bogus"),
                       (("--help=x",), "unknown option --help=x")]:
        code, out, err = run(program, *args)
        check(code == 64, f"{name} {args}: exit 64 (got {code})")
        check(out == "", f"{name} {args}: nothing on stdout: {out!r}")
        check(err.startswith(f"{name}: unknown option") and usage in err,
              f"{name} {args}: the reason and the usage on stderr: {err[:80]!r}")

sys.exit(CHECKS.summary())
