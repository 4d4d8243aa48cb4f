"""The hashing module checks a SHA256SUMS list: one good, one altered and one missing file,
each verdict in words, the result copied as `sha256sum -c` prints it."""

import subprocess

from desktop import E2EError, wait_until


def clipboard(d):
    done = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=d.env,
                          capture_output=True, text=True, timeout=30)
    return done.stdout if done.returncode == 0 else ""


def run(d):
    d.returning_user()
    folder = d.home / "download"
    folder.mkdir()
    for name in ("good.iso", "bad.iso", "gone.iso"):
        (folder / name).write_bytes(name.encode() * 5000)
    sums = subprocess.run(["sha256sum", "good.iso", "bad.iso", "gone.iso"], cwd=folder,
                          capture_output=True, text=True, check=True).stdout
    (folder / "SHA256SUMS").write_text(sums)
    (folder / "bad.iso").write_bytes(b"altered")
    (folder / "gone.iso").unlink()
    expected = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=folder,
                              capture_output=True, text=True).stdout

    d.launch()
    module = d.open_from_menu(d.main_window(), "Сервис", "Модуль хэширования",
                              "Модуль хэширования файла")
    d.click(d.find("push button", "Проверить по списку…", within=module))
    chooser = d.window("Выберите список контрольных сумм")
    d.key("ctrl+a")
    d.type_text(str(folder / "SHA256SUMS"))
    d.key("Return")
    d.wait_gone(chooser, "the file chooser")

    window = d.window("Проверка по списку контрольных сумм")
    def summary():
        return next((t for t in d.texts(window) if t.startswith("Совпали")), "")

    wait_until(summary, "the check to end")
    results = d.find(None, "Результаты проверки", within=window)
    cells = [d.text(c) for c in d.find_all("table cell", within=results)]
    if not cells:
        cells = [c.name for c in d.find_all("table cell", within=results)]
    pairs = list(zip(cells[0::2], cells[1::2]))
    want = [("good.iso", "совпадает"), ("bad.iso", "НЕ СОВПАДАЕТ"), ("gone.iso", "нет файла")]
    if pairs[-3:] != want:
        raise E2EError(f"the window shows {cells}, not {want}")
    if summary() != "Совпали: 1, не совпали: 1, не прочитаны: 1.":
        raise E2EError(f"the summary says {summary()!r}")
    if not any(t.startswith("Файлов: 3 из 3; мегабайт:") for t in d.texts(window)):
        raise E2EError(f"the progress line is not among {d.texts(window)}")

    d.click(d.find("push button", "Копировать", within=window))
    wait_until(lambda: clipboard(d) == expected, "the result on the clipboard")

    d.click(d.find("push button", "Закрыть", within=window))
    d.wait_gone(window, "the checksum list window")
