"""What the terminal tests share: a private tmux server (their tally of checks is checks.py).

Each test script runs its program in sessions of a tmux server of its own (no user
configuration, never the user's server), types at it with send-keys and reads the screen
with capture-pane, polling with a timeout rather than sleeping.
"""

import os
import subprocess
import time


class TmuxServer:
    """A tmux server of this process only, named after `prefix` and the process."""

    def __init__(self, prefix):
        self.name = f"{prefix}-{os.getpid()}"
        # tmux refuses to start sessions from inside another one, and must not talk to
        # the user's own server.
        self.env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}
        self.env["LANG"] = "C.UTF-8"

    def run(self, *args):
        p = subprocess.run(["tmux", "-u", "-L", self.name, "-f", "/dev/null", *args],
                           capture_output=True, text=True, env=self.env)
        if p.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)}: {p.stderr.strip()}")
        return p.stdout

    def screen(self, target="main"):
        return self.run("capture-pane", "-p", "-t", target)

    def wait_for(self, text, timeout, target="main"):
        """(True, screen) as soon as the screen shows text and has settled, else (False,
        last screen)."""
        deadline = time.monotonic() + timeout
        shown = ""
        while time.monotonic() < deadline:
            shown = self.screen(target)
            if text in shown:
                return True, self.settled(shown, text, target)
            time.sleep(0.05)
        return False, shown

    def settled(self, shown, text, target="main", within=1.0):
        """The screen once two captures in a row agree: a capture may catch the program
        half way through drawing a frame (under load more often). The last screen that
        still shows text, should the screen not settle within `within` seconds."""
        deadline = time.monotonic() + within
        while time.monotonic() < deadline:
            time.sleep(0.03)
            again = self.screen(target)
            if again == shown:
                return shown
            if text not in again:
                return shown
            shown = again
        return shown

    def keys(self, *keys, target="main"):
        # Single characters go as literal text: tmux reads some of them (";") as its own
        # syntax otherwise.
        for key in keys:
            if len(key) == 1:
                self.run("send-keys", "-t", target, "-l", key)
            else:
                self.run("send-keys", "-t", target, key)

    def terminal_state(self, target="main"):
        """Alternate screen, cursor shown, mouse reporting (any, buttons): given back
        is ["0", "1", "0", "0"]."""
        return self.run("display-message", "-p", "-t", target,
                        "#{alternate_on} #{cursor_flag} #{mouse_any_flag} "
                        "#{mouse_button_flag}").split()

    def kill(self):
        """Ends the server and removes its socket, which a killed server leaves behind."""
        try:
            socket = self.run("display-message", "-p", "#{socket_path}").strip()
        except RuntimeError:
            socket = ""
        try:
            self.run("kill-server")
        except RuntimeError:
            pass
        if socket and os.path.exists(socket):
            os.remove(socket)
