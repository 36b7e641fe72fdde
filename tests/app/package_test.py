#!/usr/bin/env python3
"""The Debian package: built with CPack, installed on this machine, used, removed.

Usage: package_test.py CPACK BUILD_DIR SOURCE_DIR

Builds the package into a scratch directory and checks its control fields (name,
version, the shared libraries of the programs among its dependencies) and its files
(programs, help file, manual pages, copyright file, station lists, demo). Then, as root
with dpkg, installs it with `dpkg -i`, sets up a start directory from the installed
files with `nubis-run --init`, makes a run there with the installed nubis-run, removes
the package with `dpkg -r` and checks that its files are gone and the start
directory's are not. As
any other user, or where a nubis package is installed already, that half is a SKIP.
Package tests of several builds on one machine take turns (a lock file).
"""

import fcntl
import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

CPACK, BUILD, SOURCE = (os.path.abspath(a) for a in sys.argv[1:4])
LOCK = "/tmp/nubis-package-test.lock"
# Written while this test has the package installed: a run that was killed in between
# left it there, and the next run may remove it.
MARKER = "/tmp/nubis-package-test.installed"
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402

CHECKS = Checks()
check = CHECKS.check




def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=240, **kw)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
        for line in f:
            if line.startswith("project(") and " VERSION " in line:
                return line.split(" VERSION ")[1].split()[0]
    return None


def library_packages(program):
    """The Debian packages of the shared libraries a program links itself (its NEEDED
    entries, found where ldd resolves them, then dpkg -S)."""
    if shutil.which("readelf") is None or shutil.which("ldd") is None:
        return {}
    dynamic = run(["readelf", "-d", program]).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)
    resolved = {}
    for line in run(["ldd", program]).stdout.splitlines():
        words = line.split()
        if len(words) >= 3 and words[1] == "=>":
            resolved[words[0]] = words[2]
    found = {}
    for soname in needed:
        path = resolved.get(soname)
        if path is None:
            continue
        for candidate in (path, os.path.realpath(path)):
            q = run(["dpkg", "-S", candidate])
            if q.returncode == 0:
                found[soname] = q.stdout.split(":")[0]
                break
    return found


def build_package(scratch):
    p = run([CPACK, "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", scratch])
    debs = glob.glob(os.path.join(scratch, "*.deb"))
    check(p.returncode == 0 and len(debs) == 1,
          f"cpack builds one .deb: {debs} {(p.stdout + p.stderr)[-500:]!r}")
    return debs[0] if len(debs) == 1 else None


def check_package(deb, scratch):
    field = lambda name: run(["dpkg-deb", "-f", deb, name]).stdout.strip()
    check(field("Package") == "nubis", f"package name nubis: {field('Package')!r}")
    check(field("Version") == project_version(),
          f"package version is the project's {project_version()}: {field('Version')!r}")
    depends = field("Depends")
    names = {d.split()[0] for d in depends.replace("|", ",").split(",") if d.strip()}
    check("libc6" in names and "libstdc++6" in names, f"depends on libc6 and libstdc++6: {depends}")
    check("libncursesw6" in names or "libncurses6" in names,
          f"the full-screen program's curses library is a dependency: {depends}")

    contents = os.path.join(scratch, "contents")
    p = run(["dpkg-deb", "-x", deb, contents])
    check(p.returncode == 0, f"dpkg-deb -x unpacks it: {p.stderr!r}")
    usr = os.path.join(contents, "usr")
    for rel in ("bin/nubis-run", "lib/nubis/nubis", "lib/nubis/NUBIS06.hlp",
                "share/nubis/ICAO.DAT", "share/nubis/NOTICE", "share/nubis/demo/NUBIS06.INI",
                "share/nubis/stations/EUROPE.DAT"):
        check(os.path.isfile(os.path.join(usr, rel)), f"the package holds /usr/{rel}")
    check(os.readlink(os.path.join(usr, "bin", "nubis")) == "../lib/nubis/nubis",
          "/usr/bin/nubis is a link to ../lib/nubis/nubis")
    # Every library a program of the package loads comes from one of its dependencies.
    programs = [p for d in ("bin", "lib/nubis") for p in glob.glob(os.path.join(usr, d, "*"))
                if os.path.isfile(p) and not os.path.islink(p) and os.access(p, os.X_OK)]
    check(len(programs) >= 2, f"the package holds the programs: {programs}")
    for program in programs:
        for library, package in library_packages(program).items():
            check(package in names, f"{os.path.basename(program)} loads {library}: its "
                                    f"package {package} is a dependency ({depends})")
    if os.path.exists(os.path.join(BUILD, "app", "nubis-obs")):
        check(os.path.isfile(os.path.join(usr, "bin", "nubis-obs")), "the package holds /usr/bin/nubis-obs")
        check("libcurl4" in names, f"nubis-obs's libcurl is a dependency: {depends}")
    description = field("Description")
    for program in sorted(os.listdir(os.path.join(usr, "bin"))):
        check(re.search(rf"(^|[^-\w]){re.escape(program)}([^-\w]|$)", description) is not None,
              f"the package's description names {program}: {description!r}")
    for page in sorted(os.listdir(os.path.join(usr, "bin"))):
        path = os.path.join(usr, "share", "man", "man1", page + ".1.gz")
        text = gzip.decompress(read(path)).decode() if os.path.isfile(path) else ""
        check(text.startswith(f".TH {page.upper()} 1 ") and f"NUBIS {project_version()}" in text,
              f"manual page {page}(1), compressed, with the version: {text[:60]!r}")
    copyright_text = read(os.path.join(usr, "share", "doc", "nubis", "copyright")) \
        if os.path.isfile(os.path.join(usr, "share", "doc", "nubis", "copyright")) else b""
    check(read(os.path.join(SOURCE, "LICENSE")).strip() in copyright_text,
          "the copyright file holds the LICENSE")
    check(read(os.path.join(SOURCE, "data", "NOTICE")).strip() in copyright_text,
          "the copyright file holds the station data's NOTICE")


def package_status():
    p = run(["dpkg-query", "-W", "-f=${Status}", "nubis"])
    return p.stdout.strip() if p.returncode == 0 else ""


def dpkg(*args):
    """dpkg, waiting up to a minute while another package manager holds its lock."""
    for _ in range(30):
        p = run(["dpkg", *args])
        if p.returncode == 0 or "lock" not in p.stderr:
            return p
        time.sleep(2)
    return p


def installed_start_directory(start):
    """A start directory made by the installed nubis-run from the installed data."""
    p = run(["/usr/bin/nubis-run", "--init", start])
    check(p.returncode == 0, f"nubis-run --init makes a start directory: {p.stdout!r} {p.stderr!r}")
    check("/usr/share/nubis" in p.stdout, f"--init names the installed data: {p.stdout!r}")
    check(os.path.isfile(os.path.join(start, "ICAO.DAT"))
          and read(os.path.join(start, "ICAO.DAT")) == read("/usr/share/nubis/ICAO.DAT"),
          "--init copied the installed station list")
    check(os.path.isfile(os.path.join(start, "NUBIS06.INI")), "--init wrote NUBIS06.INI")


def install_and_use(deb, scratch):
    if os.geteuid() != 0:
        print("SKIP: installing the package: only root can install it with dpkg -i")
        return
    if shutil.which("dpkg") is None:
        print("SKIP: installing the package: dpkg is not there")
        return
    with open(LOCK, "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        status = package_status()
        if status and "not-installed" not in status:
            if not os.path.exists(MARKER):
                print(f"SKIP: installing the package: a nubis package is installed already "
                      f"({status}); it is left alone")
                return
            dpkg("-r", "nubis")  # left behind by a killed run of this test
        open(MARKER, "w").close()
        start = os.path.join(scratch, "home", "nubis")
        try:
            p = dpkg("-i", deb)
            if not check(p.returncode == 0, f"dpkg -i installs it: {p.stdout[-300:]!r} {p.stderr!r}"):
                return
            check("install ok installed" in package_status(), "dpkg knows it as installed")
            p = run(["/usr/bin/nubis", "--version"])
            check(p.returncode == 0 and "nubis" in p.stdout,
                  f"/usr/bin/nubis starts through its link: {p.stdout!r} {p.stderr!r}")
            installed_start_directory(start)
            p = run(["/usr/bin/nubis-run", "--area", "ZURICH", "OBS/EUROPE.OBS"], cwd=start)
            check(p.returncode == 0 and p.stdout.startswith("2000 ICAO-Locator have been loaded"),
                  f"the installed nubis-run runs there: exit {p.returncode} {p.stdout[:60]!r} "
                  f"{p.stderr!r}")
            check(os.path.isfile(os.path.join(start, "FLTSHOP", "NUBIS00.TXT"))
                  and os.path.isfile(os.path.join(start, "NUBIS.RPT")),
                  "the run wrote the adventure source and the listing")
        finally:
            p = dpkg("-r", "nubis")
            check(p.returncode == 0, f"dpkg -r removes it: {p.stderr!r}")
            if p.returncode == 0:
                os.remove(MARKER)
        check(package_status() == "" or "not-installed" in package_status()
              or "config-files" in package_status(),
              f"dpkg no longer has it installed: {package_status()!r}")
        for path in ("/usr/bin/nubis-run", "/usr/bin/nubis", "/usr/lib/nubis", "/usr/share/nubis",
                     "/usr/share/man/man1/nubis-run.1.gz", "/usr/share/doc/nubis"):
            check(not os.path.lexists(path), f"{path} is gone")
        check(os.path.isfile(os.path.join(start, "FLTSHOP", "NUBIS00.TXT")),
              "the start directory's files stay")


def main():
    if shutil.which("dpkg-deb") is None or shutil.which("dpkg-shlibdeps") is None:
        print("SKIP: the Debian package: dpkg-deb and dpkg-shlibdeps (dpkg-dev) are needed")
        sys.exit(0)
    scratch = tempfile.mkdtemp(prefix="nubis-package-")
    try:
        deb = build_package(os.path.join(scratch, "out"))
        if deb:
            check_package(deb, scratch)
            install_and_use(deb, scratch)
    finally:
        shutil.rmtree(scratch)
    sys.exit(CHECKS.summary())


if __name__ == "__main__":
    main()
