#!/usr/bin/python3
"""idle_hold.py screensaver|gnome: an application that holds idleness back on the session bus
until it is ended, and prints "held" once it does. screensaver: org.freedesktop.ScreenSaver's
Inhibit, as video players call it; gnome: the part of GNOME's session manager that answers
IsInhibited, inhibited for idleness (flag 8), where no gnome-session runs."""
import signal
import time
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
loop = GLib.MainLoop()
signal.signal(signal.SIGTERM, lambda *_: loop.quit())


class SessionManager(dbus.service.Object):
    @dbus.service.method("org.gnome.SessionManager", in_signature="u", out_signature="b")
    def IsInhibited(self, flags):
        return bool(flags & 8)


if sys.argv[1] == "screensaver":
    # The keeper of the list (quorix-idle, where the desktop keeps none) may still be starting.
    for _ in range(200):
        if bus.name_has_owner("org.freedesktop.ScreenSaver"):
            break
        time.sleep(0.05)
    saver = bus.get_object("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver")
    saver.Inhibit("idle_hold", "a video plays", dbus_interface="org.freedesktop.ScreenSaver")
else:
    name = dbus.service.BusName("org.gnome.SessionManager", bus)
    manager = SessionManager(bus, "/org/gnome/SessionManager")
print("held", flush=True)
loop.run()
