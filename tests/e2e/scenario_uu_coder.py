"""A file armoured in the UU coder window comes back whole from the outside `uudecode`."""

import os
import subprocess

from desktop import E2EError


def run(d):
    d.returning_user()
    data = d.home / "photo.jpg"
    content = os.urandom(40000)
    data.write_bytes(content)

    d.launch()
    coder = d.open_from_menu(d.main_window(), "Сервис", "UUE-Декодер", "UUE-Кодер/Декодер")
    if not d.checked(d.find("radio button", "Кодировать", within=coder)):
        raise E2EError("the window does not start on «Кодировать»")

    d.focus(d.find("text", "Имя файла:", within=coder))
    d.type_text(str(data))
    d.click(d.find("push button", "Старт", within=coder))
    box = d.message("Кодирование завершено! Файл сохранен с расширением *.asc")
    d.click(d.find("push button", "OK", within=box))
    d.wait_gone(box, "the completion message")

    armour = d.home / "photo.asc"
    back = d.root / "decoded.jpg"
    done = subprocess.run(["uudecode", "-o", str(back), str(armour)], capture_output=True,
                          text=True, timeout=60)
    if done.returncode != 0:
        raise E2EError(f"uudecode refused the armour: {done.stderr}")
    if back.read_bytes() != content:
        raise E2EError("uudecode gave back other bytes than the file armoured")

    d.click(d.find("push button", "Закрыть", within=coder))
    d.wait_gone(coder, "the UU coder")
