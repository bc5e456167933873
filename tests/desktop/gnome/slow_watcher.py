"""A StatusNotifierItem watcher that answers the question whether a host is
registered only after a while, as a desktop shell busy starting up does,
and with the given answer. Every other call it answers at once. What it
receives and answers goes to standard output, a line each, flushed.

    slow_watcher.py DELAY_SECONDS yes|no
"""
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WATCHER = "org.kde.StatusNotifierWatcher"
PATH = "/StatusNotifierWatcher"
PROPERTIES = "org.freedesktop.DBus.Properties"

delay = float(sys.argv[1])
host = sys.argv[2] == "yes"
began = time.monotonic()
items = []


def say(text):
    print(f"[{time.monotonic() - began:.2f} s] {text}", flush=True)


def reply(bus, call, value):
    answer = call.new_method_reply()
    if value is not None:
        answer.set_body(value)
    bus.send_message(answer, Gio.DBusSendMessageFlags.NONE)


def property_value(name):
    if name == "IsStatusNotifierHostRegistered":
        return GLib.Variant("b", host)
    if name == "RegisteredStatusNotifierItems":
        return GLib.Variant("as", items)
    if name == "ProtocolVersion":
        return GLib.Variant("i", 0)
    return None


def answer(bus, call):
    member = call.get_member()
    args = call.get_body().unpack() if call.get_body() is not None else ()
    say(f"{call.get_sender()} calls {call.get_interface()}.{member}{args}")
    if call.get_interface() == PROPERTIES and member == "Get":
        value = property_value(args[1])
        if value is None:
            bus.send_message(call.new_method_error_literal("org.freedesktop.DBus.Error.UnknownProperty", args[1]),
                             Gio.DBusSendMessageFlags.NONE)
            return False
        late = args[1] == "IsStatusNotifierHostRegistered"
        GLib.timeout_add(int(delay * 1000) if late else 0, lambda: send_value(bus, call, args[1], value))
        return False
    if member == "RegisterStatusNotifierItem":
        name = args[0] if args[0].startswith(":") else call.get_sender()
        path = args[0] if args[0].startswith("/") else "/StatusNotifierItem"
        items.append(f"{name}{path}")
        reply(bus, call, None)
        bus.emit_signal(None, PATH, WATCHER, "StatusNotifierItemRegistered", GLib.Variant("(s)", (items[-1],)))
        say(f"registered {items[-1]}")
        return False
    reply(bus, call, None)
    return False


def send_value(bus, call, name, value):
    reply(bus, call, GLib.Variant("(v)", (value,)))
    say(f"answered {name} = {value}")
    return False


def on_message(bus, message, incoming):
    if (incoming and message.get_message_type() == Gio.DBusMessageType.METHOD_CALL and message.get_path() == PATH):
        GLib.idle_add(answer, bus, message)
        return None
    return message


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    bus.add_filter(on_message)
    Gio.bus_own_name_on_connection(bus, WATCHER, Gio.BusNameOwnerFlags.NONE, lambda *_: say("watcher up"), None)
    GLib.MainLoop().run()


main()
