#!/usr/bin/python3
"""Times the hashing module window of vorn-xp beside `vorn hash --all` on one large file.

    bench/hashing_module.py [--bin-dir build/bin] [--size-mib 1024] [--runs 5]

Drives the real program under Xvfb as the end-to-end tests do: all ten lines checked, then
"Результат" pressed, timed from the click to the end of the work, read from the line the
program logs as its background work ends (VORN_UI_STALL_LOG=1; polling the accessibility tree
for the digests would add the bus's own delay, seconds on a large result field); the digests
are then read and compared with the command's. The command line and the window run
alternately, so a busy machine weighs on both alike; the medians and their ratio are
printed, and the bytes the program read during each window run (from /proc/PID/io), which
show that the file is read once, and the CPU time each process used (user + system), which
a busy machine disturbs less than the wall-clock time. Needs what tests/e2e needs.
Goal: the window's median at most 1.1 times the command's.
"""

import argparse
import os
import resource
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
sys.path.insert(0, str(ROOT / "bench"))

from desktop import Desktop, wait_until  # noqa: E402
from work_end import stall_lines, timed_work  # noqa: E402


def read_bytes(pid):
    for line in Path(f"/proc/{pid}/io").read_text().splitlines():
        if line.startswith("rchar:"):
            return int(line.split()[1])
    raise RuntimeError("no rchar in /proc/PID/io")


def cpu_seconds(pid, thread=None):
    """User plus system time of the whole process so far, or of one of its threads."""
    stat = Path(f"/proc/{pid}/task/{thread}/stat" if thread else f"/proc/{pid}/stat")
    fields = stat.read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def children_cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin-dir", default=str(ROOT / "build" / "bin"))
    parser.add_argument("--size-mib", type=int, default=1024)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    with Desktop(args.bin_dir) as d:
        data = d.root / "big.bin"
        print(f"hashing_module: writing {args.size_mib} MiB of random bytes", flush=True)
        with open(data, "wb") as out:
            subprocess.run(["head", "-c", f"{args.size_mib}M", "/dev/urandom"], stdout=out,
                           check=True)
        d.returning_user()
        d.env["VORN_UI_STALL_LOG"] = "1"
        program = d.launch()
        module = d.open_from_menu(d.main_window(), "Сервис", "Модуль хэширования",
                                  "Модуль хэширования файла")
        d.focus(d.find("text", "Входной файл", within=module))
        d.type_text(str(data))
        d.tick_all(d.find_all("list item", within=d.find("list", "Алгоритмы хэширования",
                                                              within=module)))
        button = d.find("push button", "Результат", within=module)
        output = d.find("text", "Результат хэширования", within=module)

        cli_times, window_times, window_reads = [], [], []
        cli_cpu, window_cpu, ui_cpu = [], [], []
        cli_output = None
        for run in range(args.runs + 1):  # the first pair warms the page cache, not counted
            cpu_before = children_cpu_seconds()
            start = time.perf_counter()
            # Not d.vorn: its one-minute limit is too short for a busy machine.
            done = subprocess.run([str(d.bin_dir / "vorn"), "hash", "--all", str(data)],
                                  env=d.env, capture_output=True, text=True, check=True,
                                  timeout=1800)
            cli = time.perf_counter() - start
            cli_cpu_run = children_cpu_seconds() - cpu_before
            cli_output = done.stdout.strip()

            before = read_bytes(program.pid)
            cpu_before = cpu_seconds(program.pid)
            ui_before = cpu_seconds(program.pid, program.pid)
            window = timed_work(d, lambda: d.click(button))
            work_ms = stall_lines(d)[-1][1]
            read = read_bytes(program.pid) - before
            window_cpu_run = cpu_seconds(program.pid) - cpu_before
            ui_cpu_run = cpu_seconds(program.pid, program.pid) - ui_before
            # The field was emptied by the click and is filled after the work: compared,
            # not timed.
            shown = wait_until(lambda: d.text(output).strip(), "the digests", timeout=600)
            if shown != cli_output:
                raise SystemExit("the window's digests differ from vorn hash --all")
            if run == 0:
                continue
            cli_times.append(cli)
            window_times.append(window)
            window_reads.append(read)
            cli_cpu.append(cli_cpu_run)
            window_cpu.append(window_cpu_run)
            ui_cpu.append(ui_cpu_run)
            print(f"run {run}: vorn hash --all {cli:.2f} s ({cli_cpu_run:.2f} s CPU), "
                  f"window {window:.2f} s (of it the work {work_ms / 1000:.2f} s; "
                  f"{window_cpu_run:.2f} s CPU, UI thread "
                  f"{ui_cpu_run:.2f} s), "
                  f"window read {read / 2**20:.1f} MiB", flush=True)

        cli_median = statistics.median(cli_times)
        window_median = statistics.median(window_times)
        print(f"median of {args.runs}: vorn hash --all {cli_median:.2f} s "
              f"({args.size_mib / cli_median:.1f} MiB/s), window {window_median:.2f} s "
              f"({args.size_mib / window_median:.1f} MiB/s), ratio {window_median / cli_median:.3f}"
              f"; window read {statistics.median(window_reads) / 2**20:.1f} MiB per run "
              f"for a {args.size_mib} MiB file")
        print(f"CPU time medians (user+system, whole process): vorn hash --all "
              f"{statistics.median(cli_cpu):.2f} s, vorn-xp {statistics.median(window_cpu):.2f} s, "
              f"ratio {statistics.median(window_cpu) / statistics.median(cli_cpu):.3f}; "
              f"of it the UI thread (wait window, accessibility) "
              f"{statistics.median(ui_cpu):.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
