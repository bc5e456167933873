"""What the desktop tests' AT-SPI clients share: the main loop run until a
condition holds, and the program as the accessibility bus lists it."""
import subprocess
import time

import pyatspi
from gi.repository import GLib


def spin(seconds, done=lambda: False):
    """Runs the main loop, where events arrive, until done() or the time is up."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while not done() and time.monotonic() < deadline:
        context.iteration(False) or time.sleep(0.01)
    return done()


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "tockmar":
            return app
    return None


def shown_windows():
    """The program's main windows mapped on X."""
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tockmar$"], capture_output=True,
                          text=True).stdout.split()
