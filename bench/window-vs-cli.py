#!/usr/bin/python3
"""Encrypting and decrypting through the windows against `vorn encrypt`/`vorn decrypt` on the
same input, and the longest pause of the windows' event loop meanwhile.

    bench/window-vs-cli.py [--bin-dir build/bin] [--size-mib 256] [--runs 3]

Runs the real vorn-xp on a private Xvfb display and drives it through the accessibility bus
with the pointer and keyboard (as tests/e2e does). A window run is timed from the click on
"Старт" to the end of its work (the line the stall log writes as the wait window goes;
the closing message follows); command-line runs are whole processes. Runs
alternate (window, command line, window, ...) so that a loaded machine hurts both alike; the
medians are compared. The program runs with VORN_UI_STALL_LOG=1, so each long piece of work
reports the longest gap of the UI thread's event loop; the goal is under 100 ms, and the
window path within 1.1 times the command line's time.
Needs what tests/e2e needs (Xvfb, xdotool, python3-pyatspi, at-spi2-core, dbus).
"""

import argparse
import os
import shutil
import statistics
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
sys.path.insert(0, str(ROOT / "bench"))

from desktop import Desktop  # noqa: E402
from protection import (PASSWORD, make_key, open_decryption,  # noqa: E402
                        prepare_encryption)
from work_end import stall_lines, timed_work  # noqa: E402

# Per window run: seconds from the click to the start of the background work (the dialog's
# checks, the key read, the wait window shown).
LEAD = []


def timed_click(d, button, message):
    """Seconds from the click to the end of the window's work, read from the line the
    program logs as the wait window goes; then waits for the message and closes it."""
    seconds = timed_work(d, lambda: d.click(button))
    LEAD.append(seconds - stall_lines(d)[-1][1] / 1000)
    box = d.message(message, timeout=600)
    d.click(d.find("push button", "OK", within=box))
    d.wait_gone(box, "the message")
    return seconds


def window_encrypt(d, main, source, key, target):
    dialog = prepare_encryption(d, main, source, key, target)
    seconds = timed_click(d, d.find("push button", "Старт", within=dialog),
                          "Шифрование завершено!")
    d.click(d.find("push button", "Закрыть", within=dialog))
    d.wait_gone(dialog, "the encryption dialog")
    return seconds


def window_decrypt(d, main, container, key, folder):
    dialog = open_decryption(d, main, container, key, folder, PASSWORD)
    seconds = timed_click(d, d.find("push button", "Старт!", within=dialog),
                          "Расшифровка завершена!")
    d.click(d.find("push button", "Закрыть", within=dialog))
    d.wait_gone(dialog, "the decryption dialog")
    return seconds


def cli(d, *args):
    start = time.monotonic()
    d.vorn(*args)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin-dir", default=str(ROOT / "build" / "bin"))
    parser.add_argument("--size-mib", type=int, default=256)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()

    times = {k: [] for k in ("window encrypt", "cli encrypt", "window decrypt", "cli decrypt")}
    with Desktop(args.bin_dir) as d:
        d.returning_user()
        d.env["VORN_UI_STALL_LOG"] = "1"
        work = d.root / "work"
        work.mkdir()
        key = make_key(d, work / "bench.pky")
        secret = work / "pw"
        secret.write_text(PASSWORD + "\n")
        source = work / "input.bin"
        with open(source, "wb") as f:
            for _ in range(args.size_mib):
                f.write(os.urandom(1 << 20))
        print(f"window-vs-cli: {args.size_mib} MiB, {args.runs} alternating runs each",
              flush=True)
        d.launch()
        main_window = d.main_window()

        def fresh(path):
            if path.is_dir():
                shutil.rmtree(path)
            elif path.exists():
                path.unlink()
            return path

        for run in range(args.runs):
            # Both outputs of the run before go now, long before the decryptions write theirs:
            # on a virtual machine that hands freed memory back to its host, pages freed just
            # before a write are cheap to take again and pages freed a second earlier cost a
            # host fault each, so an output removed right before one path only favours it.
            fresh(work / "w-out")
            fresh(work / "c-out")
            w = window_encrypt(d, main_window, source, key, fresh(work / "w.enc"))
            c = cli(d, "encrypt", str(source), "--key", str(key), "-o",
                    str(fresh(work / "c.enc")), "-q")
            times["window encrypt"].append(w)
            times["cli encrypt"].append(c)
            w = window_decrypt(d, main_window, work / "w.enc", key, work / "w-out")
            c = cli(d, "decrypt", str(work / "c.enc"), "--key", str(key), "-C",
                    str(work / "c-out"), "--password-file", str(secret), "-q")
            times["window decrypt"].append(w)
            times["cli decrypt"].append(c)
            for out in ("w-out", "c-out"):
                if (work / out / "input.bin").stat().st_size != source.stat().st_size:
                    raise SystemExit(f"window-vs-cli: {out} does not hold the input")
            print(f"  run {run + 1}: " + ", ".join(f"{k} {v[-1]:.2f} s" for k, v in
                                                     times.items()), flush=True)
        stalls = stall_lines(d)

    med = {k: statistics.median(v) for k, v in times.items()}
    for op in ("encrypt", "decrypt"):
        ratio = med[f"window {op}"] / med[f"cli {op}"]
        print(f"{op}: window {med[f'window {op}']:.2f} s, command line "
              f"{med[f'cli {op}']:.2f} s (medians), ratio {ratio:.2f} (goal <= 1.10)")
    print(f"window runs: from the click to the start of the work {statistics.median(LEAD):.3f} s "
          f"(median; longest {max(LEAD):.3f} s)")
    if stalls:
        worst = max(s for s, _ in stalls)
        print(f"longest UI-thread pause during the work: {worst} ms over {len(stalls)} runs "
              f"(per run: {', '.join(str(s) for s, _ in stalls)} ms; goal < 100 ms)")
    else:
        print("no stall figures in the program's output (is VORN_UI_STALL_LOG honoured?)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
