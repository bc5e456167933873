#!/bin/bash
# Dead keys, the compose key and an input method on real layouts, typed
# through XTEST and read back from the field: see keyboard_layouts.py.
#   keyboard_layouts.sh <tockmar> <source dir> layouts|ibus [ROUNDS]
TOCKMAR=$1 SOURCE_DIR=$2 MODE=$3
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/at_spi.sh"

start_x 1024 768
start_wm
start_accessibility
ENVIRONMENT=()
if [ "$MODE" = ibus ]; then
    # The engine can be chosen once the daemon answers.
    choose_engine() { ibus engine xkb:de::deu 2>/dev/null; }
    # The panel extension, which makes the Unicode entry, is started by the
    # test, not by the daemon: the entry is there only once the extension
    # has told the daemon its keys, and a Ctrl+Shift+U before that is a
    # plain key (on two busy cores the extension came up after the keys).
    ibus-daemon --panel=disable --emoji-extension=disable --config=/usr/libexec/ibus-memconf \
        >"$WORK/ibus.log" 2>&1 &
    STARTED+=($!)
    wait_for 30 choose_engine || fail "IBus did not start or has no de engine: $(cat "$WORK/ibus.log")"
    [ "$(ibus engine)" = xkb:de::deu ] || fail "IBus runs $(ibus engine), not xkb:de::deu"
    # What goes over IBus's own bus, for a failure to show and for the
    # extension's keys to be seen: watched once a call of the test's shows.
    dbus-monitor --address "$(ibus address)" >"$WORK/ibus-bus.txt" 2>&1 &
    STARTED+=($!)
    bus_watched() { choose_engine && grep -q 'member=SetGlobalEngine' "$WORK/ibus-bus.txt"; }
    wait_for 30 bus_watched || fail "dbus-monitor did not watch IBus's bus: $(cat "$WORK/ibus-bus.txt")"
    /usr/libexec/ibus-extension-gtk3 >"$WORK/ibus-extension.log" 2>&1 &
    STARTED+=($!)
    wait_for 60 grep -q 'member=PanelExtensionRegisterKeys' "$WORK/ibus-bus.txt" ||
        fail "IBus's panel extension did not tell the daemon its keys"
    ENVIRONMENT=(QT_IM_MODULE=ibus)
fi
/usr/bin/python3 "$SOURCE_DIR/tests/desktop/keyboard_layouts.py" "$MODE" "${4:-1}" >"$WORK/keyboard_layouts.log" 2>&1 &
READER=$!
STARTED+=("$READER")
wait_for 30 grep -q listening "$WORK/keyboard_layouts.log" || fail "the typing script did not start: $(cat "$WORK/keyboard_layouts.log")"
start_program "${ENVIRONMENT[@]}"
code=0
wait "$READER" || code=$?
cat "$WORK/keyboard_layouts.log"
if [ "$code" -ne 0 ]; then
    if [ -e "$WORK/ibus-bus.txt" ]; then
        echo "--- IBus's bus: keys to the engine and the panel extension, their answers, texts and preedits:" >&2
        /usr/bin/python3 "$SOURCE_DIR/tests/desktop/ibus_traffic.py" "$WORK/ibus-bus.txt" >&2 || true
    fi
    fail "the typing script failed ($code)"
fi
