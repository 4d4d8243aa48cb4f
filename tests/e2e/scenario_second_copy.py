"""A second start while the program runs: the message in the user's stored language, the
second copy ends, the first goes on."""

import time

from desktop import E2EError, wait_until


def run(d):
    d.returning_user(Language="English")
    first = d.launch()
    main = d.main_window()
    d.find("menu item", "Service", within=main)

    second = d.launch()
    box = d.message("Attempt to start a second copy! The application is closed.")
    d.click(d.find("push button", "OK", within=box))
    wait_until(lambda: second.poll() is not None, "the second copy to end")
    if second.returncode != 0:
        raise E2EError(f"the second copy ended with status {second.returncode}")

    time.sleep(1)  # give a wrongly ending first copy the time to show it
    if first.poll() is not None or not d.showing(main):
        raise E2EError("the first copy did not survive the second start")
