"""A folder packed with a password in the archiver passes `7zz t` with that password only."""

import os
import subprocess

from desktop import E2EError, wait_until

PASSWORD = "Tr0ub4dor&3"


def run(d):
    d.returning_user()
    folder = d.home / "papers"
    (folder / "sub").mkdir(parents=True)
    (folder / "letter.txt").write_text("Dear reader,\n" * 200)
    (folder / "sub" / "scan.bin").write_bytes(os.urandom(200000))

    d.launch()
    archiver = d.open_from_menu(d.main_window(), "Сервис", "Архиватор", "Модуль компрессии")

    d.focus(d.find("text", "Выберите папку:", within=archiver))
    d.type_text(str(folder))
    d.click(d.find("check box", "Пароль:", within=archiver))
    d.focus(d.find("password text", "Пароль архива", within=archiver))
    d.type_text(PASSWORD)

    d.click(d.find("push button", "Сжать", within=archiver))
    save = d.window("Сохранить архив как...")
    # The save dialog starts in its file-name field with "Default.zip" in it.
    d.key("ctrl+a")
    target = d.home / "papers-backup"
    d.type_text(str(target))
    d.key("Return")
    d.wait_gone(save, "the save dialog")

    wait_until(lambda: "Компрессия завершена!" in d.texts(archiver), "«Компрессия завершена!»")
    archive = d.home / "papers-backup.zip"
    if not archive.is_file():
        raise E2EError(f"no archive at {archive}")

    def seven_zip(*args):
        return subprocess.run(["7zz", "t", *args, str(archive)], capture_output=True, text=True,
                              timeout=60)

    good = seven_zip(f"-p{PASSWORD}")
    if good.returncode != 0:
        raise E2EError(f"7zz t with the password failed:\n{good.stdout}{good.stderr}")
    if "sub/scan.bin" not in subprocess.run(
            ["7zz", "l", f"-p{PASSWORD}", str(archive)], capture_output=True, text=True,
            timeout=60).stdout:
        raise E2EError("the archive lacks sub/scan.bin")
    if seven_zip("-pwrong").returncode == 0:
        raise E2EError("7zz t passed with a wrong password: the archive is not protected")

    d.click(d.find("push button", "Закрыть", within=archiver))
    d.wait_gone(archiver, "the archiver")
