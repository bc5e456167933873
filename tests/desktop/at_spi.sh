# A session bus with the accessibility bus and its registry, as a desktop
# with a screen reader has them, and the toolkit's accessibility switched
# on. Sourced after lib.sh.

# Asked without starting it: the session bus would start a launcher itself.
accessibility_bus_up() {
    gdbus call --session --timeout 5 --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.a11y.Bus | grep -q true
}
accessibility_bus_address() {
    gdbus call --session --timeout 5 --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress |
        sed "s/^('\(.*\)',)$/\1/"
}
registry_up() {
    gdbus call --address "$(accessibility_bus_address)" --timeout 5 --dest org.a11y.atspi.Registry \
        --object-path /org/a11y/atspi/registry --method org.a11y.atspi.Registry.GetRegisteredEvents
}

start_accessibility() {
    start_session_bus
    start_accessibility_bus
}
# The same on a session bus already running.
start_accessibility_bus() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/at-spi.log" 2>&1 &
    STARTED+=($!)
    wait_for 30 accessibility_bus_up || fail "no accessibility bus: $(cat "$WORK/at-spi.log")"
    /usr/libexec/at-spi2-registryd >>"$WORK/at-spi.log" 2>&1 &
    STARTED+=($!)
    wait_for 30 registry_up || fail "no accessibility registry: $(cat "$WORK/at-spi.log")"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# start_screen_reader MODE...: tests/desktop/screen_reader.py, listening
# before the program starts; sets READER to its process.
start_screen_reader() {
    /usr/bin/python3 "$SOURCE_DIR/tests/desktop/screen_reader.py" "$@" >"$WORK/reader.log" 2>&1 &
    READER=$!
    STARTED+=("$READER")
    wait_for 30 grep -q listening "$WORK/reader.log" || fail "the screen reader's script did not start: $(cat "$WORK/reader.log")"
}

# Its verdict; what it saw either way.
screen_reader_verdict() {
    local code=0
    wait "$READER" || code=$?
    cat "$WORK/reader.log"
    [ "$code" -eq 0 ] || fail "the screen reader's script failed ($code); the program said: $(cat "$WORK"/program.* 2>/dev/null)"
}
