#!/bin/bash
# A countdown the machine sleeps through, seen from outside: the program's
# clock jumps on as it would over a sleep while its timers, on the monotonic
# clock, stand still; logind's wake on a system bus of the test's own then
# brings the alarm at once, not five minutes later.
#   sleep.sh <tockmar> <source dir>
TOCKMAR=$1 SOURCE_DIR=$2
source "$(dirname "$0")/lib.sh"

start_x 1024 768
start_wm

cat >"$WORK/system-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$WORK/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
dbus-daemon --config-file="$WORK/system-bus.conf" --nofork --print-address=3 \
    3>"$WORK/bus_address" >"$WORK/dbus.log" 2>&1 &
STARTED+=($!)
bus_address_written() { [ "$(wc -l <"$WORK/bus_address")" -ge 1 ]; }
wait_for 30 bus_address_written || fail "the system bus did not start"
export DBUS_SYSTEM_BUS_ADDRESS=$(head -1 "$WORK/bus_address")

# What logind says once the system has woken.
woken() {
    dbus-send --system --type=signal /org/freedesktop/login1 org.freedesktop.login1.Manager.PrepareForSleep \
        boolean:false || fail "could not send the wake"
    step "wake sent"
}

# The offset of the program's clock from the real one, read again each second.
echo "+0" >"$WORK/clock_offset"
library=$(faketime_library) || fail "libfaketime is missing"
start_program LD_PRELOAD="$library" FAKETIME_TIMESTAMP_FILE="$WORK/clock_offset" FAKETIME_CACHE_DURATION=1 \
    FAKETIME_DONT_FAKE_MONOTONIC=1

# "5" stands in the field: five minutes.
press Return
wait_for 10 main_window_hidden || fail "window not hidden when the countdown started"

# Woken without having slept: the countdown goes on.
woken
sleep 2
main_window_hidden || fail "a wake without sleep rang the alarm"

# Five minutes asleep by the clock; the timer has not moved, so nothing
# rings until the wake is told.
echo "+300" >"$WORK/clock_offset"
sleep 2
main_window_hidden || fail "the alarm rang before the wake"
woken
wait_for 20 main_window_shown || fail "the alarm did not ring on waking"
kill -0 "$PROGRAM" || fail "the program ended"
echo ok
