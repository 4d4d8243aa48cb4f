"""An entry added in the password manager is what `vorn pm list` reads from the store."""

from desktop import E2EError, wait_until


def run(d):
    d.returning_user()
    d.launch()
    main = d.main_window()

    d.click(d.find("menu item", "Сервис", within=main))
    d.click(d.find("menu item", "Менеджер паролей"))
    pm = d.window("Менеджер паролей")

    d.focus(d.find("password text", "Введите пароль:", within=pm))
    d.type_text("e2e master")
    d.click(d.find("push button", "Активировать", within=pm))

    # The password field shows dots, as a screen reader is told by its role.
    for role, label, value in [("text", "Метка:", "E2E mail"), ("text", "Имя:", "ann"),
                               ("password text", "Пароль:", "pin-4711"),
                               ("text", "URL:", "mail.example.org")]:
        d.focus(d.find(role, label, within=pm))
        d.type_text(value)
    d.click(d.find("push button", "Записать", within=pm))
    wait_until(lambda: "Колличество записей: 1" in d.texts(pm), "the count of 1 in the status bar")
    d.click(d.find("push button", "Закрыть", within=pm))
    d.wait_gone(pm, "the password manager")

    master = d.root / "master.txt"
    master.write_text("e2e master\n")
    listed = d.vorn("pm", "list", "--password-file", str(master), "--show-passwords").stdout
    for value in ("E2E mail", "ann", "pin-4711", "mail.example.org"):
        if value not in listed:
            raise E2EError(f"`vorn pm list` does not show {value!r}:\n{listed}")
