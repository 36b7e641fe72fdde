"""What the reliability scripts share about the files of a start directory: every file
with its bytes, and which of them a run lost."""

import os
import re

# An adventure generation, NUBISnn.TXT or NUBISnn.ADV, in any directory of the tree.
GENERATION = re.compile(r"^(?P<dir>(?:.*/)?)NUBIS(?P<n>\d\d)(?P<ext>\.TXT|\.ADV)$")


def snapshot(root):
    """Relative path -> bytes of every regular file under root (links left out)."""
    files = {}
    for base, _, names in os.walk(root):
        for name in names:
            path = os.path.join(base, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            files[os.path.relpath(path, root)] = read_bytes(path)
    return files


def read_bytes(path):
    """The file's bytes, also of a file a case made unreadable: a user whom the bits
    stop (anyone but root) owns the scratch copy and lends itself the read bit."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except PermissionError:
        mode = os.stat(path).st_mode
        os.chmod(path, mode | 0o400)
        try:
            with open(path, "rb") as f:
                return f.read()
        finally:
            os.chmod(path, mode)


def lost_files(before, after):
    """The files of `before` whose bytes are under neither their own nor their next name."""
    lost = []
    for rel, data in before.items():
        if after.get(rel) == data:
            continue
        m = GENERATION.match(rel)
        if m:
            nxt = "%sNUBIS%02d%s" % (m["dir"], int(m["n"]) + 1, m["ext"])
            if after.get(nxt) == data:
                continue
        lost.append(rel)
    return lost
