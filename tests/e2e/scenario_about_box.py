""""?" and F1 show the about box, which lists the Qt core library with its version."""

import re

from desktop import E2EError, wait_until


def check(d, about):
    modules = d.find("list", "Используемые модули", within=about)

    def core_row():
        modules.clear_cache()
        rows = [modules.getChildAtIndex(i).name for i in range(modules.childCount)]
        found = [r for r in rows if r.startswith("libQt6Core.so")]
        return found[0] if found else None

    row = wait_until(core_row, "libQt6Core in the module list")
    if not re.fullmatch(r"libQt6Core\.so[.\d]* - 6(\.\d+)*", row):
        raise E2EError(f"the Qt core row reads {row!r}")
    texts = d.texts(about)
    if not any(t.endswith(" KB") for t in texts):
        raise E2EError(f"no memory line in {texts}")


def run(d):
    d.returning_user()
    d.launch()
    main = d.main_window()

    d.click(d.find("menu item", "?", within=main))
    about = d.window("О программе...")
    check(d, about)
    d.click(d.find("push button", "ОК", within=about))
    d.wait_gone(about, "the about box")

    # F1 from the main window does the same.
    d.click(d.find("page tab", "Файловый менеджер", within=main))
    d.key("F1")
    about = d.window("О программе...")
    check(d, about)
    d.key("Escape")
    d.wait_gone(about, "the about box")
