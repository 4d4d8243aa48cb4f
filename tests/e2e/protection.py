"""The encryption, decryption, signing and verification windows driven as a user drives them:
menus with the pointer, paths and passwords typed, buttons clicked, messages read and closed.
Shared by the scenarios, the screenshots and the window-against-command-line benchmark."""

from desktop import E2EError, wait_until

PASSWORD = "correct horse battery"
OWNER = "Ivan Petrov"

# Work on big inputs may take long on a loaded machine.
LONG = 600


def make_key(d, path, password=PASSWORD):
    """A personal key made with the command-line tool, as a user who has one already."""
    secret = d.root / "key-password.txt"
    secret.write_text(password + "\n")
    d.vorn("key", "create", "-o", str(path), "--name", OWNER, "--label", "work",
           "--password-file", str(secret))
    secret.unlink()
    return path


def field(d, window, label):
    """A text field found by its label, whether or not the label ends with a colon."""
    return d.find("text", lambda name: name.rstrip(":") == label.rstrip(":"), within=window)


def fill(d, window, label, text):
    """Replaces what a field holds with text, typed."""
    f = field(d, window, label)
    d.focus(f)
    d.key("ctrl+a", "BackSpace")
    if text:
        d.type_text(text)
    wait_until(lambda: d.text(f) == text, f"{label!r} to hold {text!r}")


def menu(d, main, top, item):
    d.click(d.find("menu item", top, within=main))
    d.click(d.find("menu item", item))


def close_message(d, text, timeout=LONG):
    box = d.message(text, timeout=timeout)
    d.click(d.find("push button", "OK", within=box))
    d.wait_gone(box, f"the message {text!r}")


def choose_folder(d, window, button, folder):
    """Presses a folder button and picks folder in the folder dialog by typing its path."""
    d.click(d.find("push button", button, within=window))
    chooser = d.window("Укажите папку...")
    d.key("ctrl+a")
    d.type_text(str(folder))
    d.key("Return")
    d.wait_gone(chooser, "the folder dialog")


def open_encryption(d, main, folder=False):
    menu(d, main, "Крипто", "Шифрование")
    choice = d.window("Условия шифрования")
    d.click(d.find("radio button", "Каталог" if folder else "Файл", within=choice))
    d.click(d.find("push button", "Далее >>", within=choice))
    return d.window("Шифрование")


def encrypt(d, main, source, key, target, folder=False, close=True):
    """Encrypts source into target through the windows; returns the dialog (closed unless
    close is False)."""
    dialog = open_encryption(d, main, folder)
    kind = "каталог" if folder else "файл"
    fill(d, dialog, f"Выберите {kind} для шифрования:", str(source))
    fill(d, dialog, "Выберите свой персональный ключ:", str(key))
    fill(d, dialog, "Сохранить файл как:", str(target))
    d.click(d.find("push button", "Старт", within=dialog))
    close_message(d, "Шифрование завершено!")
    if close:
        d.click(d.find("push button", "Закрыть", within=dialog))
        d.wait_gone(dialog, "the encryption dialog")
    return dialog


def open_decryption(d, main, container, key, folder, password):
    """The decryption dialog, filled and ready to start."""
    menu(d, main, "Крипто", "Расшифровка")
    dialog = d.window("Расшифровка")
    fill(d, dialog, "Выберите файл для расшифровки:", str(container))
    fill(d, dialog, "Выберите свой персональный ключ:", str(key))
    folder.mkdir(parents=True, exist_ok=True)
    choose_folder(d, dialog, "Обзор папки для сохранения…", folder)
    target = field(d, dialog, "Укажите путь для сохранения информации:")
    wait_until(lambda: d.text(target) == str(folder), "the chosen folder in its field")
    fill(d, dialog, "Введите пароль к своему ключу:", password)
    return dialog


def decrypt(d, main, container, key, folder, password=PASSWORD, expect="Расшифровка завершена!",
            close=True):
    dialog = open_decryption(d, main, container, key, folder, password)
    d.click(d.find("push button", "Старт!", within=dialog))
    close_message(d, expect)
    if close:
        d.click(d.find("push button", "Закрыть", within=dialog))
        d.wait_gone(dialog, "the decryption dialog")
    return dialog


def tree(folder):
    """Every entry below folder with its bytes, for comparing round trips."""
    out = {}
    for p in sorted(folder.rglob("*")):
        out[str(p.relative_to(folder))] = "<dir>" if p.is_dir() else p.read_bytes()
    return out


def expect_same(got, wanted, what):
    if got != wanted:
        raise E2EError(f"{what} differs: {sorted(got)} against {sorted(wanted)}")
