"""An existing file is replaced only after a question for that very file: key creation names
what replacing a key costs, the archiver asks about the name it writes, and "Нет" keeps
both files as they were."""

import os

from desktop import E2EError, wait_until

PASSWORD = "e2e key password 1"


def question(d, start):
    """Waits for the message box whose text starts with start; returns it and its text."""
    found = []

    def look():
        for box in d.find_all("alert"):
            text = " ".join(t for t in d.texts(box) if t)
            if text.startswith(start):
                found[:] = [box, text]
                return True
        return False

    wait_until(look, f"the question {start!r}")
    return found


def answer_no(d, box, shot):
    if os.environ.get("VORN_E2E_SHOTS"):
        d.screenshot(os.path.join(os.environ["VORN_E2E_SHOTS"], shot))
    d.click(d.find("push button", "Нет", within=box))
    d.wait_gone(box, "the question")


def run(d):
    d.returning_user()
    keys = d.home / "keys"
    keys.mkdir()
    key = keys / "mine.pky"
    secret = d.home / "password.txt"
    secret.write_text(PASSWORD + "\n")
    d.vorn("key", "create", "-o", str(key), "--name", "Old Owner", "--label", "old",
           "--password-file", str(secret))
    old_key = key.read_bytes()
    folder = d.home / "papers"
    folder.mkdir()
    (folder / "letter.txt").write_text("Dear reader,\n")
    backup = d.home / "backup.zip"
    backup.write_bytes(b"last week's archive")

    d.launch()
    main = d.main_window()

    d.click(d.find("menu item", "Ключи", within=main))
    d.click(d.find("menu item", "Создать ключ"))
    window = d.window("Создание персонального ключа")
    d.focus(d.find("text", "Метка ключа:", within=window))
    d.type_text("new")
    d.focus(d.find("text", "Имя владельца:", within=window))
    d.type_text("New Owner")
    d.click(d.find("page tab", "Создание ключа", within=window))
    d.click(d.find("push button", "Сохранить ключ как...", within=window))
    save = d.window("Сохранить ключ как...")
    d.key("ctrl+a")
    d.type_text(str(key))  # with ".pky" typed: the name is not given it twice
    d.key("Return")
    d.wait_gone(save, "the save dialog")  # no question of the file dialog's own
    d.focus(d.find("password text", "Введите пароль:", within=window))
    d.type_text(PASSWORD)
    d.focus(d.find("password text", "Повторите ввод:", within=window))
    d.type_text(PASSWORD)
    d.click(d.find("push button", "Создать", within=window))
    box, text = question(d, f"Ключ «{key}» уже существует.")
    if "нельзя будет расшифровать" not in text:
        raise E2EError(f"the question does not name what replacing costs: {text!r}")
    answer_no(d, box, "replace-key-ru.png")
    if key.read_bytes() != old_key:
        raise E2EError("the key was replaced after «Нет»")
    d.click(d.find("push button", "Закрыть", within=window))
    d.wait_gone(window, "the key creation window")

    archiver = d.open_from_menu(main, "Сервис", "Архиватор", "Модуль компрессии")
    d.focus(d.find("text", "Выберите папку:", within=archiver))
    d.type_text(str(folder))
    d.click(d.find("push button", "Сжать", within=archiver))
    save = d.window("Сохранить архив как...")
    d.key("ctrl+a")
    d.type_text(str(backup))
    d.key("Return")
    d.wait_gone(save, "the save dialog")
    box, _ = question(d, f"Файл «{backup}» уже существует. Заменить его?")
    answer_no(d, box, "replace-archive-ru.png")
    if backup.read_bytes() != b"last week's archive":
        raise E2EError("the archive was replaced after «Нет»")
    if (d.home / "backup.zip.zip").exists():
        raise E2EError("«backup.zip.zip» was written")
    if d.messages():
        raise E2EError(f"unexpected messages: {d.messages()}")
