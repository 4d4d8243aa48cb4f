"""A note with unsaved changes is not dropped when the program is ended: Esc asks "Сохранить
изменения?", "Отмена" keeps the program and the text; "Нет" then ends the program and writes
nothing."""

import subprocess

from desktop import E2EError, wait_until
from scenario_crypto_editor import answer_password, editor_text

TEXT = "unsaved draft"


def answer(d, *names):
    box = d.message("Сохранить изменения?")
    d.click(d.find("push button", lambda n: n.replace("&", "") in names, within=box))
    d.wait_gone(box, "the question")


def run(d):
    d.returning_user()
    program = d.launch()
    main = d.main_window()
    d.click(d.find("page tab", "Крипто-Редактор", within=main))
    editor = d.find("text", "Текст заметки", within=main)
    d.click(d.find("push button", "Создать новый файл", within=main))
    answer_password(d, main)
    answer_password(d, main)  # the repeat
    d.focus(editor)
    d.type_text(TEXT)
    wait_until(lambda: editor_text(d, editor) == TEXT, "the typed text in the editor")

    # Esc anywhere in the main window would end the program: first the question.
    d.key("Escape")
    answer(d, "Cancel", "Отмена")
    try:
        program.wait(timeout=2)
        raise E2EError("the program ended although the question was called off")
    except subprocess.TimeoutExpired:
        pass
    main = d.main_window()
    if editor_text(d, editor) != TEXT:
        raise E2EError(f"the note changed to {editor_text(d, editor)!r}")

    d.focus(editor)
    d.key("Escape")
    answer(d, "No", "Нет")
    try:
        status = program.wait(timeout=60)
    except subprocess.TimeoutExpired:
        raise E2EError("the program did not end after «Нет»") from None
    if status != 0:
        raise E2EError(f"vorn-xp ended with status {status}:\n{d.program_log()}")
    left = sorted(p.name for p in d.home.rglob("*.cred"))
    if left:
        raise E2EError(f"«Нет» wrote {left}")
