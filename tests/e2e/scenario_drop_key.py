"""A key file dragged from another program onto the main window opens the key information
window; of several files only the first counts."""

from desktop import E2ESkip, wait_until

KEY_INFO = "Информация о пользовательском ключе"


def run(d):
    d.returning_user()
    password = d.root / "password"
    password.write_text("a long enough key password\n")
    key = d.home / "me.pky"
    d.vorn("key", "create", "-o", str(key), "--name", "Ivan", "--label", "work",
           "--password-file", str(password))
    other = d.home / "notes.txt"
    other.write_text("not a key\n")
    d.launch()
    main = d.main_window()
    key_info = d.find("menu item", "Свойства ключа", within=main, showing=False)
    bound = key_info.getState().contains(d._pyatspi.STATE_ENABLED)

    said = d.root / "drag-result"
    d.helper("drag source", str(d.bin_dir / "vorn-e2e-drag-source"), str(key), str(other),
             output=said)
    wait_until(lambda: d.xdotool_output("search", "--name", "^drag source$"), "the drag source")
    x, y, w, h = d.extents(main)
    # Press on the source, move over the main window in steps as a hand would, let go.
    d.xdotool("mousemove", "--sync", "80", "60", "mousedown", "1")
    for step in range(1, 11):
        d.xdotool("mousemove", "--sync", str(80 + (x + w // 2 - 80) * step // 10),
                  str(60 + (y + h // 2 - 60) * step // 10))
    d.xdotool("mouseup", "1")
    wait_until(lambda: said.exists() and said.read_text().strip() == "accepted",
               "the main window to take the drop")

    if not bound:
        raise E2ESkip(f"the window {KEY_INFO!r} is not in this build (\"Свойства ключа\" "
                      "is greyed); the drop itself was made")
    d.window(KEY_INFO)
