#!/usr/bin/python3
"""Is the key creation window answering while its key and RSA pair are made?

    bench/key_window_heartbeat.py [--bin-dir build/bin] [--rounds 5]

Runs the real vorn-xp under Xvfb (as the end-to-end tests do), fills the key creation window
and presses "Создать"; from that click until the result window shows, it keeps asking the
program's UI thread for a label's text over the accessibility bus, and times each answer.
A window that waited on the work would answer nothing until the work ended. Prints, per
round, the time from the click to the result window and the longest and median answer, and
beside them the same answers timed on the idle window. Needs what tests/e2e needs.
"""

import argparse
import statistics
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from desktop import Desktop  # noqa: E402

PASSWORD = "heartbeat password"


def answers(d, acc, until, limit=30.0):
    """Times acc's text read again and again until until() holds (or limit seconds)."""
    times = []
    start = time.monotonic()
    while time.monotonic() - start < limit:
        t0 = time.monotonic()
        d.text(acc)
        times.append(time.monotonic() - t0)
        if until():
            break
    return times, time.monotonic() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin-dir", default=str(ROOT / "build" / "bin"))
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    with Desktop(Path(args.bin_dir)) as d:
        d.returning_user()
        d.launch()
        main_window = d.main_window()
        print(f"{'round':>5} {'click→result ms':>16} {'answers':>8} {'longest ms':>11} "
              f"{'median ms':>10} | idle: {'longest ms':>11} {'median ms':>10}")
        for n in range(1, args.rounds + 1):
            d.click(d.find("menu item", "Ключи", within=main_window))
            d.click(d.find("menu item", "Создать ключ"))
            window = d.window("Создание персонального ключа")
            d.focus(d.find("text", "Метка ключа:", within=window))
            d.type_text("bench")
            d.key("Return")
            d.type_text("Bench Owner")
            d.click(d.find("page tab", "Создание ключа", within=window))
            d.click(d.find("push button", "Сохранить ключ как...", within=window))
            save = d.window("Сохранить ключ как...")
            d.key("ctrl+a")
            d.type_text(str(d.home / f"bench-{n}"))
            d.key("Return")
            d.wait_gone(save, "the save dialog")
            d.focus(d.find("password text", "Введите пароль:", within=window))
            d.type_text(PASSWORD)
            d.focus(d.find("password text", "Повторите ввод:", within=window))
            d.type_text(PASSWORD)
            label = d.find("label", "Размер ключа:", within=window)
            idle, _ = answers(d, label, lambda: False, limit=1.0)

            app = d.application()

            def titles():
                # Only the top-level windows' names: a cheap question, asked between reads.
                app.clear_cache()
                return any((app.getChildAtIndex(i).name or "") == "Поздравляем!"
                           for i in range(app.childCount))

            d.click(d.find("push button", "Создать", within=window))
            busy, took = answers(d, label, titles)
            print(f"{n:>5} {took * 1000:>16.0f} {len(busy):>8} {max(busy) * 1000:>11.1f} "
                  f"{statistics.median(busy) * 1000:>10.1f} | idle: {max(idle) * 1000:>11.1f} "
                  f"{statistics.median(idle) * 1000:>10.1f}")
            result = d.window("Поздравляем!")
            d.click(d.find("push button", "Закрыть", within=result))
            d.wait_gone(window, "the key creation window")
    return 0


if __name__ == "__main__":
    sys.exit(main())
