#!/usr/bin/env python3
"""A pointer for a headless wlroots compositor, which has none: a virtual
pointer (wlr-virtual-pointer-unstable-v1) that stays while this runs, so
that the seat can point and clients take pointer events; the compositor's
own cursor commands then move and click it. Says "ready" once it is there.
Run with WAYLAND_DISPLAY set."""
import ctypes
import sys

wayland = ctypes.CDLL("libwayland-client.so.0")


class Message(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char_p), ("signature", ctypes.c_char_p),
                ("types", ctypes.POINTER(ctypes.c_void_p))]


class Interface(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char_p), ("version", ctypes.c_int),
                ("method_count", ctypes.c_int), ("methods", ctypes.POINTER(Message)),
                ("event_count", ctypes.c_int), ("events", ctypes.POINTER(Message))]


def interface(name, version, methods):
    """An interface with these requests, each (name, signature), no events."""
    table = (Message * len(methods))()
    nulls = (ctypes.c_void_p * 8)()
    for i, (method, signature) in enumerate(methods):
        table[i] = Message(method.encode(), signature.encode(), nulls)
    made = Interface(name.encode(), version, len(methods), table, 0, None)
    made._keep = (table, nulls)
    return made


POINTER_INTERFACE = interface("zwlr_virtual_pointer_v1", 1, [
    ("motion", "uff"), ("motion_absolute", "uuuuu"), ("button", "uuu"), ("axis", "uuf"),
    ("frame", ""), ("axis_source", "u"), ("axis_stop", "uu"), ("axis_discrete", "uufi"),
    ("destroy", "")])
MANAGER_INTERFACE = interface("zwlr_virtual_pointer_manager_v1", 1, [
    ("create_virtual_pointer", "?on"), ("destroy", "")])
# The pointer the manager makes is of this interface.
MANAGER_INTERFACE.methods[0].types = ctypes.cast(
    (ctypes.c_void_p * 2)(None, ctypes.addressof(POINTER_INTERFACE)), ctypes.POINTER(ctypes.c_void_p))

wayland.wl_display_connect.restype = ctypes.c_void_p
wayland.wl_display_connect.argtypes = [ctypes.c_char_p]
wayland.wl_display_roundtrip.argtypes = [ctypes.c_void_p]
wayland.wl_display_dispatch.argtypes = [ctypes.c_void_p]
wayland.wl_proxy_marshal_constructor.restype = ctypes.c_void_p
wayland.wl_proxy_marshal_constructor_versioned.restype = ctypes.c_void_p
wayland.wl_proxy_add_listener.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
registry_interface = ctypes.c_void_p.in_dll(wayland, "wl_registry_interface")

GLOBAL = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint32, ctypes.c_char_p,
                          ctypes.c_uint32)
GLOBAL_REMOVE = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint32)
found = {}


def on_global(_data, _registry, name, interface_name, _version):
    if interface_name == MANAGER_INTERFACE.name:
        found["manager"] = name


# Kept for as long as the registry may call them.
callbacks = (GLOBAL(on_global), GLOBAL_REMOVE(lambda *_: None))

display = wayland.wl_display_connect(None)
if not display:
    sys.exit("no Wayland display")
registry = wayland.wl_proxy_marshal_constructor(ctypes.c_void_p(display), 1,
                                                ctypes.byref(registry_interface), None)
handlers = (ctypes.c_void_p * 2)(*(ctypes.cast(c, ctypes.c_void_p) for c in callbacks))
wayland.wl_proxy_add_listener(registry, handlers, None)
wayland.wl_display_roundtrip(display)
if "manager" not in found:
    sys.exit("the compositor offers no virtual pointers")
manager = wayland.wl_proxy_marshal_constructor_versioned(
    ctypes.c_void_p(registry), 0, ctypes.byref(MANAGER_INTERFACE), 1, ctypes.c_uint32(found["manager"]),
    MANAGER_INTERFACE.name, ctypes.c_uint32(1), None)
pointer = wayland.wl_proxy_marshal_constructor(ctypes.c_void_p(manager), 0, ctypes.byref(POINTER_INTERFACE),
                                               None, None)
if not pointer:
    sys.exit("no virtual pointer")
wayland.wl_display_roundtrip(display)
print("ready", flush=True)
while wayland.wl_display_dispatch(display) != -1:
    pass
