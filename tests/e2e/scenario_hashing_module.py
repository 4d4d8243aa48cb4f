"""The hashing module's digests of a file, all ten kinds at once, equal `vorn hash --all`."""

import os

from desktop import E2EError, wait_until


def run(d):
    d.returning_user()
    data = d.home / "report.bin"
    data.write_bytes(os.urandom(70000) + b"tail")

    d.launch()
    module = d.open_from_menu(d.main_window(), "Сервис", "Модуль хэширования",
                              "Модуль хэширования файла")

    d.focus(d.find("text", "Входной файл", within=module))
    d.type_text(str(data))

    hashes = d.find("list", "Алгоритмы хэширования", within=module)
    items = d.find_all("list item", within=hashes)
    if len(items) != 10:
        raise E2EError(f"the list shows {len(items)} lines, not 10")
    d.tick_all(items)

    d.click(d.find("push button", "Результат", within=module))
    output = d.find("text", "Результат хэширования", within=module)
    expected = d.vorn("hash", "--all", str(data)).stdout.strip()
    shown = wait_until(lambda: d.text(output).strip(), "the digests in the output")
    if shown != expected:
        raise E2EError(f"the module shows\n{shown}\nwhile vorn hash --all says\n{expected}")

    d.key("Escape")
    d.wait_gone(module, "the hashing module")
