#!/usr/bin/python3
"""A stand-in for xdg-desktop-portal's global shortcuts on a test's private session bus.

    fake_portal.py STATE_FILE [--refuse] [--trigger TEXT]

Owns org.freedesktop.portal.Desktop and answers as a desktop would: Registry.Register,
GlobalShortcuts.CreateSession and BindShortcuts through Request objects and their Response
signals, a Session object to close. BindShortcuts gives each shortcut the trigger TEXT (as a
desktop reports the keys it chose), or with --refuse answers as a user who declined. What the
program asked for is written to STATE_FILE (JSON) after each call. The test presses a
shortcut with

    dbus-send --session --dest=org.freedesktop.portal.Desktop /org/vornxp/test \\
        org.vornxp.test.FakePortal.Activate string:ID
"""

import argparse
import json
import os

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
REGISTRY = "org.freedesktop.host.portal.Registry"
PROPERTIES = "org.freedesktop.DBus.Properties"


class Request(dbus.service.Object):
    @dbus.service.method(REQUEST, in_signature="", out_signature="")
    def Close(self):
        self.remove_from_connection()

    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass


class Session(dbus.service.Object):
    def __init__(self, bus, path, portal):
        super().__init__(bus, path)
        self.portal = portal

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        self.portal.state["closed"].append(self.__dbus_object_path__)
        self.portal.save()
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus, args):
        super().__init__(bus, PATH)
        self.bus = bus
        self.args = args
        self.sessions = []
        self.state = {"registered": [], "sessions": [], "bound": [], "closed": []}
        self.save()

    def save(self):
        tmp = self.args.state + ".tmp"
        with open(tmp, "w") as out:
            json.dump(self.state, out)
        os.replace(tmp, self.args.state)

    def request(self, sender, options, response, results):
        """A Request at the path the caller predicts, answered once the call has returned."""
        token = str(options.get("handle_token", f"t{len(self.state['sessions'])}"))
        path = f"{PATH}/request/{sender[1:].replace('.', '_')}/{token}"
        req = Request(self.bus, path)

        def answer():
            req.Response(dbus.UInt32(response), dbus.Dictionary(results, signature="sv"))
            req.remove_from_connection()
            return False

        GLib.timeout_add(50, answer)
        return dbus.ObjectPath(path)

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == SHORTCUTS and name == "version":
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException("no such property",
                                            name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(REGISTRY, in_signature="sa{sv}", out_signature="")
    def Register(self, app_id, options):
        self.state["registered"].append(str(app_id))
        self.save()

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        token = str(options.get("session_handle_token", "s"))
        session = f"{PATH}/session/{sender[1:].replace('.', '_')}/{token}"
        self.sessions.append(Session(self.bus, session, self))
        self.state["sessions"].append(session)
        self.save()
        # Portals send the handle as a string here (older ones) or an object path.
        return self.request(sender, options, 0, {"session_handle": dbus.String(session)})

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
        asked = [{"id": str(i), **{str(k): str(v) for k, v in o.items()}} for i, o in shortcuts]
        self.state["bound"].append({"session": str(session), "shortcuts": asked,
                                    "parent_window": str(parent_window)})
        self.save()
        if self.args.refuse:
            return self.request(sender, options, 1, {})
        given = dbus.Array([dbus.Struct((dbus.String(s["id"]), dbus.Dictionary(
            {"description": dbus.String(s.get("description", "")),
             "trigger_description": dbus.String(self.args.trigger)}, signature="sv")))
            for s in asked], signature="(sa{sv})")
        return self.request(sender, options, 0, {"shortcuts": given})

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass


class Control(dbus.service.Object):
    def __init__(self, bus, portal):
        super().__init__(bus, "/org/vornxp/test")
        self.portal = portal

    @dbus.service.method("org.vornxp.test.FakePortal", in_signature="s", out_signature="")
    def Activate(self, shortcut_id):
        """The user pressed the keys of shortcut_id in the last bound session."""
        session = self.portal.state["bound"][-1]["session"]
        self.portal.Activated(dbus.ObjectPath(session), shortcut_id, dbus.UInt64(0),
                              dbus.Dictionary({}, signature="sv"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("state")
    parser.add_argument("--refuse", action="store_true")
    parser.add_argument("--trigger", default="Shift+Meta+F9")
    args = parser.parse_args()
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus, args)
    Control(bus, portal)
    # The name last: whoever sees it owned finds the objects there.
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)  # noqa: F841
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
