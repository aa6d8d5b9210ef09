#!/usr/bin/env python3
"""A desktop notification service of the tests' own, on the session bus it is started in.

notification_server.py RECORD -- COMMAND...: owns org.freedesktop.Notifications, runs COMMAND once
the name is owned, records every Notify call it gets, and writes {"status": ..., "received": [...]}
to RECORD when COMMAND has finished (or after 60 s).
"""
import json
import subprocess
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"


class Server(dbus.service.Object):
    def __init__(self, bus, received):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.received = received

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
        self.received.append({
            "app_name": str(app_name),
            "app_icon": str(app_icon),
            "summary": str(summary),
            "body": str(body),
            "hints": {str(k): (int(v) if isinstance(v, (dbus.Byte, dbus.Int32, dbus.UInt32)) else str(v))
                      for k, v in hints.items()},
        })
        return len(self.received)

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body", "icon-static"]

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("test-server", "traffic-racer tests", "1", "1.2")


def main():
    record = sys.argv[1]
    command = sys.argv[sys.argv.index("--") + 1:]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    received = []
    _name = dbus.service.BusName(NAME, bus)
    _server = Server(bus, received)
    loop = GLib.MainLoop()
    result = {"status": None, "received": received}

    def start():
        process = subprocess.Popen(command)

        def poll():
            if process.poll() is None:
                return True
            result["status"] = process.returncode
            loop.quit()
            return False

        GLib.timeout_add(20, poll)
        return False

    GLib.idle_add(start)
    GLib.timeout_add_seconds(60, loop.quit)
    loop.run()
    with open(record, "w") as out:
        json.dump(result, out)


if __name__ == "__main__":
    main()
