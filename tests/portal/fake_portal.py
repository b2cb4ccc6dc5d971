#!/usr/bin/python3
"""A stand-in for the desktop portal's Screenshot interface on the session bus.

    fake_portal.py [--version N] [--color R,G,B]

It answers PickColor as the test has scripted it through the interface org.colvane.FakePortal
on the same object: the response code, the colour (three numbers, 0..1 for a real portal), when
(milliseconds after the call; 0 sends the answer before the call's reply, a negative value never
answers) and whether the Request lives on a path other than the one the caller can compute. It
keeps a log of the calls and of the Requests closed, and prints "ready" once its name is on the
bus, then a line for each question of the version and each PickColor call. By default it answers
at once with the colour given and response 0 (success).
"""
import argparse

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SERVICE = "org.freedesktop.portal.Desktop"
OBJECT = "/org/freedesktop/portal/desktop"
SCREENSHOT = "org.freedesktop.portal.Screenshot"
REQUEST = "org.freedesktop.portal.Request"
CONTROL = "org.colvane.FakePortal"
PROPERTIES = "org.freedesktop.DBus.Properties"


class Request(dbus.service.Object):
    def __init__(self, bus, path, portal):
        super().__init__(bus, path)
        self.path = path
        self.portal = portal
        self.answered = False

    @dbus.service.method(REQUEST, in_signature="", out_signature="")
    def Close(self):
        self.portal.closed.append(self.path)
        self.answered = True
        self.remove_from_connection()

    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass

    def answer(self, response, color):
        if self.answered:
            return False
        self.answered = True
        results = {}
        if color is not None:
            results["color"] = dbus.Struct([dbus.Double(c) for c in color], signature="ddd")
        self.Response(dbus.UInt32(response), dbus.Dictionary(results, signature="sv"))
        self.remove_from_connection()
        return False


class Portal(dbus.service.Object):
    def __init__(self, bus, version, color):
        super().__init__(bus, OBJECT)
        self.bus = bus
        self.version = version
        self.response = 0
        self.color = color
        self.delay = 0
        self.other_path = False
        self.calls = []
        self.closed = []
        self.serial = 0

    @dbus.service.method(SCREENSHOT, in_signature="sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def PickColor(self, parent_window, options, sender=None):
        token = str(options.get("handle_token", ""))
        self.calls.append((str(parent_window), token))
        print('pick parent="%s"' % parent_window, flush=True)
        self.serial += 1
        if self.other_path or not token:
            path = "%s/request/legacy/r%d" % (OBJECT, self.serial)
        else:
            path = "%s/request/%s/%s" % (OBJECT, sender[1:].replace(".", "_"), token)
        request = Request(self.bus, path, self)
        if self.delay == 0:
            # Sent before this method's reply, which goes out when it returns.
            request.answer(self.response, self.color)
        elif self.delay > 0:
            GLib.timeout_add(self.delay, request.answer, self.response, self.color)
        return dbus.ObjectPath(path)

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == SCREENSHOT and name == "version":
            print("version asked", flush=True)
            return dbus.UInt32(self.version)
        raise dbus.exceptions.DBusException("no such property",
                                            name="org.freedesktop.DBus.Error.InvalidArgs")

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        if interface == SCREENSHOT:
            return {"version": dbus.UInt32(self.version)}
        return dbus.Dictionary({}, signature="sv")

    @dbus.service.method(CONTROL, in_signature="udddib", out_signature="")
    def Script(self, response, red, green, blue, delay, other_path):
        self.response = int(response)
        self.color = (float(red), float(green), float(blue))
        self.delay = int(delay)
        self.other_path = bool(other_path)

    @dbus.service.method(CONTROL, in_signature="", out_signature="a(ss)")
    def Calls(self):
        return dbus.Array(self.calls, signature="(ss)")

    @dbus.service.method(CONTROL, in_signature="", out_signature="as")
    def Closed(self):
        return dbus.Array(self.closed, signature="s")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", type=int, default=2)
    parser.add_argument("--color", default="0,0,0")
    args = parser.parse_args()
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    color = tuple(float(c) for c in args.color.split(","))
    portal = Portal(bus, args.version, color)
    name = dbus.service.BusName(SERVICE, bus, do_not_queue=True)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, portal


if __name__ == "__main__":
    main()
