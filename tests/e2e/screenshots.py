#!/usr/bin/python3
"""Pictures of vorn-xp for the user manual, in Russian and in English.

    screenshots.py [--bin-dir build/bin] [--out data/doc/um/img] [--language ru|en]...

Walks a new user's first start in each language (the language stored before the start,
so every window comes up in it) and saves, per language code L:
first-run-L.png (the whole screen under the first-run message), welcome-L.png,
settings-L.png, main-window-L.png and crypto-editor-L.png (a new note being typed). A later
window adds its own steps here.
"""

import argparse
import subprocess
import sys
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
        "editor_page": "Крипто-Редактор",
        "editor_new": "Создать новый файл",
        "editor_prompt": "Ввод данных",
        "editor_text": ["Список дел на неделю", "— продлить паспорт", "— купить подарок маме"],
    },
    "en": {
        "setting": "English",
        "first_run": "The program runs for the first time! Open the settings.",
        "welcome": "Welcome!",
        "continue": "Continue",
        "settings": "System options",
        "editor_page": "Crypto editor",
        "editor_new": "Create a new file",
        "editor_prompt": "Data entry",
        "editor_text": ["To do this week", "- renew the passport", "- buy a present for mum"],
    },
}


def shoot(bin_dir, out, code):
    texts = LANGUAGES[code]
    saved = []
    with Desktop(bin_dir) as d:
        d.vorn("settings", "set", "Language", texts["setting"])
        # Cyrillic keys on the keyboard, so that the editor's text is typed as real keys.
        subprocess.run(["setxkbmap", "-layout", "us,ru"], env=d.env, check=True)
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
        saved.append(d.screenshot(out / f"main-window-{code}.png", main))

        d.click(d.find("page tab", texts["editor_page"], within=main))
        d.click(d.find("push button", texts["editor_new"], within=main))
        for _ in range(2):  # the password and its repeat
            prompt = d.window(texts["editor_prompt"])
            d.focus(d.find("password text", within=prompt))
            d.type_text("screenshot password")
            d.key("Return")
            d.wait_gone(prompt, "the password prompt")
        for number, line in enumerate(texts["editor_text"]):
            if number:
                d.key("Return")
            d.type_text(line)
        saved.append(d.screenshot(out / f"crypto-editor-{code}.png", main))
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
