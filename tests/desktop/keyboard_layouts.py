"""Keys of real layouts typed into the field through XTEST, the field read
back through AT-SPI: it holds only what the program's filter keeps (digits,
colon, full stop), however the layout makes its characters.

    keyboard_layouts.py MODE ROUNDS

MODE "layouts": de, fr and us, each with the compose key on the right Alt;
MODE "ibus": the de layout through an IBus daemon the test started. Started
before the program, as fast_typing.py is. Each case ends with a plain 9,
so that the field is read once every key before it has been handled.
"""
import os
import signal
import subprocess
import sys
import time

from at_spi_client import fail, log, program_window, run, spin

MODE, ROUNDS = sys.argv[1], int(sys.argv[2])

# (layout, keys as xdotool names them, what the field then holds). The
# layouts have each key named, so xdotool presses the layout's own key.
CASES = {
    "layouts": [
        ("de", "dead_circumflex 1 dead_circumflex dead_circumflex dead_circumflex space "
               "dead_acute e dead_acute 5 colon 0 0", "15:00"),
        ("de", "dead_grave a dead_grave 2 period 3", "2.3"),
        ("fr", "dead_circumflex 1 dead_circumflex dead_circumflex dead_circumflex space "
               "dead_diaeresis e dead_diaeresis 5 colon 0 0", "15:00"),
        ("us", "Multi_key 1 2 Multi_key colon minus Multi_key o c 4", "4"),
        ("de", "Multi_key 1 2 Multi_key colon minus Multi_key o c 4", "4"),
        ("fr", "Multi_key 1 2 Multi_key colon minus Multi_key o c 4", "4"),
        ("us", "a 1 minus 2 space 3 comma 4", "1234"),
    ],
    # IBus makes the characters: its dead key, its Unicode entry; the
    # letters it commits are dropped like typed ones. From a "|" on, IBus's
    # panel extension, which takes the Unicode entry's keys, is held for a
    # moment, as on a busy machine: the keys after the entry's end are
    # still the field's, and come after the entry's digit.
    "ibus": [
        ("de", "dead_circumflex e 1 ctrl+shift+u 4 1 space 2", "12"),
        ("de", "dead_acute e colon 3 0 Multi_key 1 2", ":30"),
        ("de", "1 ctrl+shift+u 3 2 | space 3", "123"),
    ],
}
# The extension is held until the keys after the "|" have all been typed,
# and at least this long, for them to reach IBus.
HELD_SECONDS = 0.5


def ibus_extension():
    """The process of the IBus panel extension of this test's daemon."""
    own = "XDG_RUNTIME_DIR=" + os.environ["XDG_RUNTIME_DIR"]
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/comm") as comm, open(f"/proc/{pid}/environ") as environ:
                if comm.read().startswith("ibus-extension") and own in environ.read().split("\0"):
                    return int(pid)
        except OSError:
            continue
    fail("IBus runs no panel extension")


def type_keys(names):
    stall = names.index("|") if "|" in names else len(names)
    run("xdotool", "key", "--delay", "60", *names[:stall])
    if stall == len(names):
        return
    extension = ibus_extension()
    os.kill(extension, signal.SIGSTOP)
    try:
        started = time.monotonic()
        run("xdotool", "key", "--delay", "60", *names[stall + 1:])
        time.sleep(max(0.0, started + HELD_SECONDS - time.monotonic()))
    finally:
        os.kill(extension, signal.SIGCONT)


def keysyms_of_layout():
    return subprocess.run(["xmodmap", "-pke"], capture_output=True, text=True).stdout.split()


log("listening")
frame, window = program_window()
field = frame[0]
text_of_field = field.queryText()


def field_text():
    return text_of_field.getText(0, -1)


cases = CASES[MODE]
for round in range(ROUNDS):
    for layout, keys, held in cases:
        run("setxkbmap", "-layout", layout, "-option", "", "-option", "compose:ralt")
        names = keys.split() + ["9"]
        mapped = keysyms_of_layout()
        for name in names:
            if "+" not in name and name != "|" and name not in mapped:
                fail(f"layout {layout} has no key for {name}")
        field.queryEditableText().setTextContents("")
        if not spin(10, lambda: field_text() == ""):
            fail(f"the field was not cleared: it holds {field_text()!r}")
        run("xdotool", "windowactivate", "--sync", window)
        type_keys(names)
        expected = held + "9"
        what = f"layout {layout}, keys {keys}"
        # IBus's panel extension reads its Unicode names at the first entry,
        # and IBus answers each key in turn: 8 s on two busy cores.
        if not spin(60, lambda: field_text() == expected):
            fail(f"{what}: the field holds {field_text()!r}, not {expected!r}")
        log(f"{what}: {field_text()!r}")
    log(f"round {round + 1}: every case held what the filter keeps")
log("ok")
