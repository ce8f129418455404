#!/usr/bin/python3
"""mutter_input.py: one small pointer movement into mutter through its remote-desktop service, as
a remote-desktop client sends it; mutter takes it as the user's input."""
import dbus

bus = dbus.SessionBus()
service = "org.gnome.Mutter.RemoteDesktop"
desktop = bus.get_object(service, "/org/gnome/Mutter/RemoteDesktop")
path = desktop.CreateSession(dbus_interface=service)
session = dbus.Interface(bus.get_object(service, path), service + ".Session")
session.Start()
session.NotifyPointerMotionRelative(dbus.Double(2.0), dbus.Double(0.0))
session.Stop()
