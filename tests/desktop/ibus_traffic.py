"""What went over IBus's bus, one line a message, from dbus-monitor's log:
who sent it to whom, the method or signal and its short arguments (a key's
keyval, keycode and state; a text; an answer), so that a failure shows
which key went to the engine or to the panel extension and what came back.

    ibus_traffic.py DBUS_MONITOR_LOG
"""
import re
import sys

HEADER = re.compile(r"(method call|signal|method return|error) time=([\d.]+) sender=(\S+) -> "
                    r"destination=(\(null destination\)|\S+).*?(?:member=(\w+)|reply_serial=\d+)")
ARGUMENT = re.compile(r"\s+(uint32|int32|boolean|string) (.*)")
# The bus's own bookkeeping and the cursor's moves say nothing of the keys.
QUIET = {"AddMatch", "Hello", "GetNameOwner", "NameOwnerChanged", "NameAcquired", "SetCursorLocation",
         "PropertiesChanged"}
# The type names of IBus's serialised objects.
NOISE = {"\"IBusText\"", "\"IBusAttrList\"", "\"IBusAttribute\"", "\"IBusExtensionEvent\""}

line_of_message = None


def show():
    if line_of_message is not None:
        print(" ".join(line_of_message))


for line in open(sys.argv[1], errors="replace"):
    header = HEADER.match(line)
    if header:
        show()
        kind, at, sender, destination, member = header.groups()
        line_of_message = None if member in QUIET else [
            f"{float(at) % 1000:8.3f}", f"{sender}->{destination}", member or kind]
        continue
    argument = ARGUMENT.match(line)
    if argument and argument.group(2) not in NOISE and line_of_message is not None and len(line_of_message) < 12:
        line_of_message.append(argument.group(2))
show()
