#!/usr/bin/python3
"""Pictures of vorn-xp for the user manual, in Russian and in English.

    manual-screenshots.py [--bin-dir build/bin] [--out data/doc/um/img] [--language ru|en]...

Walks a new user's first start in each language (the language stored before the start,
so every window comes up in it) and saves, per language code L:
first-run-L.png (the whole screen under the first-run message), welcome-L.png,
settings-L.png, main-window-L.png (the file manager page filled) and file-manager-L.png
(its file menu open); then key-creation-L.png, visual-keyboard-L.png,
key-created-L.png and key-info-L.png; then, with a key made, the encryption, decryption,
signing and verification windows (encrypt-L.png, decrypt-L.png, sign-L.png, verify-L.png);
then hashing-module-L.png, checksum-list-L.png (a SHA256SUMS checked), uu-coder-L.png and archiver-L.png; then crypto-editor-L.png (a
new note being typed); and password-manager-L.png, password-generator-L.png,
disk-cleaning-L.png and about-L.png. A later window adds its own steps here.
"""

import argparse
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# The end-to-end tests' desktop driver walks the windows here as it does in the scenarios.
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from desktop import Desktop, wait_until  # noqa: E402
from protection import shoot_windows  # noqa: E402

# What the program stores in "Language" and the texts to find the windows by.
LANGUAGES = {
    "ru": {
        "setting": "Русский",
        "first_run": "Программа запущена впервые! Запустите модуль настройки.",
        "welcome": "Добро пожаловать!",
        "continue": "Продолжить",
        "settings": "Параметры системы",
        "keys_menu": "Ключи",
        "create_key": "Создать ключ",
        "key_properties": "Свойства ключа",
        "key_creation": "Создание персонального ключа",
        "key_label": "Метка ключа:",
        "key_page": "Создание ключа",
        "save_key": "Сохранить ключ как...",
        "password": "Введите пароль:",
        "repeat": "Повторите ввод:",
        "keyboard": "Форма ввода пароля с помощью мыши",
        "keyboard_title": "Визуальная клавиатура",
        "create": "Создать",
        "close": "Закрыть",
        "created": "Поздравляем!",
        "key_info": "Информация о пользовательском ключе",
        "choose_key": "Выберите файл ключа",
        "owner": "Ivan Petrov",
        "service": "Сервис",
        "hashing_item": "Модуль хэширования",
        "hashing": "Модуль хэширования файла",
        "input_file": "Входной файл",
        "algorithms": "Алгоритмы хэширования",
        "result": "Результат",
        "output": "Результат хэширования",
        "check_list": "Проверить по списку…",
        "choose_list": "Выберите список контрольных сумм",
        "checksum_list": "Проверка по списку контрольных сумм",
        "check_summary": "Совпали",
        "uu_item": "UUE-Декодер",
        "uu": "UUE-Кодер/Декодер",
        "file_name": "Имя файла:",
        "archiver_item": "Архиватор",
        "archiver": "Модуль компрессии",
        "folder": "Выберите папку:",
        "editor_page": "Крипто-Редактор",
        "editor_new": "Создать новый файл",
        "editor_prompt": "Ввод данных",
        "editor_text": ["Список дел на неделю", "— продлить паспорт", "— купить подарок маме"],
        "password_manager": ("Менеджер паролей", "Менеджер паролей"),
        "password_generator": ("Генератор паролей", "Генератор паролей"),
        "disk_cleaning": ("Система очистки диска", "Система активной очистки диска"),
        "about": "О программе...",
        "master": "Введите пароль:",
        "activate": "Активировать",
        "record": [("text", "Метка:", "Bank"), ("text", "Имя:", "anna"),
                   ("password text", "Пароль:", "Zx8#tq4!m")],
        "generate": "Создать",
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
        "keys_menu": "Keys",
        "create_key": "Create key",
        "key_properties": "Key properties",
        "key_creation": "Create a personal key",
        "key_label": "Key label:",
        "key_page": "Key creation",
        "save_key": "Save key as...",
        "password": "Enter the password:",
        "repeat": "Repeat it:",
        "keyboard": "Type the password with the mouse",
        "keyboard_title": "Visual keyboard",
        "create": "Create",
        "close": "Close",
        "created": "Congratulations!",
        "key_info": "User key information",
        "choose_key": "Choose the key file",
        "owner": "John Smith",
        "service": "Service",
        "hashing_item": "Hashing module",
        "hashing": "File hashing module",
        "input_file": "Input file",
        "algorithms": "Hash algorithms",
        "result": "Result",
        "output": "Hashing result",
        "check_list": "Check against a list…",
        "choose_list": "Choose a checksum list",
        "checksum_list": "Checking against a checksum list",
        "check_summary": "Matched",
        "uu_item": "UUE decoder",
        "uu": "UUE encoder/decoder",
        "file_name": "File name:",
        "archiver_item": "Archiver",
        "archiver": "Compression module",
        "folder": "Choose a folder:",
        "editor_page": "Crypto editor",
        "editor_new": "Create a new file",
        "editor_prompt": "Data entry",
        "editor_text": ["To do this week", "- renew the passport", "- buy a present for mum"],
        "password_manager": ("Password manager", "Password manager"),
        "password_generator": ("Password generator", "Password generator"),
        "disk_cleaning": ("Disk cleaning system", "Active disk cleaning system"),
        "about": "About...",
        "master": "Enter the password:",
        "activate": "Activate",
        "record": [("text", "Label:", "Mail"), ("text", "Name:", "anna"),
                   ("password text", "Password:", "Zx8#tq4!m")],
        "generate": "Generate",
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
        # Cyrillic keys on the keyboard, so that the editor's text is typed as real keys.
        subprocess.run(["setxkbmap", "-layout", "us,ru"], env=d.env, check=True)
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
        d.point_at(x + w // 3, y + h // 2)
        d.xdotool("click", "3")
        time.sleep(1.0)  # the menu has no accessible object to wait for
        saved.append(d.screenshot(out / f"file-manager-{code}.png", main, margin=0))
        d.key("Escape")
        saved += shoot_keys(d, out, code, main)
        saved += shoot_windows(d, main, out, code)
        saved += shoot_modules(d, out, code, main)
        saved += shoot_tools(d, out, code, main)
        saved += shoot_editor(d, out, code, main)
    return saved


def shoot_keys(d, out, code, main):
    """Key creation, the visual keyboard, the result window and the key information."""
    texts = LANGUAGES[code]
    saved = []
    key = d.home / "my-key"
    password = "correct horse battery"

    def menu(item):
        d.click(d.find("menu item", texts["keys_menu"], within=main))
        d.click(d.find("menu item", texts[item]))

    menu("create_key")
    window = d.window(texts["key_creation"])
    d.focus(d.find("text", texts["key_label"], within=window))
    d.type_text("work")
    d.key("Return")
    d.type_text(texts["owner"])
    d.key("Return")
    d.type_text("owner@example.org")
    d.click(d.find("page tab", texts["key_page"], within=window))
    d.click(d.find("push button", texts["save_key"], within=window))
    save = d.window(texts["save_key"])
    d.key("ctrl+a")
    d.type_text(str(key))
    d.key("Return")
    d.wait_gone(save, "the save dialog")
    d.click(d.find("push button", texts["keyboard"], within=window))
    keyboard = d.window(texts["keyboard_title"])
    for caption in "VORN":
        d.click(d.find("push button", caption, within=keyboard))
    saved.append(d.screenshot(out / f"visual-keyboard-{code}.png", keyboard))
    d.key("Escape")
    d.wait_gone(keyboard, "the visual keyboard")
    d.focus(d.find("password text", texts["password"], within=window))
    d.key("ctrl+a")
    d.type_text(password)
    d.focus(d.find("password text", texts["repeat"], within=window))
    d.key("ctrl+a")
    d.type_text(password)
    saved.append(d.screenshot(out / f"key-creation-{code}.png", window))
    d.click(d.find("push button", texts["create"], within=window))
    created = d.window(texts["created"])
    saved.append(d.screenshot(out / f"key-created-{code}.png", created))
    d.click(d.find("push button", texts["close"], within=created))
    d.wait_gone(window, "the key creation window")

    menu("key_properties")
    info = d.window(texts["key_info"])
    choose = d.window(texts["choose_key"])
    d.key("ctrl+a")
    d.type_text(f"{key}.pky")
    d.key("Return")
    d.wait_gone(choose, "the open dialog")
    d.find("list item", lambda name: name and texts["owner"] in name, within=info)
    saved.append(d.screenshot(out / f"key-info-{code}.png", info))
    d.click(d.find("push button", texts["close"], within=info))
    d.wait_gone(info, "the key information window")
    return saved


def open_from_service_menu(d, texts, main, item, title):
    return d.open_from_menu(main, texts["service"], texts[item], texts[title])


def shoot_modules(d, out, code, main):
    """The hashing module with three digests, the UU coder and the archiver, filled in."""
    texts = LANGUAGES[code]
    sample = d.home / "Documents" / "report.pdf"
    sample.parent.mkdir(parents=True, exist_ok=True)
    sample.write_bytes(bytes(range(256)) * 400)
    saved = []

    module = open_from_service_menu(d, texts, main, "hashing_item", "hashing")
    d.focus(d.find("text", texts["input_file"], within=module))
    d.type_text(str(sample))
    items = d.find_all("list item", within=d.find("list", texts["algorithms"], within=module))
    d.click(items[2])
    d.key("space", "Down", "Down", "Down", "space", "Down", "space")
    d.click(d.find("push button", texts["result"], within=module))
    output = d.find("text", texts["output"], within=module)
    wait_until(lambda: d.text(output).count("\n") >= 2, "three digests")
    saved.append(d.screenshot(out / f"hashing-module-{code}.png", module))

    # A download's SHA256SUMS: the report matches, the draft was altered, the scan is gone.
    for name in ("draft.odt", "scan.png"):
        (sample.parent / name).write_bytes(name.encode() * 3000)
    sums = subprocess.run(["sha256sum", sample.name, "draft.odt", "scan.png"], cwd=sample.parent,
                          capture_output=True, text=True, check=True).stdout
    (sample.parent / "SHA256SUMS").write_text(sums)
    (sample.parent / "draft.odt").write_bytes(b"altered")
    (sample.parent / "scan.png").unlink()
    d.click(d.find("push button", texts["check_list"], within=module))
    chooser = d.window(texts["choose_list"])
    d.key("ctrl+a")
    d.type_text(str(sample.parent / "SHA256SUMS"))
    d.key("Return")
    d.wait_gone(chooser, "the list chooser")
    checker = d.window(texts["checksum_list"])
    wait_until(lambda: any(t.startswith(texts["check_summary"]) for t in d.texts(checker)),
               "the check to end")
    saved.append(d.screenshot(out / f"checksum-list-{code}.png", checker))
    d.click(d.find("push button", texts["close"], within=checker))
    d.wait_gone(checker, "the checksum list window")
    (sample.parent / "SHA256SUMS").unlink()
    (sample.parent / "draft.odt").unlink()

    d.key("Escape")
    d.wait_gone(module, "the hashing module")

    coder = open_from_service_menu(d, texts, main, "uu_item", "uu")
    d.focus(d.find("text", texts["file_name"], within=coder))
    d.type_text(str(sample))
    saved.append(d.screenshot(out / f"uu-coder-{code}.png", coder))
    d.click(d.find("push button", texts["close"], within=coder))
    d.wait_gone(coder, "the UU coder")

    archiver = open_from_service_menu(d, texts, main, "archiver_item", "archiver")
    d.focus(d.find("text", texts["folder"], within=archiver))
    d.type_text(str(sample.parent))
    saved.append(d.screenshot(out / f"archiver-{code}.png", archiver))
    d.click(d.find("push button", texts["close"], within=archiver))
    d.wait_gone(archiver, "the archiver")
    return saved


def shoot_editor(d, out, code, main):
    """The crypto editor page with a new note being typed."""
    texts = LANGUAGES[code]
    saved = []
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
    for role, label, value in texts["record"]:
        d.focus(d.find(role, label, within=manager))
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
