"""The file manager page: it lists a folder's files, a file's menu hands it to the
encryption window, and Del with "Yes" destroys the file."""


from desktop import E2EError, wait_until


def open_home_files(d):
    main = d.main_window()
    files = d.find("list", "Файлы", within=main)
    return main, files


def item(d, files, name):
    return d.find("list item", name, within=files)


def run(d):
    d.returning_user()
    # The page opens on the home folder: that is the sandbox here.
    (d.home / "report.txt").write_text("quarterly figures\n")
    (d.home / "secret.txt").write_text("to be destroyed\n")
    (d.home / ".hidden-note").write_text("hidden\n")
    d.launch()
    main, files = open_home_files(d)
    for name in ("report.txt", "secret.txt", ".hidden-note"):
        item(d, files, name)
    if d.find_all("list item", ".config", within=files):
        raise E2EError("a folder shows in the file list")

    # Right-click on a file, "Шифровать": the encryption window with the path filled in.
    d.click(item(d, files, "report.txt"), button=3)
    # The page's menus do not show on the accessibility bus; the keyboard walks them as a
    # user may: "Подписать MD5", "Подписать", "Хэш-сумма", "Шифровать".
    wait_until(lambda: d.xdotool_output("search", "--onlyvisible", "--class", "vorn-xp"),
               "the menu")
    d.key("Down", "Down", "Down", "Down", "Return")
    source = d.find("text", "Выберите файл для шифрования:")
    wait_until(lambda: d.text(source) == str(d.home / "report.txt"),
               f"the source field to hold {d.home / 'report.txt'} (holds {d.text(source)!r})")
    d.key("Escape")
    d.wait_gone(source, "the encryption window")

    # Del on a file asks, and "Yes" destroys it.
    d.click(item(d, files, "secret.txt"))
    d.key("Delete")
    box = d.message(f"Вы действительно хотите уничтожить файл: {d.home / 'secret.txt'}")
    d.click(d.find("push button", lambda name: name in ("Yes", "Да", "&Yes", "&Да"), within=box))
    wait_until(lambda: not (d.home / "secret.txt").exists(), "secret.txt to be destroyed")
    wait_until(lambda: not d.find_all("list item", "secret.txt", within=files),
               "the list to lose secret.txt")
    if not (d.home / "report.txt").exists():
        raise E2EError("report.txt went too")
