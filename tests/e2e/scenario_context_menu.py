"""The file manager's "Шифровать" on a file: the encryption window opens with the path filled.
With the program already running, the same entry hands the path to the running copy: no
second copy stays, no second-copy message, and the running copy shows the window."""

import gi

gi.require_version("GLib", "2.0")
from gi.repository import GLib  # noqa: E402

from desktop import E2EError, wait_until  # noqa: E402


def entry_argv(menu, group, paths):
    """The arguments a file manager starts for the entry's Exec line on paths: each path
    quoted for %F, "%%" as "%", then split as the desktop-entry rules say."""
    keys = GLib.KeyFile()
    keys.load_from_file(str(menu), GLib.KeyFileFlags.NONE)
    command = keys.get_string(group, "Exec")
    line, i = [], 0
    while i < len(command):
        if command[i] == "%" and i + 1 < len(command):
            code = command[i + 1]
            i += 2
            if code in "fF":
                line.append(" ".join(GLib.shell_quote(p) for p in paths))
            elif code == "%":
                line.append("%")
            continue
        line.append(command[i])
        i += 1
    parsed = GLib.shell_parse_argv("".join(line))
    return list(parsed[1] if isinstance(parsed, tuple) else parsed)


def encryption_shows(d, path):
    window = d.window("Шифрование")
    field = d.find("text", "Выберите файл для шифрования:", within=window)
    wait_until(lambda: d.text(field) == str(path), f"the path {str(path)!r} in the source field")
    return window, field


def run(d):
    d.returning_user()
    # A KDE user: Dolphin keeps the user's service menus here.
    menus = d.data_home / "kio" / "servicemenus"
    menus.mkdir(parents=True)
    done = d.vorn("register-types", "--program", str(d.bin_dir / "vorn-xp"))
    if "Dolphin" not in done.stdout:
        raise E2EError(f"no Dolphin entries were written: {done.stdout}")
    menu = menus / "vorn-xp-paths.desktop"

    files = d.root / "files"
    files.mkdir()
    first_file = files / "мой отчёт 'q' $HOME `id`.txt"
    second_file = files / "second \"copy\".txt"
    for f in (first_file, second_file):
        f.write_bytes(b"plain text\n")

    program = str(d.bin_dir / "vorn-xp")
    argv = entry_argv(menu, "Desktop Action encrypt", [str(first_file)])
    if argv != [program, "--encrypt", str(first_file)]:
        raise E2EError(f"the entry starts {argv!r}")
    first = d.launch(*argv[1:])
    window, field = encryption_shows(d, first_file)
    d.main_window()

    # Done with it: the running copy is free for the next file.
    d.focus(field)
    d.key("Escape")
    d.wait_gone(window, "the encryption window")

    argv = entry_argv(menu, "Desktop Action encrypt", [str(second_file)])
    second = d.launch(*argv[1:])
    d._program = first  # the controls looked for are the running copy's
    # A second-copy message would hold the second start until someone pressed OK.
    wait_until(lambda: second.poll() is not None, "the second start to hand over and end")
    if second.returncode != 0:
        raise E2EError(f"the second start ended with status {second.returncode}")
    encryption_shows(d, second_file)
    if first.poll() is not None:
        raise E2EError("the running copy ended")
    if d.messages():
        raise E2EError(f"unexpected messages: {d.messages()}")
