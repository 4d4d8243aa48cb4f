"""Under Wayland the alarm key comes from the desktop's global shortcuts portal: the program
registers its id, binds the stored combination as the preferred keys, shows the keys the
desktop reports in the settings dialog, and a press the portal reports destroys the folder."""

from desktop import E2EError, E2ESkip, wait_until

DESKTOP_KEYS = "Shift+Meta+F9"


def run(d):
    if not d.wayland:
        raise E2ESkip("a Wayland scenario (run.py --wayland)")
    alarm = d.home / "alarm"
    (alarm / "deep").mkdir(parents=True)
    (alarm / "deep" / "ledger.txt").write_text("accounts\n")
    d.returning_user(Alarm="Ctrl+Alt+D", Alarm_dir=str(alarm))
    portal = d.fake_portal("--trigger", DESKTOP_KEYS)
    d.launch()
    main = d.main_window()

    state = wait_until(lambda: (lambda s: s if s["bound"] else None)(portal()),
                       "the program to bind its shortcut")
    if state["registered"] != ["io.github.vornxp.VornXP"]:
        raise E2EError(f"registered as {state['registered']}")
    shortcut = state["bound"][-1]["shortcuts"]
    if [(s["id"], s.get("preferred_trigger")) for s in shortcut] != [("alarm-1", "CTRL+ALT+D")]:
        raise E2EError(f"bound {shortcut}")
    if "Тревога" not in shortcut[0].get("description", ""):
        raise E2EError(f"the desktop would show {shortcut[0].get('description')!r}")

    # The settings dialog shows the keys the desktop gave, not the stored ones.
    d.click(d.find("menu item", "Сервис", within=main))
    d.click(d.find("menu item", "Параметры..."))
    settings = d.window("Параметры системы")
    d.find("label", lambda text: DESKTOP_KEYS in text, within=settings)
    d.click(d.find("push button", "OK", within=settings))
    d.wait_gone(settings, "the settings dialog")

    d.press_portal_shortcut("alarm-1")
    wait_until(lambda: not alarm.exists(), "the alarm folder to be destroyed", timeout=120)
