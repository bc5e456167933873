"""Prints what the program's window shows, read through AT-SPI: the
field's text and the status label's, a tab between them.

    window_texts.py
"""
from at_spi_client import application, fail, spin

spin(10, lambda: application() is not None)
app = application()
if app is None or app.childCount == 0 or app[0].childCount < 4:
    fail("the program is not on the accessibility bus")
frame = app[0]
print(f"{frame[0].queryText().getText(0, -1)}\t{frame[2].name}")
