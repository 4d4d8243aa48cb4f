"""A password of 20 generated and copied reaches the clipboard as a secret and leaves it again."""

import subprocess
import time

from desktop import E2EError, wait_until

ALPHABET = {chr(c) for c in range(ord("#"), ord("o") + 1)}


def clipboard(d, target=None):
    argv = ["xclip", "-o", "-selection", "clipboard"] + (["-t", target] if target else [])
    done = subprocess.run(argv, env=d.env, capture_output=True, text=True, timeout=30)
    return done.stdout if done.returncode == 0 else ""


def run(d):
    d.returning_user()
    d.launch()
    main = d.main_window()

    d.click(d.find("menu item", "Сервис", within=main))
    d.click(d.find("menu item", "Генератор паролей"))
    generator = d.window("Генератор паролей")

    d.focus(d.find("spin button", "Длина пароля:", within=generator))
    d.key("ctrl+a")
    d.type_text("20")
    d.click(d.find("push button", "Создать", within=generator))
    field = d.find("text", "Пароль", within=generator)
    wait_until(lambda: len(d.text(field)) == 20, "a password of 20 characters")
    shown = d.text(field)

    d.click(d.find("push button", "Копировать", within=generator))
    copied_at = time.monotonic()
    wait_until(lambda: clipboard(d) == shown, "the password on the clipboard")
    if len(shown) != 20 or not set(shown) <= ALPHABET:
        raise E2EError(f"{shown!r} is not 20 characters between '#' and 'o'")
    targets = clipboard(d, "TARGETS")
    if "x-kde-passwordManagerHint" not in targets:
        raise E2EError(f"the copy is not marked secret; targets: {targets!r}")

    wait_until(lambda: clipboard(d) == "", "the clipboard to be cleared", timeout=60)
    waited = time.monotonic() - copied_at
    if waited < 8:
        raise E2EError(f"the clipboard was cleared after {waited:.1f} s, not 10 s")
