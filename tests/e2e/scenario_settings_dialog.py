"""Settings changed in the settings dialog reach the settings file that `vorn` reads."""

from desktop import E2EError, wait_until


def run(d):
    # A user who has been through the first start: no welcome, no first-run message.
    d.returning_user()
    d.launch()
    main = d.main_window()

    d.click(d.find("menu item", "Сервис", within=main))
    d.click(d.find("menu item", "Параметры..."))
    settings = d.window("Параметры системы")

    defragment = d.find("check box", "Дефрагментация оперативной памяти при выходе",
                        within=settings)
    if d.checked(defragment):
        raise E2EError("the stored DefragmentMemory=0 shows as ticked")
    d.click(defragment)
    wait_until(lambda: d.checked(defragment), "the click to tick the box", timeout=10)

    # Named by its frame's title, with the unit after it.
    acs = d.find("spin button", lambda name: name.startswith("Размер поля для ACS"),
                 within=settings)
    d.set_text(acs, "42")

    d.click(d.find("push button", "OK", within=settings))
    d.wait_gone(settings, "the settings dialog")

    d.wait_for_setting("DefragmentMemory", "1")
    d.wait_for_setting("ACS", "42")
    # Nothing else moved.
    for name, value in [("Hash", "5"), ("Tip", "0"), ("cb_close", "0")]:
        d.wait_for_setting(name, value)
