"""What the desktop tests' AT-SPI clients share: the main loop run until a
condition holds, and the program as the accessibility bus lists it."""
import subprocess
import sys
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


STARTED = time.monotonic()


def log(text):
    print(f"{time.monotonic() - STARTED:6.2f} s  {text}", flush=True)


def fail(text):
    print(f"FAIL: {text}", flush=True)
    sys.exit(1)


def run(*command):
    """A helper program, the main loop running meanwhile."""
    process = subprocess.Popen(command)
    spin(30, lambda: process.poll() is not None)
    if process.poll() != 0:
        fail(f"{' '.join(command)} failed")


def program_window():
    """The program's frame on the bus, once it lists its controls, and its
    window on X."""
    spin(60, lambda: application() is not None)
    app = application()
    if app is None:
        fail("the program is not on the accessibility bus")
    spin(30, lambda: app.childCount > 0 and app[0].childCount >= 4)
    if not spin(30, lambda: shown_windows() != []):
        fail("the window was not shown on X")
    return app[0], shown_windows()[0]
