"""The stored alarm combination, pressed while another program's window has the focus,
destroys the alarm folder."""

from desktop import wait_until


def run(d):
    alarm = d.home / "alarm"
    (alarm / "deep").mkdir(parents=True)
    (alarm / "deep" / "ledger.txt").write_text("accounts\n")
    (alarm / ".hidden").write_text("hidden\n")
    d.returning_user(Alarm="Ctrl+Alt+A", Alarm_dir=str(alarm))
    d.launch()
    d.main_window()

    # Another program takes the focus.
    d.helper("xmessage", "xmessage", "-geometry", "300x80+900+0", "another program")
    other = wait_until(lambda: d.xdotool_output("search", "--name", "^xmessage$"),
                       "the other program's window").split()[0]
    d.xdotool("windowfocus", "--sync", other)
    wait_until(lambda: d.xdotool_output("getwindowfocus") == other,
               "the other program to hold the focus")

    d.key("ctrl+alt+a")
    wait_until(lambda: not alarm.exists(), "the alarm folder to be destroyed", timeout=120)
