# SPDX-License-Identifier: BSD-3-Clause
"""The report of the release checks written in Python (the shell ones have
tests/shape/check.sh): one line per check, the detail of a failed one indented under it, and
a last line with the number that failed.
"""

failures = 0


def check(what, ok, detail=""):
    global failures
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures += 1
        for line in detail.splitlines():
            print("      " + line)


def summary(what):
    """The last line; the exit status: 1 when a check failed."""
    print("%s: %d failed" % (what, failures))
    return 1 if failures else 0
