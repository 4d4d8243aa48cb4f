"""A desktop that refuses the alarm's shortcut (the user declined in its dialog): the settings
dialog says so, and nothing is destroyed."""

from desktop import E2EError, E2ESkip, wait_until


def run(d):
    if not d.wayland:
        raise E2ESkip("a Wayland scenario (run.py --wayland)")
    alarm = d.home / "alarm"
    alarm.mkdir()
    (alarm / "kept.txt").write_text("kept\n")
    d.returning_user(Alarm="Ctrl+Alt+D", Alarm_dir=str(alarm))
    portal = d.fake_portal("--refuse")
    d.launch()
    main = d.main_window()
    wait_until(lambda: portal()["bound"], "the program to ask for its shortcut")

    d.click(d.find("menu item", "Сервис", within=main))
    d.click(d.find("menu item", "Параметры..."))
    settings = d.window("Параметры системы")
    note = d.find("label", lambda text: "отказал" in text, within=settings)
    if "недоступен" not in d.text(note):
        raise E2EError(f"the refusal note says {d.text(note)!r}")
    d.click(d.find("push button", "OK", within=settings))
    d.wait_gone(settings, "the settings dialog")
    if d.messages():
        raise E2EError(f"unexpected messages: {d.messages()}")
    if not (alarm / "kept.txt").is_file():
        raise E2EError("the alarm folder went without a press")
