"""The hashing module's digests of a file, all ten kinds at once, equal `vorn hash --all`."""

import os

from desktop import E2EError, wait_until


def run(d):
    d.returning_user()
    data = d.home / "report.bin"
    data.write_bytes(os.urandom(70000) + b"tail")

    d.launch()
    main = d.main_window()
    d.click(d.find("menu item", "Сервис", within=main))
    d.click(d.find("menu item", "Модуль хэширования"))
    module = d.window("Модуль хэширования файла")

    d.focus(d.find("text", "Входной файл", within=module))
    d.type_text(str(data))

    # Every line checked from the keyboard: Space ticks the current line, Down moves on.
    hashes = d.find("list", "Алгоритмы хэширования", within=module)
    items = d.find_all("list item", within=hashes)
    if len(items) != 10:
        raise E2EError(f"the list shows {len(items)} lines, not 10")
    d.click(items[0])
    for i in range(10):
        d.key("space")
        if i < 9:
            d.key("Down")
    wait_until(lambda: all(d.checked(item) for item in items), "all ten lines checked")

    d.click(d.find("push button", "Результат", within=module))
    output = d.find("text", "Результат хэширования", within=module)
    expected = d.vorn("hash", "--all", str(data)).stdout.strip()
    shown = wait_until(lambda: d.text(output).strip(), "the digests in the output")
    if shown != expected:
        raise E2EError(f"the module shows\n{shown}\nwhile vorn hash --all says\n{expected}")

    d.key("Escape")
    d.wait_gone(module, "the hashing module")
