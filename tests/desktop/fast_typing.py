"""Fast typing into the field, as xdotool types: each text, typed with no
pause up to a person's pace, is what the field then holds, a repeated
character or an Enter straight after the last one included.

    fast_typing.py ROUNDS

Started before the program, as screen_reader.py is. Each round types
every case at every pace; an Enter after a wrong time must bring the
message, and the last case, a right one, must start the countdown.
"""
import sys

from at_spi_client import fail, log, program_window, run, shown_windows, spin

ROUNDS = int(sys.argv[1])
# Repeated characters, as a key's next press can come at the moment of its
# release; times with a separator of either kind.
TEXTS = ["11", "55", "12.34", "1111", "100", "9:09", "00:00"]
# Each wrong: its Enter is seen by the message it brings.
WRONG = ["99:99", "55.77", "11:66", "25.00"]
DELAYS = ["0", "1", "5", "30"]
log("listening")
frame, window = program_window()
field, status = frame[0], frame[2]
text_of_field = field.queryText()


def field_text():
    return text_of_field.getText(0, -1)


def clear():
    field.queryEditableText().setTextContents("")
    if not spin(10, lambda: field_text() == ""):
        fail(f"the field was not cleared: it holds {field_text()!r}")


def type_case(text, delay, enter, expect_status=None):
    clear()
    run("xdotool", "windowactivate", "--sync", window)
    run("xdotool", "type", "--delay", delay, text)
    if enter:
        run("xdotool", "key", "--delay", delay, "Return")
    what = f"{text!r} typed with {delay} ms between keys{' and Enter' if enter else ''}"
    # The toolkit may still be taking the last keys in.
    if not spin(10, lambda: field_text() == text and (expect_status is None or status.name == expect_status)):
        fail(f"{what}: the field holds {field_text()!r}, the status reads {status.name!r}")


for round in range(ROUNDS):
    for delay in DELAYS:
        for text in TEXTS:
            type_case(text, delay, False)
        for text in WRONG:
            type_case(text, delay, True, "falsche Eingabe")
    log(f"round {round + 1}: every text as typed")

type_case("11", "0", True, "Tockmar l\u00e4uft")
if not spin(10, lambda: shown_windows() == []):
    fail("the window stayed after '11' and Enter")
log("ok")
