"""The program as a screen reader meets it through AT-SPI.

    screen_reader.py keys             work it with real key presses on X
    screen_reader.py actions [TIME [CLOCK]]
                                      work it through AT-SPI alone, and start
                                      the countdown with TIME, not 0 minutes;
                                      CLOCK, the program's libfaketime file,
                                      is set to a few seconds before TIME as
                                      the countdown starts

Started before the program, as a screen reader is: it says "listening"
once it listens, then waits for the program on the bus. The window must be
a frame named by its caption, the field named too, and each change of the
status text must reach it as a name change of the status label, up to
"Fertig" at the alarm. With real keys, each text is also a notification of
the program's own small application, "tockmar-notices", that keeps its
text and claims no active window while the program's window has the
keyboard.
"""
import datetime
import subprocess
import sys
import time

import pyatspi

from at_spi_client import application, shown_windows, spin

MODE = sys.argv[1]
COUNTDOWN = sys.argv[2] if len(sys.argv) > 2 else "0"
CLOCK = sys.argv[3] if len(sys.argv) > 3 else None
# How long before the countdown's time it starts: the program's start, slow
# on a busy machine, is over by then.
LEAD_SECONDS = 10
STARTED = time.monotonic()
NAME_CHANGES = []  # (seconds since start, what, name) of every name change


def log(text):
    print(f"{time.monotonic() - STARTED:6.2f} s  {text}", flush=True)


def describe(accessible, depth=0):
    lines = ["  " * depth + f"{accessible.getRoleName()} {accessible.name!r}"]
    for child in accessible:
        if child is not None:
            lines.extend(describe(child, depth + 1))
    return lines


def described(what):
    role, index, parent = what
    return f"{pyatspi.Atspi.role_get_name(role)} {index} of {pyatspi.Atspi.role_get_name(parent) if parent else 'nothing'}"


def fail(text, accessible=None):
    print(f"FAIL: {text}", flush=True)
    if accessible is not None:
        print("\n".join(describe(accessible)), flush=True)
    print("name changes seen: " + (", ".join(f"{n!r} ({described(w)}) at {t:.2f} s" for t, w, n in NAME_CHANGES)
                                     or "none"), flush=True)
    sys.exit(1)


def on_name_change(event):
    source = event.source
    parent = source.parent.getRole() if source.parent is not None else None
    what = (source.getRole(), source.getIndexInParent(), parent)
    NAME_CHANGES.append((time.monotonic() - STARTED, what, source.name))


def run(*command):
    """A helper program, the main loop running meanwhile."""
    process = subprocess.Popen(command)
    spin(30, lambda: process.poll() is not None)
    if process.poll() != 0:
        fail(f"{' '.join(command)} failed")


# The status label is the frame's third child.
STATUS_LABEL = (pyatspi.ROLE_LABEL, 2, pyatspi.ROLE_FRAME)


def status_said(text):
    return lambda: any(what == STATUS_LABEL and name == text for _, what, name in NAME_CHANGES)


def expect_status(text, why, seconds=15):
    if not spin(seconds, status_said(text)):
        fail(f"{why}: no name change of the status label to {text!r}", app)
    log(f"status label announced {text!r}")


def notices():
    for candidate in pyatspi.Registry.getDesktop(0):
        if candidate is not None and candidate.name == "tockmar-notices":
            return candidate
    return None


def fresh(accessible):
    """What the object says now, not what the client kept of it."""
    accessible.clearCache()
    return accessible


def expect_notice(text, why):
    """The notification for text, read anew; it is returned."""
    spin(15, lambda: notices() is not None and notices().childCount == 1 and fresh(notices()[0]).name == text)
    board = notices()
    if board is None:
        fail(f"{why}: no tockmar-notices application on the bus")
    notice = fresh(board[0]) if board.childCount == 1 else None
    if notice is None or notice.getRole() != pyatspi.ROLE_NOTIFICATION or notice.name != text:
        fail(f"{why}: the notices hold " + ", ".join(f"{n.getRoleName()} {n.name!r}" for n in board if n is not None))
    log(f"notification {text!r}")
    return notice


def expect_not_active(notice, why):
    if fresh(notice).getState().contains(pyatspi.STATE_ACTIVE):
        fail(f"{why}: the notification {notice.name!r} claims to be the active window")


# The program learns of the listener when it joins the bus.
pyatspi.Registry.registerEventListener(on_name_change, "object:property-change:accessible-name")
log("listening")

# --- The window and its controls, once the program has joined the bus ---
app = None
spin(60, lambda: application() is not None)
app = application()
if app is None:
    fail("the program is not on the accessibility bus: "
         + ", ".join(f"{a.name} ({a.get_process_id()})" for a in pyatspi.Registry.getDesktop(0) if a is not None))
log(f"application {app.name!r}, process {app.get_process_id()}, on the bus")
spin(30, lambda: app.childCount > 0 and app[0].childCount >= 4)
if app.childCount < 1:
    fail("no window", app)
frame = app[0]
if frame.getRole() != pyatspi.ROLE_FRAME or frame.name != "Tockmar":
    fail(f"the window is a {frame.getRoleName()} named {frame.name!r}, not a frame named 'Tockmar'", app)
# By the roles' numbers: their names differ between AT-SPI versions (a push
# button is "button" from 2.56 on), and the toolkit presents the field as
# text (Qt 6.4) or as an entry (Qt 6.8).
CONTROLS = [{pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}, {pyatspi.ROLE_PUSH_BUTTON}, {pyatspi.ROLE_LABEL}, {pyatspi.ROLE_LABEL}]
roles = [child.getRole() for child in frame]
if len(roles) < len(CONTROLS) or any(role not in allowed for role, allowed in zip(roles, CONTROLS)):
    fail(f"controls {[child.getRoleName() for child in frame]}", app)
field, button, status = frame[0], frame[1], frame[2]
if field.name != "Tockmar":
    fail(f"the field is named {field.name!r}", app)
log("frame 'Tockmar' with the field 'Tockmar', the button and two labels")

# --- Wrong input, an edit that clears it, a countdown that rings ---------
if MODE == "keys":
    # On the bus before the window manager has shown the window.
    if not spin(30, lambda: shown_windows() != []):
        fail("the window was not shown on X", app)
    window = shown_windows()[0]

    def keys(*names):
        run("xdotool", "windowactivate", "--sync", window)
        run("xdotool", "key", "--delay", "30", *names)

    keys("9", "9", "colon", "9", "9", "Return")
    expect_status("falsche Eingabe", "99:99 and Enter")
    # Typed in the window, which has the keyboard: a notification only.
    wrong = expect_notice("falsche Eingabe", "99:99 and Enter")
    expect_not_active(wrong, "99:99 and Enter, typed in the program's window")
    keys("BackSpace")
    expect_status("", "Backspace after the message")
    keys("BackSpace", "BackSpace", "BackSpace", "BackSpace", "0", "Return")
else:
    # What a screen reader's user can do without a keyboard that reaches the
    # window: set the field's text and press the button.
    editable = field.queryEditableText()
    if not editable.setTextContents("99:99"):
        fail("the field's text could not be set", app)
    button.queryAction().doAction(0)
    expect_status("falsche Eingabe", "99:99 and the button")
    if CLOCK is not None:
        hour, minute = (int(part) for part in COUNTDOWN.split(":"))
        now = datetime.datetime.now()
        due = now.replace(hour=hour, minute=minute, second=0, microsecond=0)
        offset = round((due - now).total_seconds()) - LEAD_SECONDS
        with open(CLOCK, "w") as clock:
            clock.write(f"{offset:+d}\n")
        log(f"the program's clock set {LEAD_SECONDS} s before {COUNTDOWN}")
    editable.setTextContents(COUNTDOWN)
    button.queryAction().doAction(0)

expect_status("Fertig", f"a countdown to {COUNTDOWN}", 60)
if status.name != "Fertig":
    fail(f"the status label reads {status.name!r} after the alarm", app)
if MODE == "keys":
    # A reader that comes to an earlier notification late hears its text,
    # and an earlier one no longer claims anything.
    expect_notice("Fertig", "the alarm")
    if fresh(wrong).name != "falsche Eingabe":
        fail(f"the notification of the wrong input now reads {wrong.name!r}")
    expect_not_active(wrong, "after the alarm")
log("ok")
