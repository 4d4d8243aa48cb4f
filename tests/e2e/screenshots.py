#!/usr/bin/python3
"""Pictures of vorn-xp for the user manual, in Russian and in English.

    screenshots.py [--bin-dir build/bin] [--out data/doc/um/img] [--language ru|en]...

Walks a new user's first start in each language (the language stored before the start,
so every window comes up in it) and saves, per language code L:
first-run-L.png (the whole screen under the first-run message), welcome-L.png,
settings-L.png, main-window-L.png, password-manager-L.png, password-generator-L.png,
disk-cleaning-L.png and about-L.png. A later window adds its own steps here.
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
        "service": "Сервис",
        "password_manager": ("Менеджер паролей", "Менеджер паролей"),
        "password_generator": ("Генератор паролей", "Генератор паролей"),
        "disk_cleaning": ("Система очистки диска", "Система активной очистки диска"),
        "about": "О программе...",
        "master": "Введите пароль:",
        "activate": "Активировать",
        "record": [("Метка:", "Bank"), ("Имя:", "anna"), ("Пароль:", "Zx8#tq4!m")],
        "generate": "Создать",
        "close": "Закрыть",
    },
    "en": {
        "setting": "English",
        "first_run": "The program runs for the first time! Open the settings.",
        "welcome": "Welcome!",
        "continue": "Continue",
        "settings": "System options",
        "service": "Service",
        "password_manager": ("Password manager", "Password manager"),
        "password_generator": ("Password generator", "Password generator"),
        "disk_cleaning": ("Disk cleaning system", "Active disk cleaning system"),
        "about": "About...",
        "master": "Enter the password:",
        "activate": "Activate",
        "record": [("Label:", "Mail"), ("Name:", "anna"), ("Password:", "Zx8#tq4!m")],
        "generate": "Generate",
        "close": "Close",
    },
}


def shoot(bin_dir, out, code):
    texts = LANGUAGES[code]
    saved = []
    with Desktop(bin_dir) as d:
        d.vorn("settings", "set", "Language", texts["setting"])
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
        saved += shoot_tools(d, out, code, main)
    return saved


def open_tool(d, main, texts, which):
    item, title = texts[which]
    d.click(d.find("menu item", texts["service"], within=main))
    d.click(d.find("menu item", item))
    return d.window(title)


def shoot_tools(d, out, code, main):
    """The password manager with an entry typed, the generator with a password, disk
    cleaning and the about box."""
    texts = LANGUAGES[code]
    saved = []
    manager = open_tool(d, main, texts, "password_manager")
    d.focus(d.find("password text", texts["master"], within=manager))
    d.type_text("master")
    d.click(d.find("push button", texts["activate"], within=manager))
    for label, value in texts["record"]:
        d.focus(d.find("text", label, within=manager))
        d.type_text(value)
    saved.append(d.screenshot(out / f"password-manager-{code}.png", manager))
    d.key("Escape")
    d.wait_gone(manager, "the password manager")

    generator = open_tool(d, main, texts, "password_generator")
    d.click(d.find("push button", texts["generate"], within=generator))
    saved.append(d.screenshot(out / f"password-generator-{code}.png", generator))
    d.click(d.find("push button", texts["close"], within=generator))
    d.wait_gone(generator, "the password generator")

    cleaning = open_tool(d, main, texts, "disk_cleaning")
    saved.append(d.screenshot(out / f"disk-cleaning-{code}.png", cleaning))
    d.key("Escape")
    d.wait_gone(cleaning, "disk cleaning")

    d.click(d.find("menu item", "?", within=main))
    about = d.window(texts["about"])
    saved.append(d.screenshot(out / f"about-{code}.png", about))
    d.key("Escape")
    d.wait_gone(about, "the about box")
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
