"""A new user's first start: the first-run message, the welcome, the settings, the main
window, and the settings file that this leaves behind."""

from desktop import E2EError

FIRST_RUN = "Программа запущена впервые! Запустите модуль настройки."


def run(d):
    if d.setting("Install_Dir") is not None or d.setting("First Run") is not None:
        raise E2EError("the sandbox is not empty")
    d.launch()

    # No recovery message before it: a missing install folder is no fault for a new user.
    box = d.message(FIRST_RUN)
    # The splash stays on top of everything; while it shows, the message is beneath it.
    status = d.find("label", "Чтение настроек...", showing=False)
    if d.showing(status):
        raise E2EError("the splash covers the first-run message")
    d.click(d.find("push button", "OK", within=box))
    d.wait_gone(box, "the first-run message")

    welcome = d.window("Добро пожаловать!")
    text = d.text(d.find("text", within=welcome))
    if "RC6" not in text:
        raise E2EError(f"the welcome text names no algorithms: {text!r}")
    d.click(d.find("push button", "Продолжить", within=welcome))
    d.wait_gone(welcome, "the welcome window")

    settings = d.window("Параметры системы")
    d.click(d.find("push button", "OK", within=settings))
    d.wait_gone(settings, "the settings dialog")

    main = d.main_window()
    if d.messages():
        raise E2EError(f"unexpected messages: {d.messages()}")

    d.wait_for_setting("First Run", "0")
    d.wait_for_setting("Install_Dir", str(d.data_home / "vorn-xp"))
    # The settings dialog wrote every value on closing, with its defaults.
    for name, value in [("ACS", "30"), ("Hash", "5"), ("Tip", "0"), ("Vector", "0"),
                        ("Server", "1")]:
        d.wait_for_setting(name, value)
    d.screenshot(d.root / "main.png", main)
