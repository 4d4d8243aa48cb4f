"""The crypto editor page: a note written on the page reads back with `vorn note read`, and a
note written by `vorn note write` opens on the page; Cyrillic text both ways."""

import subprocess

from desktop import DEFAULT_TIMEOUT, E2EError, wait_until

PASSWORD = "Correct-Horse-42"
PAGE_TEXT = "Заметка со страницы\nвторая строка: ёЁ №5"
CLI_TEXT = "Строка из консоли\nsecond line"


def answer_password(d, main):
    """Types the password into the prompt "Ввод данных" and confirms it."""
    prompt = d.window("Ввод данных")
    field = d.find("password text", within=prompt)
    d.focus(field)
    d.type_text(PASSWORD)
    d.key("Return")
    d.wait_gone(prompt, "the password prompt")


def choose_file(d, title, path):
    """Types a full path into a file dialog's name field and accepts it."""
    dialog = d.window(title)
    name = d.find("text", lambda n: n.startswith(("Имя файла", "File name")), within=dialog)
    d.focus(name)
    d.key("ctrl+a")
    d.type_text(str(path))
    d.key("Return")
    d.wait_gone(dialog, f"the dialog {title!r}")


def editor_text(d, editor):
    # The field's lines as a screen reader reads them.
    return d.text(editor).replace("\u2029", "\n").replace("\r", "")


def run(d):
    d.returning_user()
    notes = d.home / "notes"
    notes.mkdir()
    password_file = d.root / "password"
    password_file.write_text(PASSWORD + "\n")
    cli_note = notes / "console.cred"
    subprocess.run([str(d.bin_dir / "vorn"), "note", "write", str(cli_note),
                    "--password-file", str(password_file)], input=CLI_TEXT + "\n", text=True,
                   env=d.env, check=True, capture_output=True, timeout=DEFAULT_TIMEOUT)

    # Cyrillic on the keyboard itself: xdotool then presses real keys instead of remapping
    # a spare key for every letter, which a loaded machine may see only after the letter.
    subprocess.run(["setxkbmap", "-layout", "us,ru"], env=d.env, check=True,
                   timeout=DEFAULT_TIMEOUT)
    d.launch()
    main = d.main_window()
    d.click(d.find("page tab", "Крипто-Редактор", within=main))
    editor = d.find("text", "Текст заметки", within=main)

    # A new note, typed on the page, closed and saved.
    d.click(d.find("push button", "Создать новый файл", within=main))
    answer_password(d, main)
    answer_password(d, main)  # the repeat
    d.focus(editor)
    for number, line in enumerate(PAGE_TEXT.split("\n")):
        if number:
            d.key("Return")
        d.type_text(line)
    wait_until(lambda: editor_text(d, editor) == PAGE_TEXT,
               f"the typed text in the editor (it shows {editor_text(d, editor)!r})")
    d.click(d.find("push button", "закрыть", within=main))
    box = d.message("Сохранить изменения?")
    d.click(d.find("push button", lambda n: n in ("Yes", "&Yes", "Да"), within=box))
    d.wait_gone(box, "the question")
    saved = notes / "from-page.cred"
    # Typed with another extension: the note is written as .cred all the same.
    choose_file(d, "Сохранить файл Как...", notes / "from-page.txt")
    wait_until(saved.exists, f"{saved} on disk")
    wait_until(lambda: editor_text(d, editor) == "", "the editor to empty after the save")

    read = d.vorn("note", "read", str(saved), "--password-file", str(password_file))
    if read.stdout != PAGE_TEXT + "\n":
        raise E2EError(f"`vorn note read` gave {read.stdout!r}, typed {PAGE_TEXT!r}")
    if (notes / "from-page.txt").exists():
        raise E2EError("the note was written under the typed extension")

    # The note the command line wrote opens on the page, below the date line.
    d.click(d.find("push button", "Открыть существующий файл", within=main))
    choose_file(d, "Открыть файл крипто-редактора", cli_note)
    answer_password(d, main)

    def opened():
        lines = editor_text(d, editor).split("\n")
        return len(lines) == 3 and lines[1:] == CLI_TEXT.split("\n") and lines[0] != PASSWORD

    wait_until(opened, f"the note in the editor (it shows {editor_text(d, editor)!r})")
