"""Disk cleaning fills a small volume and removes its fill file, also when stopped half way.

The small volumes are tmpfs mounts, which need root; elsewhere the scenario is skipped."""

import os
import subprocess
import sys

from desktop import E2EError, wait_until


def mount(folder, size):
    folder.mkdir()
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", str(folder)],
                          capture_output=True, timeout=30)
    return done.returncode == 0


def answer_yes(d):
    # The volumes are tmpfs: the question adds where the fill cannot reach (nothing of a
    # RAM disk was ever on a disk) and that it covers only this file system.
    box = d.message("Процесс очистки диска может занять довольно\n"
                    "продолжительное время, в зависимости от\n"
                    "размера очищаемой области. Начать процесс очистки?\n\n"
                    "Этот том в оперативной памяти (tmpfs): его данные на диск не попадали "
                    "(если не были выгружены в подкачку) и исчезнут при выключении.\n\n"
                    "Очистка свободного места касается только этой файловой системы: копии на "
                    "других дисках, в снимках и в подкачке остаются.")
    d.click(d.find("push button", lambda n: n.replace("&", "") in ("Yes", "Да"), within=box))


def choose(d, dialog, folder, megabytes):
    # Named by the volume it shows; its label "Очищаемый диск:" is its buddy.
    box = d.find("combo box", within=dialog)
    # It is the first control and has the focus when the window opens; a click would open
    # its list instead.
    def focused():
        box.clear_cache()
        return box.getState().contains(d._pyatspi.STATE_FOCUSED)

    wait_until(focused, "the volume box focused")

    def shown():
        box.clear_cache()
        return box.name or ""

    # The box lists the volumes by mount point; step down from the first to the folder's.
    d.key("Home")
    wait_until(lambda: shown().startswith("/  ") or shown() == "/", "the root volume shown")
    for _ in range(100):
        if shown().startswith(f"{folder}  "):
            break
        before = shown()
        d.key("Down")
        wait_until(lambda: shown() != before, "the next volume shown")
    else:
        raise E2EError(f"{folder} is not in the volume box")
    # Its free space shows once it is chosen.
    wait_until(lambda: str(megabytes) in d.texts(dialog), f"{folder} chosen ({megabytes} MB free)")


def open_dialog(d, main):
    d.click(d.find("menu item", "Сервис", within=main))
    d.click(d.find("menu item", "Система очистки диска"))
    return d.window("Система активной очистки диска")


def run(d):
    if os.geteuid() != 0:
        print("skipped: mounting a small tmpfs needs root", file=sys.stderr)
        sys.exit(77)
    small, large = d.root / "small", d.root / "large"
    if not mount(small, "8m"):
        print("skipped: this system refuses tmpfs mounts", file=sys.stderr)
        sys.exit(77)
    try:
        d.returning_user()
        d.launch()
        main = d.main_window()

        dialog = open_dialog(d, main)
        choose(d, dialog, small, 8)
        d.click(d.find("push button", "Старт", within=dialog))
        answer_yes(d)
        done = d.message("Очистка диска завершена.")
        if list(small.iterdir()):
            raise E2EError(f"left behind: {list(small.iterdir())}")
        d.click(d.find("push button", "OK", within=done))
        d.click(d.find("push button", "Закрыть", within=dialog))
        d.wait_gone(dialog, "the disk cleaning window")

        # A volume large enough that the run is still going when "Прервать" is pressed, also
        # on an idle machine where memory fills at several gigabytes a second.
        if not mount(large, "8g"):
            raise E2EError("a second tmpfs could not be mounted")
        dialog = open_dialog(d, main)
        choose(d, dialog, large, 8192)
        d.click(d.find("push button", "Старт", within=dialog))
        answer_yes(d)
        wait = d.window("Пожалуйста подождите")
        d.click(d.find("push button", "Прервать", within=wait))
        d.message("Процесс очистки прерван пользователем.")
        if list(large.iterdir()):
            raise E2EError(f"left behind after the stop: {list(large.iterdir())}")
    finally:
        for folder in (large, small):
            subprocess.run(["umount", "-l", str(folder)], capture_output=True, timeout=60)
