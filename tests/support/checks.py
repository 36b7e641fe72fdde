"""The tally of an end-to-end test script: each check counted, each failure printed,
and a closing line "N passed, N failed" (", N skipped") that CTest's log and CI read."""


class Checks:
    """Counts checks, prints each failure (with the screen it saw, when given)."""

    def __init__(self):
        self.count = 0
        self.failures = []
        self.skipped = []

    def check(self, condition, what, screen=None):
        self.count += 1
        if not condition:
            self.failures.append(what)
            print("FAIL:", what)
            if screen is not None:
                print("---- screen ----\n" + screen + "\n----------------")
        return condition

    def skip(self, what, reason):
        self.skipped.append(what)
        print(f"SKIP: {what}: {reason}")

    def summary(self):
        """The closing line and the exit status of the script."""
        line = f"{self.count - len(self.failures)} passed, {len(self.failures)} failed"
        if self.skipped:
            line += f", {len(self.skipped)} skipped"
        print(line)
        return 1 if self.failures else 0
