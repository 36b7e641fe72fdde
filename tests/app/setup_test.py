#!/usr/bin/env python3
"""Setting up: what scripts/install-deps asks for, and that the programs build without
anything only the tests need.

Usage: setup_test.py CMAKE SOURCE_DIR

1. scripts/install-deps among stand-ins for dpkg-query, apt-get, sudo and id, which
   decide what is installed, whether apt-get is there and who runs it: `run` asks for
   what the programs need and none of the test, clang or benchmark packages; `test`
   adds the test packages; a missing apt-get, or a user without root or sudo, is told
   which packages to install, and nothing is installed; with everything there it says
   nothing.
2. The configuration of `make run` (-DNUBIS_TESTS=OFF) in a fresh build directory with
   GoogleTest, Python and Google Benchmark made unfindable, and the build plan of the
   `programs` target: the programs, no test, fuzz or benchmark program.
"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile

CMAKE, SOURCE = (os.path.abspath(a) for a in sys.argv[1:3])
SCRIPT = os.path.join(SOURCE, "scripts", "install-deps")
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402

CHECKS = Checks()
check = CHECKS.check

PROGRAM_NEEDS = {"cmake", "ninja-build", "g++", "make", "libncurses-dev", "libcurl4-openssl-dev",
                 "libxml2-dev", "nlohmann-json3-dev"}
TEST_NEEDS = {"libgtest-dev", "python3", "tmux", "chromium"}
NOT_FOR_RUN = TEST_NEEDS | {"clang", "libclang-rt-14-dev", "libbenchmark-dev"}




def stub(directory, name, body):
    path = os.path.join(directory, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body)
    os.chmod(path, stat.S_IRWXU | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)


def install_deps(scratch, sets, installed=(), apt=True, sudo=False, uid=0):
    """Runs the script with stand-ins; returns (exit, stdout, stderr, packages that
    apt-get was asked to install or None)."""
    bin_dir = tempfile.mkdtemp(dir=scratch)
    for tool in ("bash", "awk", "grep", "printf", "cat"):
        real = shutil.which(tool)
        if real:
            os.symlink(real, os.path.join(bin_dir, tool))
    with open(os.path.join(bin_dir, "installed"), "w") as f:
        f.write("".join(p + "\n" for p in installed))
    log = os.path.join(bin_dir, "apt.log")
    # dpkg-query -W -f='${Status}' PACKAGE
    stub(bin_dir, "dpkg-query",
         'for p; do :; done\n'
         f'if grep -qx -- "$p" "{bin_dir}/installed"; then printf "install ok installed"; '
         'else exit 1; fi\n')
    stub(bin_dir, "id", f'echo {uid}\n')
    if apt:
        stub(bin_dir, "apt-get", f'echo "$@" >> "{log}"\n')
    if sudo:
        stub(bin_dir, "sudo", '"$@"\n')
    env = {"PATH": bin_dir, "HOME": scratch}
    p = subprocess.run([shutil.which("bash"), SCRIPT, *sets], env=env, capture_output=True,
                       text=True, timeout=60)
    asked = None
    if os.path.exists(log):
        for line in open(log):
            words = line.split()
            if "install" in words:
                asked = {w for w in words if not w.startswith("-") and w != "install"}
    return p.returncode, p.stdout, p.stderr, asked


def named(text, packages):
    words = set(text.replace(":", " ").split())
    return {p for p in packages if p in words}


def install_deps_cases(scratch):
    # Nothing installed, no apt-get: the programs' packages are named, nothing else.
    code, out, err, asked = install_deps(scratch, ["run"], apt=False)
    check(code != 0, f"run without apt-get: a failure exit (got {code})")
    check(named(err, PROGRAM_NEEDS) == PROGRAM_NEEDS,
          f"run without apt-get: names every package the programs need: {err!r}")
    check(not named(err, NOT_FOR_RUN), f"run asks for no test, clang or benchmark package: {err!r}")
    check("apt-get" in err, f"run without apt-get: says that apt-get is not there: {err!r}")

    # As root with apt-get: `test` installs the test packages beside the programs' ones.
    code, out, err, asked = install_deps(scratch, ["test"], installed=PROGRAM_NEEDS)
    check(code == 0, f"test as root: exit 0 (got {code}: {err!r})")
    check(asked is not None and TEST_NEEDS <= asked and not asked & PROGRAM_NEEDS,
          f"test as root: apt-get installs the missing test packages only: {asked}")
    check(asked is not None and not asked & {"clang", "libclang-rt-14-dev", "libbenchmark-dev"},
          f"test installs no clang or benchmark package: {asked}")

    # `run` as root installs the programs' packages and nothing of the tests'.
    code, out, err, asked = install_deps(scratch, ["run"])
    check(code == 0 and asked == PROGRAM_NEEDS,
          f"run as root: apt-get installs what the programs need, no more: {asked} ({err!r})")

    # An ordinary user without sudo: told what to install as root; nothing is run.
    code, out, err, asked = install_deps(scratch, ["test"], installed=PROGRAM_NEEDS, uid=1000)
    check(code != 0 and asked is None, f"user without sudo: fails, installs nothing ({code}, {asked})")
    check("apt-get install" in err and named(err, TEST_NEEDS) == TEST_NEEDS,
          f"user without sudo: gets the apt-get line with the packages: {err!r}")

    # The same user with sudo: installed through it.
    code, out, err, asked = install_deps(scratch, ["test"], installed=PROGRAM_NEEDS, uid=1000,
                                         sudo=True)
    check(code == 0 and asked is not None and TEST_NEEDS <= asked,
          f"user with sudo: installs through sudo: {asked} ({err!r})")

    # Everything there: silent, nothing run, even without apt-get.
    everything = PROGRAM_NEEDS | NOT_FOR_RUN | {"e2fsprogs", "strace", "time", "dpkg-dev"}
    for sets in (["run"], ["test"], ["ci"], ["bench"], ["fuzz"], ["package"], []):
        code, out, err, asked = install_deps(scratch, sets, installed=everything, apt=False)
        check(code == 0 and out == "" and err == "" and asked is None,
              f"{sets or 'default'} with everything there: silent exit 0 ({code}, {out!r}, {err!r})")

    code, out, err, asked = install_deps(scratch, ["nonesuch"], installed=everything)
    check(code != 0 and "nonesuch" in err and asked is None,
          f"an unknown set is refused by name ({code}, {err!r})")


def programs_only_build(scratch):
    build = os.path.join(scratch, "build")
    p = subprocess.run([CMAKE, "-S", SOURCE, "-B", build, "-G", "Ninja", "-DNUBIS_TESTS=OFF",
                        "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
                        "-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON",
                        "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"],
                       capture_output=True, text=True, timeout=300)
    check(p.returncode == 0,
          f"configures without the tests' packages: {(p.stdout + p.stderr)[-600:]!r}")
    if p.returncode != 0:
        return
    p = subprocess.run([CMAKE, "--build", build, "--target", "programs", "--", "-n"],
                       capture_output=True, text=True, timeout=300)
    plan = p.stdout
    check(p.returncode == 0, f"the programs target has a build plan: {p.stderr[-300:]!r}")
    for program in ("app/nubis-run", "app/nubis"):
        check(f"Linking CXX executable {program}\n" in plan, f"programs builds {program}")
    for other in ("tests/", "fuzz/", "bench/", "gtest"):
        check(other not in plan, f"programs builds nothing of {other}")


def main():
    scratch = tempfile.mkdtemp(prefix="nubis-setup-")
    try:
        install_deps_cases(scratch)
        if shutil.which("ninja") is None:
            print("SKIP: the programs-only build plan: ninja is not installed")
        else:
            programs_only_build(scratch)
    finally:
        shutil.rmtree(scratch)
    sys.exit(CHECKS.summary())


if __name__ == "__main__":
    main()
