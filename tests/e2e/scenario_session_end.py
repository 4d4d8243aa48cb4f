"""Logging out (SIGTERM) in the middle of a decryption: the work stops and removes the part it
had written, the shutdown runs as for "Выход", and the program ends normally; the close button's
setting is left as the user chose it."""

import os
import signal
import subprocess
import time

from desktop import E2EError, wait_until
from protection import PASSWORD, make_key, open_decryption

SIZE_MIB = 256


def wait_window_shown(d, timeout=120):
    """Watches the X window list closely (the work may take well under a second) until the wait
    window is mapped."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if d.xdotool_output("search", "--onlyvisible", "--name", "Пожалуйста подождите"):
            return
        time.sleep(0.01)
    raise E2EError("the wait window did not show")


def run(d):
    d.returning_user()
    d.vorn("settings", "set", "cb_close", "1")  # the close button minimises; the end still ends
    work = d.root / "work"
    key = make_key(d, work / "mine.pky")
    source = work / "big.bin"
    with open(source, "wb") as out:
        subprocess.run(["head", "-c", f"{SIZE_MIB}M", "/dev/urandom"], stdout=out, check=True)
    container = work / "big.enc"
    d.vorn("encrypt", str(source), "--key", str(key), "-o", str(container), "-q")
    source.unlink()

    program = d.launch()
    main = d.main_window()
    wait_until(lambda: d.setting("Server") == "1", "the start-up to mark the server running")
    target = work / "out"
    dialog = open_decryption(d, main, container, key, target, PASSWORD)
    d.click(d.find("push button", "Старт!", within=dialog))
    wait_window_shown(d)
    os.kill(program.pid, signal.SIGTERM)
    try:
        status = program.wait(timeout=120)
    except subprocess.TimeoutExpired:
        raise E2EError("vorn-xp did not end after SIGTERM") from None
    if status != 0:
        raise E2EError(f"vorn-xp ended with status {status} after SIGTERM:\n{d.program_log()}")
    left = sorted(p.name for p in target.rglob("*"))
    if left:
        raise E2EError(f"the stopped decryption left {left} in the target folder")
    if d.setting("Server") != "0":
        raise E2EError(f"the shutdown did not run: Server is {d.setting('Server')!r}")
    if d.setting("cb_close") != "1":
        raise E2EError(f"the close button's setting changed to {d.setting('cb_close')!r}")
