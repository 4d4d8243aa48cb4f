"""The end of a window's background work, seen in the line the program logs as it ends.

With VORN_UI_STALL_LOG=1 every piece of work run behind the wait window ends by writing
"vorn-xp: ui-stall-max-ms=N ticks=T work-ms=W" to the program's output. Watching that file
every few milliseconds dates the end far more closely than polling the accessibility tree
(the bus answers in tens of milliseconds, seconds for a large text field) or the e2e helpers'
quarter-second poll would.
"""

import re
import time

STALL = re.compile(r"ui-stall-max-ms=(\d+) ticks=\d+ work-ms=(\d+)")


def stall_lines(d):
    """(longest UI-thread pause in ms, work time in ms) for every piece of work so far."""
    return [(int(a), int(b)) for a, b in STALL.findall(d.program_log())]


def timed_work(d, start_work, timeout=1800.0, poll=0.005):
    """Calls start_work() (a click), then returns the seconds until the program logged the end
    of the work it started."""
    before = len(stall_lines(d))
    start = time.monotonic()
    start_work()
    deadline = start + timeout
    while len(stall_lines(d)) <= before:
        if time.monotonic() > deadline:
            raise TimeoutError(f"no end of the work logged after {timeout:.0f} s")
        time.sleep(poll)
    return time.monotonic() - start
