"""A personal key made in the key creation window: `vorn key password-check` accepts its
password, and the key information window shows the owner typed."""

from desktop import E2EError

PASSWORD = "e2e key password 1"
# Latin letters: xdotool drops Cyrillic ones now and then under Xvfb (the widget tests
# cover Cyrillic names).
OWNER = "Petr Sidorov"


def open_key_menu(d, main, item):
    d.click(d.find("menu item", "Ключи", within=main))
    d.click(d.find("menu item", item))


def run(d):
    d.returning_user()
    d.launch()
    main = d.main_window()
    key = d.home / "keys" / "made-in-window"
    key.parent.mkdir(parents=True, exist_ok=True)

    open_key_menu(d, main, "Создать ключ")
    window = d.window("Создание персонального ключа")
    d.focus(d.find("text", "Метка ключа:", within=window))
    d.type_text("e2e label")
    # Enter moves on to the next field.
    d.key("Return")
    d.type_text(OWNER)

    d.click(d.find("page tab", "Создание ключа", within=window))
    d.click(d.find("push button", "Сохранить ключ как...", within=window))
    save = d.window("Сохранить ключ как...")
    d.key("ctrl+a")
    d.type_text(str(key))
    d.key("Return")
    d.wait_gone(save, "the save dialog")
    path = d.find("text", "Сохранить ключ как...", within=window)
    if d.text(path) != f"{key}.pky":
        raise E2EError(f"the key path reads {d.text(path)!r}")

    d.focus(d.find("password text", "Введите пароль:", within=window))
    d.type_text(PASSWORD)
    d.focus(d.find("password text", "Повторите ввод:", within=window))
    d.type_text(PASSWORD)
    d.click(d.find("push button", "Создать", within=window))

    result = d.window("Поздравляем!")
    modulus = d.text(d.find("text", "Открытый ключ: модуль", within=result))
    if len(modulus) != 64:
        raise E2EError(f"the public modulus reads {modulus!r}")
    d.click(d.find("push button", "Закрыть", within=result))
    d.wait_gone(result, "the result window")
    d.wait_gone(window, "the key creation window")

    secret = d.home / "password.txt"
    secret.write_text(PASSWORD + "\n")
    d.vorn("key", "password-check", f"{key}.pky", "--password-file", str(secret))
    secret.write_text(PASSWORD.upper() + "\n")
    if d.vorn("key", "password-check", f"{key}.pky", "--password-file", str(secret),
              check=False).returncode != 1:
        raise E2EError("another password matches the key too")

    open_key_menu(d, main, "Свойства ключа")
    info = d.window("Информация о пользовательском ключе")
    choose = d.window("Выберите файл ключа")
    d.key("ctrl+a")
    d.type_text(f"{key}.pky")
    d.key("Return")
    d.wait_gone(choose, "the open dialog")
    d.find("list item", f"Владелец: {OWNER}", within=info)
    d.click(d.find("push button", "Закрыть", within=info))
    d.wait_gone(info, "the key information window")
    if d.messages():
        raise E2EError(f"unexpected messages: {d.messages()}")
