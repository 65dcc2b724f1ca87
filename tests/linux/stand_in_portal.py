#!/usr/bin/python3
"""A stand-in desktop portal on the session bus, for the editor's tests: its FileChooser.OpenFile writes
what it was asked into RECORD and, a second later, answers as ANSWER says (first line the response code,
second line the URI picked). A Close on the request ends it without an answer and is noted in RECORD.
Its FileChooser has the version VERSION (default 4). Prints "ready" once it owns the portal's name.

Usage: stand_in_portal.py RECORD ANSWER [VERSION]
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PORTAL = "org.freedesktop.portal.Desktop"
REQUEST = "org.freedesktop.portal.Request"
FILE_CHOOSER = "org.freedesktop.portal.FileChooser"
PROPERTIES = "org.freedesktop.DBus.Properties"
record_file, answer_file = sys.argv[1:3]
version = int(sys.argv[3]) if len(sys.argv) > 3 else 4


def filter_text(f):
    return str(f[0]) + ": " + " ".join(str(glob) for kind, glob in f[1] if kind == 0)


class Request(dbus.service.Object):
    def __init__(self, bus, path, response, uri):
        super().__init__(bus, path)
        self.path = path
        results = {"uris": dbus.Array([uri], signature="s")} if uri else {}
        self.timer = GLib.timeout_add(1000, self.answer, response, results)

    def answer(self, response, results):
        self.Response(dbus.UInt32(response), dbus.Dictionary(results, signature="sv"))
        self.remove_from_connection()
        return False

    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass

    @dbus.service.method(REQUEST, in_signature="", out_signature="")
    def Close(self):
        GLib.source_remove(self.timer)
        with open(record_file, "a") as record:
            record.write("closed " + self.path + "\n")
        self.remove_from_connection()


class FileChooser(dbus.service.Object):
    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        if interface != FILE_CHOOSER:
            raise dbus.exceptions.DBusException("no interface " + interface,
                                                name="org.freedesktop.DBus.Error.InvalidArgs")
        return {"version": dbus.UInt32(version)}

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        properties = self.GetAll(interface)
        if name not in properties:
            raise dbus.exceptions.DBusException("no property " + name,
                                                name="org.freedesktop.DBus.Error.InvalidArgs")
        return properties[name]

    @dbus.service.method(FILE_CHOOSER, in_signature="ssa{sv}", out_signature="o", sender_keyword="sender")
    def OpenFile(self, parent_window, title, options, sender):
        folder = bytes(options["current_folder"]).decode() if "current_folder" in options else ""
        with open(record_file, "w") as record:
            record.write("parent_window " + parent_window + "\ntitle " + title + "\nmodal " +
                         str(bool(options.get("modal"))) + "\nfolder " + repr(folder) + "\n")
            for f in options.get("filters", []):
                record.write("filter " + filter_text(f) + "\n")
            record.write("current_filter " + filter_text(options["current_filter"]) + "\n")
        with open(answer_file) as answer:
            lines = answer.read().splitlines() + [""]
        path = ("/org/freedesktop/portal/desktop/request/" + sender[1:].replace(".", "_") + "/" +
                options["handle_token"])
        Request(self.connection, path, int(lines[0]), lines[1])
        return dbus.ObjectPath(path)


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
FileChooser(bus, "/org/freedesktop/portal/desktop")
name = dbus.service.BusName(PORTAL, bus, do_not_queue=True)
print("ready", flush=True)
GLib.MainLoop().run()
