"""Drives the real vorn-xp as a user does: its own X display, D-Bus session and
accessibility bus, controls found by role and accessible name, the pointer and the keyboard
through xdotool, the files checked with the `vorn` tool.

With wayland=True the display is a headless Weston compositor and the program runs on Qt's
Wayland platform. A Wayland client cannot move another's pointer or type into it, so there
the controls are pressed and filled through the accessibility bus itself (the actions and
editable text a screen reader uses); the scenarios read the same.

Everything runs in a throw-away home folder; every process started here is ended when the
Desktop closes, whatever happened before.
"""

import ctypes
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

# Generous: two cores shared by several builds make a window take seconds to appear.
DEFAULT_TIMEOUT = 60.0
POLL = 0.25

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_runner():
    # A runner killed outright (a CTest timeout) must not leave a display or bus behind.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


class E2EError(AssertionError):
    """A scenario step that did not happen: a control that never appeared, a wrong value."""


class E2ESkip(Exception):
    """A step this build cannot take (a window another feature brings is not in it)."""


def wait_until(predicate, what, timeout=DEFAULT_TIMEOUT):
    """Polls predicate until it returns something true; returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise E2EError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(POLL)


class Desktop:
    """An X display with the two buses, a sandboxed home, and the program under test.

    One per process: the accessibility client stays bound to the first bus it meets."""

    _started = False

    def __init__(self, bin_dir, size="1280x1024x24", keep=False, wayland=False):
        self.bin_dir = Path(bin_dir).resolve()
        self.size = size
        self.wayland = wayland
        self.keep = keep
        self.root = Path(tempfile.mkdtemp(prefix="vorn-e2e-"))
        self.home = self.root / "home"
        self.config_home = self.home / ".config"
        self.data_home = self.home / ".local" / "share"
        self.log_path = self.root / "vorn-xp.log"
        self._procs = []  # (name, Popen), in start order
        self._program = None
        self._apps = {}  # pid: the program's root on the accessibility bus
        self._pyatspi = None
        self.display = None
        runtime = self.root / "runtime"
        system_config = self.root / "xdg-system"
        for folder in (self.config_home, self.data_home, runtime, system_config):
            folder.mkdir(parents=True, mode=0o700)
        env = {
            k: v
            for k, v in os.environ.items()
            if not k.startswith(("DBUS_", "AT_SPI", "XDG_", "QT_", "WAYLAND", "DISPLAY", "XAUTH"))
        }
        env.update(
            HOME=str(self.home),
            XDG_CONFIG_HOME=str(self.config_home),
            XDG_DATA_HOME=str(self.data_home),
            XDG_RUNTIME_DIR=str(runtime),
            # The machine's system-wide defaults must not leak into a test.
            XDG_CONFIG_DIRS=str(system_config),
            LANG="C.UTF-8",
            LC_ALL="C.UTF-8",
        )
        self.env = env

    # --- Start and stop ---------------------------------------------------------------------

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _bus_name_owned(self, name):
        """Whether a program owns NAME on the private session bus."""
        reply = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
            env=self.env, capture_output=True, text=True, check=False)
        return "boolean true" in reply.stdout

    def _spawn(self, name, argv, **kwargs):
        proc = subprocess.Popen(
            argv,
            env=kwargs.pop("env", self.env),
            start_new_session=True,
            preexec_fn=_die_with_runner,
            **kwargs,
        )
        self._procs.append((name, proc))
        return proc

    def start(self):
        if Desktop._started:
            raise E2EError("one Desktop per process: run the next one in a new process")
        Desktop._started = True
        if self.wayland:
            self._start_compositor()
        else:
            self._start_display()
        self._start_session_bus()
        self._start_accessibility_bus()

    def _start_display(self):
        read_end, write_end = os.pipe()
        try:
            self._spawn(
                "Xvfb",
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.size,
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,),
                stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL,
            )
        finally:
            os.close(write_end)
        number = b""
        deadline = time.monotonic() + DEFAULT_TIMEOUT
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline:
                    raise E2EError("Xvfb did not report a display number")
                ready, _, _ = select.select([pipe], [], [], POLL)
                if ready:
                    chunk = os.read(pipe.fileno(), 16)
                    if not chunk:
                        raise E2EError("Xvfb ended before it was ready")
                    number += chunk
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display

    def _start_compositor(self):
        """A headless Weston on a socket in the sandbox's runtime folder."""
        width, height = self.size.split("x")[:2]
        socket = "wayland-vorn-e2e"
        runtime = Path(self.env["XDG_RUNTIME_DIR"])
        self._spawn(
            "weston",
            ["weston", "--backend=headless-backend.so", f"--socket={socket}",
             f"--width={width}", f"--height={height}", "--idle-time=0", "--no-config"],
            stdout=subprocess.DEVNULL,
            stderr=open(self.root / "weston.log", "wb"),
        )
        wait_until(lambda: (runtime / socket).exists(), "the Wayland compositor")
        self.env["WAYLAND_DISPLAY"] = socket
        self.display = socket

    def _start_session_bus(self):
        bus = self._spawn(
            "dbus-daemon",
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
        )
        ready, _, _ = select.select([bus.stdout], [], [], DEFAULT_TIMEOUT)
        address = bus.stdout.readline().decode().strip() if ready else ""
        if not address:
            raise E2EError("the D-Bus session did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _start_accessibility_bus(self):
        self._spawn(
            "at-spi-bus-launcher",
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )

        wait_until(lambda: self._bus_name_owned("org.a11y.Bus"), "the accessibility bus")
        # The accessibility client library reads these when it first connects.
        if self.wayland:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = self.display
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]
        import pyatspi  # only now: it binds to the bus it finds at first use

        self._pyatspi = pyatspi

    def close(self):
        """Ends every process started here (the program first) and removes the sandbox."""
        for name, proc in reversed(self._procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    try:
                        os.killpg(proc.pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
                    proc.wait(timeout=5)
            else:
                # Helpers a bus started live on in its group after it ended.
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except (ProcessLookupError, PermissionError):
                    pass
            if proc.stdout:
                proc.stdout.close()
        self._procs.clear()
        if not self.keep:
            shutil.rmtree(self.root, ignore_errors=True)

    # --- The program and the CLI -------------------------------------------------------------

    def launch(self, *args):
        """Starts build/bin/vorn-xp on this display; its output goes to log_path.

        The controls looked for later are this copy's; an earlier copy keeps running."""
        env = dict(self.env)
        env.update(QT_QPA_PLATFORM="wayland" if self.wayland else "xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        if self.wayland:
            # The headless Weston has no seat but offers text input; Qt 6.4's Wayland input
            # context then reads the missing seat when a field draws its cursor, and crashes.
            # A desktop always has a seat; here no input context is asked for.
            env["QT_IM_MODULE"] = "none"
        log = open(self.log_path, "ab")
        try:
            self._program = self._spawn(
                "vorn-xp", [str(self.bin_dir / "vorn-xp"), *args], env=env,
                stdout=log, stderr=subprocess.STDOUT)
        finally:
            log.close()
        return self._program

    def helper(self, name, *argv, output=None):
        """Starts another X program on this display (ended with the Desktop); its standard
        output goes to the file output when given."""
        out = open(output, "wb") if output else subprocess.DEVNULL
        try:
            return self._spawn(name, list(argv), stdout=out, stderr=subprocess.DEVNULL)
        finally:
            if output:
                out.close()

    def fake_portal(self, *args):
        """Starts tests/e2e/fake_portal.py on this session bus (args: --refuse, --trigger T)
        and waits until it owns the portal's name; returns a function that reads what the
        program asked of it (a dict)."""
        import json

        state = self.root / "fake-portal.json"
        self._spawn("fake-portal", ["/usr/bin/python3", str(Path(__file__).with_name(
            "fake_portal.py")), str(state), *args], stdout=subprocess.DEVNULL,
            stderr=open(self.root / "fake-portal.log", "wb"))

        wait_until(lambda: self._bus_name_owned("org.freedesktop.portal.Desktop"),
                   "the fake desktop portal")
        return lambda: json.loads(state.read_text())

    def press_portal_shortcut(self, shortcut_id):
        """The fake portal reports the keys of shortcut_id pressed."""
        subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.portal.Desktop",
             "/org/vornxp/test", "org.vornxp.test.FakePortal.Activate",
             f"string:{shortcut_id}"],
            env=self.env, check=True, capture_output=True, timeout=DEFAULT_TIMEOUT)

    def program_log(self):
        try:
            return self.log_path.read_text(errors="replace")
        except FileNotFoundError:
            return ""

    def vorn(self, *args, check=True):
        """Runs build/bin/vorn in the sandbox; returns the completed process."""
        done = subprocess.run([str(self.bin_dir / "vorn"), *args], env=self.env,
                              capture_output=True, text=True, timeout=DEFAULT_TIMEOUT)
        if check and done.returncode != 0:
            raise E2EError(f"vorn {' '.join(args)} failed ({done.returncode}): {done.stderr}")
        return done

    def returning_user(self, **extra):
        """Settings of a user who has been through the first start (no welcome, no first-run
        message, a small free-space fill), plus extra ones: name=value, blanks as "_"."""
        values = {"DefragmentMemory": "0", "RegENC": "0", "RegPKY": "0", "RegSIG": "0",
                  "RegUUE": "0", "Tip": "0", "Vector": "0", "cb_close": "0", "Hash": "5",
                  "ACS": "3", "First Run": "0"}
        values.update({name.replace("_", " "): value for name, value in extra.items()})
        for name, value in values.items():
            self.vorn("settings", "set", name, value)

    def setting(self, name):
        """The stored value of a setting as `vorn settings get` prints it; None when unset."""
        done = self.vorn("settings", "get", name, check=False)
        return done.stdout.rstrip("\n") if done.returncode == 0 else None

    def wait_for_setting(self, name, expected, timeout=DEFAULT_TIMEOUT):
        last = []

        def matches():
            last[:] = [self.setting(name)]
            return last[0] == expected

        try:
            wait_until(matches, f"setting {name!r} = {expected!r}", timeout)
        except E2EError as e:
            raise E2EError(f"{e}; it is {last[0]!r}") from None

    # --- Finding controls ----------------------------------------------------------------------

    def application(self, program=None, timeout=DEFAULT_TIMEOUT):
        """A program's root on the accessibility bus (the last launched by default), once it
        has registered there."""
        program = program or self._program
        pid = program.pid
        if pid in self._apps:
            return self._apps[pid]

        def registered():
            if program.poll() is not None:
                raise E2EError(f"vorn-xp ended with status {program.returncode}:\n"
                               + self.program_log())
            desktop = self._pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                try:
                    if app is not None and app.get_process_id() == pid:
                        return app
                except Exception:  # an application that just went away
                    continue
            return None

        self._apps[pid] = wait_until(registered, "vorn-xp on the accessibility bus", timeout)
        return self._apps[pid]

    def _showing(self, acc):
        states = acc.getState()
        return states.contains(self._pyatspi.STATE_SHOWING)

    def showing(self, acc):
        """Whether the control is on screen now."""
        acc.clear_cache()
        return self._showing(acc)

    def _walk(self, root, showing_only):
        """Every accessible below root, breadth first; hidden branches are skipped."""
        queue = [root]
        while queue:
            acc = queue.pop(0)
            try:
                count = acc.childCount
            except Exception:
                continue
            for i in range(min(count, 500)):
                try:
                    child = acc.getChildAtIndex(i)
                    if child is None or (showing_only and not self._showing(child)):
                        continue
                except Exception:
                    continue
                yield child
                queue.append(child)

    def _matches(self, acc, role, name):
        try:
            if role is not None and acc.getRoleName() != role:
                return False
            if name is None:
                return True
            actual = acc.name or ""
            return name(actual) if callable(name) else actual == name
        except Exception:
            return False

    def find_all(self, role=None, name=None, within=None, showing=True):
        """Every control now on screen with that role and accessible name (None: any).

        name may be a text (exact) or a predicate on the name."""
        app = self.application()
        app.clear_cache()
        root = within if within is not None else app
        return [acc for acc in self._walk(root, showing) if self._matches(acc, role, name)]

    def find(self, role=None, name=None, within=None, timeout=DEFAULT_TIMEOUT, showing=True):
        """Waits for one control with that role and name and returns it."""
        found = []

        def look():
            found[:] = self.find_all(role, name, within, showing)
            return bool(found)

        try:
            wait_until(look, f"a {role or 'control'} named {name!r}", timeout)
        except E2EError as e:
            raise E2EError(f"{e}\nwindows now shown: {self.window_titles()}") from None
        return found[0]

    def window_titles(self):
        """Titles of the program's top-level windows now on screen, in the bus's order."""
        try:
            app = self.application(timeout=1)
            app.clear_cache()
            return [f"{w.getRoleName()}: {w.name}" for w in self._walk(app, True)
                    if w.parent == app]
        except Exception as e:  # diagnostics only
            return [f"(not available: {e})"]

    def window(self, title, timeout=DEFAULT_TIMEOUT):
        """Waits for a top-level window (frame, dialog or message) with that title."""
        app = self.application()

        def look():
            app.clear_cache()
            for i in range(app.childCount):
                w = app.getChildAtIndex(i)
                if w is not None and self._showing(w) and self._matches(w, None, title):
                    return w
            return None

        try:
            return wait_until(look, f"the window {title!r}", timeout)
        except E2EError as e:
            raise E2EError(f"{e}\nwindows now shown: {self.window_titles()}") from None

    def messages(self):
        """The texts of the message boxes now on screen."""
        return [" ".join(t for t in self.texts(box) if t) for box in self.find_all("alert")]

    def message(self, text, timeout=DEFAULT_TIMEOUT):
        """Waits for a message box that shows text; returns the box.

        Any other message box that comes up first fails at once: it is what the user met."""
        found = []

        def look():
            for box in self.find_all("alert"):
                shown = [t for t in self.texts(box) if t]
                if text in shown:
                    found[:] = [box]
                    return True
                if shown:
                    raise E2EError(f"expected the message {text!r}, got {' '.join(shown)!r}")
            return False

        wait_until(look, f"the message {text!r}", timeout)
        return found[0]

    def main_window(self, timeout=DEFAULT_TIMEOUT):
        """The main window, once the start-up is over: it then carries the version."""
        return self.window(lambda title: title.startswith("Vorn XP| v "), timeout)

    def open_from_menu(self, main, menu, item, title):
        """Clicks the main window's menu, then its item; returns the window titled title."""
        self.click(self.find("menu item", menu, within=main))
        self.click(self.find("menu item", item))
        return self.window(title)

    def tick_all(self, items):
        """Ticks every line of a checkable list from the keyboard: Space ticks the current
        line, Down moves on. items are the list's lines, first to last, none ticked."""
        self.click(items[0])
        for i in range(len(items)):
            self.key("space")
            if i + 1 < len(items):
                self.key("Down")
        wait_until(lambda: all(self.checked(item) for item in items), "every line ticked")

    def wait_gone(self, acc, what, timeout=DEFAULT_TIMEOUT):
        def gone():
            try:
                acc.clear_cache()
                return not self._showing(acc)
            except Exception:
                return True

        wait_until(gone, f"{what} to close", timeout)

    def text(self, acc):
        """What a label or field shows."""
        acc.clear_cache()
        try:
            t = acc.queryText()
            return t.getText(0, t.characterCount)
        except NotImplementedError:
            return acc.name or ""

    def texts(self, within):
        """Every label text inside a window, in order."""
        return [self.text(a) for a in self.find_all("label", within=within)]

    def checked(self, acc):
        acc.clear_cache()
        return acc.getState().contains(self._pyatspi.STATE_CHECKED)

    def extents(self, acc):
        """(x, y, width, height) of a control on the screen."""
        return tuple(acc.queryComponent().getExtents(self._pyatspi.DESKTOP_COORDS))

    # --- The pointer and the keyboard ------------------------------------------------------

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=DEFAULT_TIMEOUT)

    def xdotool_output(self, *args):
        """What an xdotool query prints, stripped; empty when it finds nothing."""
        done = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              timeout=DEFAULT_TIMEOUT)
        return done.stdout.strip() if done.returncode == 0 else ""

    def point_at(self, x, y):
        """Moves the pointer to (x, y) and waits until it is there.

        xdotool's --sync waits for the pointer to move, so a move to where it already is
        would wait for its own time limit (some 15 s): that one is left out."""
        if self.xdotool_output("getmouselocation", "--shell").split()[:2] != [f"X={x}",
                                                                             f"Y={y}"]:
            self.xdotool("mousemove", "--sync", str(x), str(y))

    def click(self, acc, button=1):
        """A click in the middle of the control with the pointer (1 left, 3 right).

        An accessibility action would block while a modal dialog it opens is up. Under
        Wayland the control's own action stands in for a left click (see press)."""
        if self.wayland:
            if button != 1:
                raise E2ESkip("no right click under Wayland without a pointer")
            self.press(acc)
            return
        x, y, w, h = wait_until(lambda: self._visible_extents(acc), f"{acc.name!r} on screen")
        self.point_at(x + w // 2, y + h // 2)
        self.xdotool("click", str(button))

    def _visible_extents(self, acc):
        acc.clear_cache()
        x, y, w, h = self.extents(acc)
        return (x, y, w, h) if w > 0 and h > 0 and x >= 0 and y >= 0 else None

    def _accessibility_address(self):
        if not hasattr(self, "_a11y_address"):
            done = subprocess.run(
                ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                env=self.env, capture_output=True, text=True, check=True, timeout=DEFAULT_TIMEOUT)
            self._a11y_address = done.stdout.strip()
        return self._a11y_address

    def press(self, acc):
        """Asks for the control's first action (press, toggle, open the menu) as a screen
        reader does, without waiting for it to finish: an action that opens a modal dialog
        answers only once the dialog has closed."""
        wait_until(lambda: self.showing(acc), f"{acc.name!r} on screen")
        # A call that expects no reply is dropped by the program's bridge: ask for one, and
        # leave the caller to wait for it while the scenario goes on.
        call = self._spawn(
            "dbus-send",
            ["dbus-send", "--print-reply", f"--bus={self._accessibility_address()}",
             f"--dest={acc.app.bus_name}", acc.path, "org.a11y.atspi.Action.DoAction",
             "int32:0"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            call.wait(timeout=1)  # most actions are done at once
        except subprocess.TimeoutExpired:
            pass

    def set_text(self, acc, text):
        """Replaces what a field holds: typed on X11, through its editable text on Wayland."""
        if not self.wayland:
            self.focus(acc)
            self.key("ctrl+a", "BackSpace")
            if text:
                self.type_text(text)
            return
        acc.queryComponent().grabFocus()
        acc.queryEditableText().setTextContents(text)

    def type_text(self, text):
        """Types into the control that has the keyboard focus."""
        self.xdotool("type", "--delay", "40", "--", text)

    def key(self, *keys):
        """Presses keys by X name: "Return", "ctrl+a", "Escape"."""
        self.xdotool("key", "--delay", "60", *keys)

    def focus(self, acc):
        """Clicks into a field, then waits until it holds the keyboard focus."""
        self.click(acc)

        def focused():
            acc.clear_cache()
            return acc.getState().contains(self._pyatspi.STATE_FOCUSED)

        wait_until(focused, f"{acc.name!r} to take the focus")

    # --- Pictures ----------------------------------------------------------------------------

    def screenshot(self, path, acc=None, margin=0):
        """The whole screen, or only the control's extents (plus margin), as a PNG.

        Weston lets no ordinary client read the screen: None there."""
        if self.wayland:
            return None
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        argv = ["import", "-window", "root"]
        if acc is not None:
            x, y, w, h = self.extents(acc)
            x, y = max(0, x - margin), max(0, y - margin)
            argv += ["-crop", f"{w + 2 * margin}x{h + 2 * margin}+{x}+{y}", "+repage"]
        subprocess.run([*argv, str(path)], env=self.env, check=True, timeout=DEFAULT_TIMEOUT)
        return path
