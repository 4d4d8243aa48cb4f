""""Удалять оригинал" is chosen for one run only: after a run that destroyed its source, the
message says so, and the encryption window opened again starts with the box unticked, so the
next file is kept."""

from desktop import E2EError, wait_until
from protection import LONG, make_key, open_encryption, prepare_encryption


def close_message_with(d, *parts):
    """Waits for a message box that holds every part, and closes it."""
    found = []

    def look():
        for box in d.find_all("alert"):
            shown = " ".join(t for t in d.texts(box) if t)
            if shown and all(p in shown for p in parts):
                found[:] = [box]
                return True
            if shown:
                raise E2EError(f"expected a message with {parts!r}, got {shown!r}")
        return False

    wait_until(look, f"the message with {parts!r}", LONG)
    d.click(d.find("push button", "OK", within=found[0]))
    d.wait_gone(found[0], "the message")


def run(d):
    d.returning_user()
    work = d.root / "work"
    key = make_key(d, work / "keys" / "mine.pky")
    first = work / "first.txt"
    first.write_text("destroy me\n")
    second = work / "second.txt"
    second.write_text("keep me\n")

    d.launch()
    main = d.main_window()

    dialog = prepare_encryption(d, main, first, key, work / "first.enc")
    box = d.find("check box", "Удалять оригинал", within=dialog)
    d.click(box)
    wait_until(lambda: d.checked(box), "«Удалять оригинал» ticked")
    d.click(d.find("push button", "Старт", within=dialog))
    close_message_with(d, "Шифрование завершено!", "Оригинал уничтожен.")
    if first.exists():
        raise E2EError("the source chosen for destruction is still there")
    d.click(d.find("push button", "Закрыть", within=dialog))
    d.wait_gone(dialog, "the encryption dialog")

    # Opened again: nothing ticked, and a run without touching the box keeps its source.
    dialog = open_encryption(d, main)
    box = d.find("check box", "Удалять оригинал", within=dialog)
    if d.checked(box):
        raise E2EError("«Удалять оригинал» is still ticked from the last run")
    d.click(d.find("push button", "Закрыть", within=dialog))
    d.wait_gone(dialog, "the encryption dialog")
    dialog = prepare_encryption(d, main, second, key, work / "second.enc")
    d.click(d.find("push button", "Старт", within=dialog))
    close_message_with(d, "Шифрование завершено!")
    if not second.exists():
        raise E2EError("the second run destroyed a source nobody chose to destroy")
    if not (work / "second.enc").is_file():
        raise E2EError("second.enc was not written")
