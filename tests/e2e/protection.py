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
    path.parent.mkdir(parents=True, exist_ok=True)
    secret = d.root / "key-password.txt"
    secret.write_text(password + "\n")
    d.vorn("key", "create", "-o", str(path), "--name", OWNER, "--label", "work",
           "--password-file", str(secret))
    secret.unlink()
    return path


def field(d, window, label):
    """A text or password field found by its label, with or without the label's colon."""
    def named(name):
        return name.rstrip(":") == label.rstrip(":")

    return wait_until(lambda: next(iter(d.find_all("text", named, window) +
                                        d.find_all("password text", named, window)), None),
                      f"the field {label!r}")


def fill(d, window, label, text):
    """Replaces what a field holds with text, typed."""
    f = field(d, window, label)
    d.set_text(f, text)
    # A password field tells nobody what it holds; what the window says of it tells.
    if f.getRoleName() != "password text":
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
    if d.wayland:
        # No keyboard to type with: the folder goes into the dialog's field, then "Выбрать".
        d.set_text(d.find("text", "Каталог:", within=chooser), str(folder))
        d.click(d.find("push button", "Выбрать", within=chooser))
        d.wait_gone(chooser, "the folder dialog", timeout=15)
        return
    d.key("ctrl+a")
    d.type_text(str(folder))
    # The first Return may only close the completion list that typing opened.
    for attempt in range(3):
        d.key("Return")
        try:
            d.wait_gone(chooser, "the folder dialog", timeout=15)
            return
        except E2EError:
            if attempt == 2:
                raise


def open_encryption(d, main, folder=False):
    menu(d, main, "Крипто", "Шифрование")
    choice = d.window("Условия шифрования")
    d.click(d.find("radio button", "Каталог" if folder else "Файл", within=choice))
    d.click(d.find("push button", "Далее >>", within=choice))
    return d.window("Шифрование")


def prepare_encryption(d, main, source, key, target, folder=False):
    """The encryption dialog with its three paths filled, ready to start."""
    dialog = open_encryption(d, main, folder)
    kind = "каталог" if folder else "файл"
    fill(d, dialog, f"Выберите {kind} для шифрования:", str(source))
    fill(d, dialog, "Выберите свой персональный ключ:", str(key))
    fill(d, dialog, "Сохранить файл как:", str(target))
    return dialog


def encrypt(d, main, source, key, target, folder=False, close=True):
    """Encrypts source into target through the windows; returns the dialog (closed unless
    close is False)."""
    dialog = prepare_encryption(d, main, source, key, target, folder)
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


# The words the manual's pictures find the windows by, per language.
SCREEN_TEXTS = {
    "ru": {
        "crypto": "Крипто", "encryption": "Шифрование", "decryption": "Расшифровка",
        "signature": "Цифровая подпись", "sign": "Подписать", "verify": "Проверить",
        "choice": "Условия шифрования", "file": "Файл", "next": "Далее >>",
        "encrypt_source": "Выберите файл для шифрования:",
        "encrypt_target": "Сохранить файл как:",
        "decrypt_source": "Выберите файл для расшифровки:",
        "sign_title": "Подпись", "sign_file": "Что подписать?",
        "verify_title": "Проверка подписи", "verify_file": "Выберите файл подписи:",
        "close": "Закрыть", "valid": "Подпись верна!",
    },
    "en": {
        "crypto": "Crypto", "encryption": "Encryption", "decryption": "Decryption",
        "signature": "Digital signature", "sign": "Sign", "verify": "Verify",
        "choice": "Encryption conditions", "file": "File", "next": "Next >>",
        "encrypt_source": "Choose the file to encrypt:",
        "encrypt_target": "Save the file as:",
        "decrypt_source": "Choose the file to decrypt:",
        "sign_title": "Signature", "sign_file": "What to sign?",
        "verify_title": "Signature verification", "verify_file": "Choose the signature file:",
        "close": "Close", "valid": "The signature is valid!",
    },
}


def shoot_windows(d, main, out, code):
    """Pictures of the four windows with a key set up and a document in them; returns the
    paths saved: encrypt-L.png, decrypt-L.png, sign-L.png, verify-L.png."""
    t = SCREEN_TEXTS[code]
    docs = d.home / "Documents"
    docs.mkdir(parents=True, exist_ok=True)
    key = make_key(d, docs / "my-key.pky")
    report = docs / "report.odt"
    report.write_bytes(b"quarterly figures\n" * 100)
    d.vorn("encrypt", str(report), "--key", str(key), "-o", str(docs / "report.enc"), "-q")
    secret = d.root / "pw"
    secret.write_text(PASSWORD + "\n")
    d.vorn("sign", str(report), "--key", str(key), "--password-file", str(secret))
    saved = []

    def close(window, what):
        d.click(d.find("push button", t["close"], within=window))
        d.wait_gone(window, what)

    menu(d, main, t["crypto"], t["encryption"])
    choice = d.window(t["choice"])
    d.click(d.find("radio button", t["file"], within=choice))
    d.click(d.find("push button", t["next"], within=choice))
    dialog = d.window(t["encryption"])
    fill(d, dialog, t["encrypt_source"], str(report))
    fill(d, dialog, t["encrypt_target"], str(docs / "report.enc"))
    saved.append(d.screenshot(out / f"encrypt-{code}.png", dialog))
    close(dialog, "the encryption dialog")

    for top, item, title, label, path, name in [
            ("crypto", "decryption", "decryption", "decrypt_source", docs / "report.enc",
             "decrypt"),
            ("signature", "sign", "sign_title", "sign_file", report, "sign")]:
        menu(d, main, t[top], t[item])
        dialog = d.window(t[title])
        fill(d, dialog, t[label], str(path))
        saved.append(d.screenshot(out / f"{name}-{code}.png", dialog))
        close(dialog, f"the {name} dialog")

    menu(d, main, t["signature"], t["verify"])
    dialog = d.window(t["verify_title"])
    fill(d, dialog, t["verify_file"], str(docs / "report.fsig"))
    d.click(d.find("push button", t["verify"], within=dialog))
    d.find("label", t["valid"], within=dialog)
    saved.append(d.screenshot(out / f"verify-{code}.png", dialog))
    close(dialog, "the verification dialog")
    return saved
