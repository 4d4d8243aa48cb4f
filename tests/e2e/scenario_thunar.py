"""A real file manager drives the program's right-click entry: in Thunar, a right-click on a
file, then "Шифровать", and the encryption window holds the file's path. Thunar is driven
through the accessibility bus like the program itself (its details view lists the files as
table cells; its context menu lists our actions as menu items).

Before that, a removal of the registrations lasts: after `vorn register-types --remove` a start
of the program writes no entry again; `vorn register-types` brings them back."""

import os
import shutil
import signal
import subprocess

from desktop import E2EError, E2ESkip, wait_until


class _Running:
    """A process this scenario did not start itself (Thunar started it), by its id, for the
    accessibility lookups that want to know whether it still runs."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None

    def poll(self):
        try:
            with open(f"/proc/{self.pid}/stat") as stat:
                state = stat.read().rsplit(")", 1)[1].split()[0]
        except (FileNotFoundError, IndexError):
            state = "Z"
        if state == "Z":
            self.returncode = -1
        return self.returncode


def started_by_thunar(argv):
    """The id of the process running exactly argv (Thunar starts it detached, so it is no
    child of Thunar's), or None."""
    wanted = [os.fsencode(a) for a in argv]
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                if f.read().split(b"\0")[:-1] == wanted:
                    return int(entry)
        except OSError:
            continue
    return None


def registrations(d):
    """The per-user files a start or `vorn register-types` writes, those present now."""
    paths = [d.config_home / "Thunar" / "uca.xml",
             d.data_home / "applications" / "vorn-xp.desktop",
             d.data_home / "mime" / "packages" / "vorn-xp.xml"]
    return [p for p in paths if p.exists() and b"vorn-xp" in p.read_bytes()]


def run(d):
    if shutil.which("thunar") is None:
        if os.environ.get("CI"):
            raise E2EError("thunar is not installed (bash scripts/setup.sh installs it)")
        raise E2ESkip("thunar is not installed")
    program = str(d.bin_dir / "vorn-xp")
    d.returning_user()

    # A removal lasts: the next start writes nothing again.
    d.vorn("register-types", "--program", program)
    d.vorn("register-types", "--remove")
    if registrations(d):
        raise E2EError(f"left after the removal: {registrations(d)}")
    first = d.launch()
    d.main_window()
    if registrations(d):
        raise E2EError(f"the start wrote the removed entries again: {registrations(d)}")
    first.terminate()
    first.wait(timeout=60)

    # Registered again, the right-click entry is Thunar's.
    done = d.vorn("register-types", "--program", program)
    if "Thunar" not in done.stdout:
        raise E2EError(f"no Thunar entries were written: {done.stdout}")

    files = d.root / "files"
    files.mkdir()
    chosen = files / "мой отчёт 'q' $HOME.txt"
    chosen.write_bytes(b"plain text\n")

    env = dict(d.env)
    # What Thunar starts inherits these: the program on this display, on the bus.
    env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    log = open(d.root / "thunar.log", "wb")
    try:
        thunar = d._spawn("thunar", ["thunar", str(files)], env=env, stdout=log,
                          stderr=subprocess.STDOUT)
    finally:
        log.close()
    d._program = thunar
    d.find("frame", lambda name: name.startswith("files"))
    # The details view (Ctrl+2) shows each file as a table cell that carries its name.
    d.click(d.find("directory pane"))
    d.key("ctrl+2")
    view = d.find("directory pane", "Details view")
    cell = d.find("table cell", chosen.name, within=view, showing=False)
    d.click(cell)
    d.click(cell, button=3)
    d.click(d.find("menu item", "Шифровать"))

    pid = wait_until(lambda: started_by_thunar([program, "--encrypt", str(chosen)]),
                     "Thunar to start vorn-xp --encrypt with the file")
    d._program = _Running(pid)
    try:
        window = d.window("Шифрование")
        field = d.find("text", "Выберите файл для шифрования:", within=window)
        wait_until(lambda: d.text(field) == str(chosen),
                   f"the path {str(chosen)!r} in the source field")
        if d.messages():
            raise E2EError(f"unexpected messages: {d.messages()}")
    finally:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
