#!/usr/bin/python3
"""A stand-in file manager on the session bus, for the editor's tests: each call of its
org.freedesktop.FileManager1 ShowItems or ShowFolders appends a line to RECORD: the method, the URIs and
the startup id, separated by spaces. Prints "ready" once it owns the name.

Usage: stand_in_file_manager.py RECORD
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.FileManager1"
record_file = sys.argv[1]


class FileManager(dbus.service.Object):
    def note(self, method, uris, startup_id):
        with open(record_file, "a") as record:
            record.write(" ".join([method] + [str(uri) for uri in uris] + ["[" + str(startup_id) + "]"]) + "\n")

    @dbus.service.method(NAME, in_signature="ass", out_signature="")
    def ShowItems(self, uris, startup_id):
        self.note("ShowItems", uris, startup_id)

    @dbus.service.method(NAME, in_signature="ass", out_signature="")
    def ShowFolders(self, uris, startup_id):
        self.note("ShowFolders", uris, startup_id)


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName(NAME, bus)
FileManager(bus, "/org/freedesktop/FileManager1")
print("ready", flush=True)
GLib.MainLoop().run()
