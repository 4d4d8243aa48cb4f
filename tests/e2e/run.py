#!/usr/bin/python3
"""Runs one end-to-end scenario of vorn-xp on a private display and buses.

    run.py --bin-dir build/bin [--artifacts DIR] [--keep] [--wayland] SCENARIO

SCENARIO names a file scenario_SCENARIO.py beside this one; its run(desktop) gets a
started Desktop (display, D-Bus session, accessibility bus, empty sandboxed home) and
launches the program itself, so it can prepare settings first. --wayland runs it on a
headless Weston compositor with Qt's Wayland platform instead of Xvfb. On failure a screenshot,
the accessibility tree and the program's output are kept in the artifacts folder.

Exit status: 0 passed, 1 failed, 77 skipped (a tool missing outside CI).
"""

import argparse
import importlib.util
import os
import shutil
import signal
import sys
import traceback
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

SKIP = 77
TOOLS = ["Xvfb", "xdotool", "dbus-daemon", "dbus-send", "import"]
WAYLAND_TOOLS = ["weston", "dbus-daemon", "dbus-send", "wl-paste"]
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def missing_tools(wayland=False):
    tools = WAYLAND_TOOLS if wayland else TOOLS
    missing = [t for t in tools if shutil.which(t) is None]
    if wayland and not any(Path(d, "qt6/plugins/platforms/libqwayland-generic.so").is_file()
                           for d in ("/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu")):
        missing.append("qt6-wayland")
    if not os.access(LAUNCHER, os.X_OK):
        missing.append(LAUNCHER)
    try:
        import gi  # noqa: F401  (pyatspi itself is imported once the buses run)

        if importlib.util.find_spec("pyatspi") is None:
            missing.append("pyatspi")
    except ImportError:
        missing.append("python3-gi")
    return missing


def load_scenario(name):
    path = HERE / f"scenario_{name}.py"
    if not path.is_file():
        raise SystemExit(f"run.py: no scenario {name!r} ({path} is missing)")
    found = importlib.util.spec_from_file_location(f"scenario_{name}", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def dump_tree(desktop, out):
    try:
        app = desktop.application(timeout=1)
    except Exception as e:
        out.write(f"(no accessibility tree: {e})\n")
        return

    def walk(acc, depth):
        if depth > 30:
            return
        try:
            states = [s.value_nick for s in acc.getState().getStates()]
            out.write(f"{'  ' * depth}{acc.getRoleName()} {acc.name!r} "
                      f"{desktop.extents(acc) if depth else ''} {' '.join(states)}\n")
            for i in range(min(acc.childCount, 200)):
                walk(acc.getChildAtIndex(i), depth + 1)
        except Exception as e:
            out.write(f"{'  ' * depth}(gone: {e})\n")

    app.clear_cache()
    walk(app, 0)


def keep_evidence(desktop, artifacts, name):
    artifacts.mkdir(parents=True, exist_ok=True)
    try:
        shot = desktop.screenshot(artifacts / f"{name}-failure.png")
        print(f"screenshot: {shot}")
    except Exception as e:
        print(f"(no screenshot: {e})")
    tree = artifacts / f"{name}-tree.txt"
    with open(tree, "w") as out:
        dump_tree(desktop, out)
    print(f"accessibility tree: {tree}")
    log = desktop.program_log()
    (artifacts / f"{name}-vorn-xp.log").write_text(log)
    if log:
        print("vorn-xp output (last lines):\n" + "\n".join(log.splitlines()[-30:]))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("scenario")
    parser.add_argument("--bin-dir", required=True, help="folder holding vorn-xp and vorn")
    parser.add_argument("--artifacts", help="where a failure's evidence goes "
                        "(default: e2e-artifacts beside the bin folder)")
    parser.add_argument("--keep", action="store_true", help="keep the sandboxed home")
    parser.add_argument("--wayland", action="store_true",
                        help="run on a headless Weston compositor with Qt's Wayland platform")
    args = parser.parse_args()

    missing = missing_tools(args.wayland)
    if missing:
        print(f"run.py: missing {', '.join(missing)} (bash scripts/setup.sh installs them)")
        # CI installs everything; a gap there is a fault, not a reason to skip.
        return 1 if os.environ.get("CI") else SKIP

    scenario = load_scenario(args.scenario)
    artifacts = Path(args.artifacts or Path(args.bin_dir).resolve().parent / "e2e-artifacts")
    name = f"wayland-{args.scenario}" if args.wayland else args.scenario

    # A timeout or Ctrl+C must still run the teardown below.
    def stop(signum, _frame):
        raise SystemExit(f"run.py: stopped by signal {signum}")

    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, stop)

    from desktop import Desktop, E2ESkip

    with Desktop(args.bin_dir, keep=args.keep, wayland=args.wayland) as desktop:
        if args.keep:
            print(f"sandbox: {desktop.root}")
        try:
            scenario.run(desktop)
        except E2ESkip as skip:
            print(f"e2e {name}: skipped: {skip}")
            return SKIP
        except BaseException:
            traceback.print_exc()
            keep_evidence(desktop, artifacts, name)
            return 1
    print(f"e2e {name}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
