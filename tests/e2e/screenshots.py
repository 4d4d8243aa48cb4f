#!/usr/bin/python3
"""Pictures of vorn-xp for the user manual, in Russian and in English.

    screenshots.py [--bin-dir build/bin] [--out data/doc/um/img] [--language ru|en]...

Walks a new user's first start in each language (the language stored before the start,
so every window comes up in it) and saves, per language code L:
first-run-L.png (the whole screen under the first-run message), welcome-L.png,
settings-L.png, main-window-L.png (the file manager page filled) and file-manager-L.png
(its file menu open). A later window adds its own steps here.
"""

import argparse
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(HERE))

from desktop import Desktop  # noqa: E402

# What the program stores in "Language" and the texts to find the windows by.
LANGUAGES = {
    "ru": {
        "setting": "Русский",
        "first_run": "Программа запущена впервые! Запустите модуль настройки.",
        "welcome": "Добро пожаловать!",
        "continue": "Продолжить",
        "settings": "Параметры системы",
        "files": "Файлы",
        "samples": ["Отчет за квартал.doc", "Договор.txt", "Договор.txt.fsig", "мой ключ.pky",
                    "Архив.enc", "Заметки.cred"],
    },
    "en": {
        "setting": "English",
        "first_run": "The program runs for the first time! Open the settings.",
        "welcome": "Welcome!",
        "continue": "Continue",
        "settings": "System options",
        "files": "Files",
        "samples": ["Quarterly report.doc", "Contract.txt", "Contract.txt.fsig", "my key.pky",
                    "Archive.enc", "Notes.cred"],
    },
}


def shoot(bin_dir, out, code):
    texts = LANGUAGES[code]
    saved = []
    with Desktop(bin_dir) as d:
        d.vorn("settings", "set", "Language", texts["setting"])
        # The file manager opens on the home folder: a few files of a user's day there.
        for number, name in enumerate(texts["samples"]):
            (d.home / name).write_bytes(b"x" * (700 + 1500 * number))
        d.launch()

        box = d.message(texts["first_run"])
        saved.append(d.screenshot(out / f"first-run-{code}.png"))
        d.click(d.find("push button", "OK", within=box))
        d.wait_gone(box, "the first-run message")

        welcome = d.window(texts["welcome"])
        saved.append(d.screenshot(out / f"welcome-{code}.png", welcome))
        d.click(d.find("push button", texts["continue"], within=welcome))
        d.wait_gone(welcome, "the welcome window")

        settings = d.window(texts["settings"])
        saved.append(d.screenshot(out / f"settings-{code}.png", settings))
        d.click(d.find("push button", "OK", within=settings))
        d.wait_gone(settings, "the settings dialog")

        main = d.main_window()
        files = d.find("list", texts["files"], within=main)
        first = d.find("list item", texts["samples"][1], within=files)
        d.click(first)
        saved.append(d.screenshot(out / f"main-window-{code}.png", main))
        # The file list's menu on the chosen file.
        x, y, w, h = d.extents(first)
        d.xdotool("mousemove", "--sync", str(x + w // 3), str(y + h // 2), "click", "3")
        time.sleep(1.0)  # the menu has no accessible object to wait for
        saved.append(d.screenshot(out / f"file-manager-{code}.png", main, margin=0))
        d.key("Escape")
    return saved


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin-dir", default=str(ROOT / "build" / "bin"))
    parser.add_argument("--out", default=str(ROOT / "data" / "doc" / "um" / "img"))
    parser.add_argument("--language", action="append", choices=sorted(LANGUAGES),
                        help="only this language (repeatable); default all")
    args = parser.parse_args()
    out = Path(args.out)
    codes = args.language or sorted(LANGUAGES, reverse=True)
    if len(codes) == 1:
        for path in shoot(args.bin_dir, out, codes[0]):
            print(path)
        return 0
    # The accessibility client binds to the first bus it meets: one language per process.
    status = 0
    for code in codes:
        status |= subprocess.run([sys.executable, __file__, "--bin-dir", args.bin_dir,
                                  "--out", str(out), "--language", code]).returncode
    return status


if __name__ == "__main__":
    sys.exit(main())
