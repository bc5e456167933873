#!/bin/bash
# Countdowns the machine sleeps through, seen from outside and timed by the
# X server's map and unmap of the window. A sleep here moves the program's
# wall clock on (libfaketime) and its boot clock with it (the tests' own
# shim), while the monotonic clock the timers wait on stands still, as
# through a real suspend. The local clock is Europe/Berlin's:
#   spring     01:59:40 CET, 45 s asleep, 03:00:2x CEST; logind tells the wake
#   autumn     02:59:40 CEST, 45 s asleep, 02:00:2x CET; logind tells the wake
#   no_logind  a night without a change; a system bus with nobody on it to
#              tell the wake: a countdown that ran out asleep, then one that
#              did not
#   sleep.sh <tockmar> <source dir> <boot clock shim> spring|autumn|no_logind
TOCKMAR=$1 SOURCE_DIR=$2 SHIM=$3 NIGHT=$4
source "$(dirname "$0")/lib.sh"

# The shortest countdown the field takes: one minute.
COUNTDOWN_MS=60000
# How late the alarm may be against the moment it is due, with the
# program's start, the X server and a loaded machine between.
LATE_MS=2000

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

# The program's clocks: the wall clock's offset from the real one in
# seconds, and the time slept so far in milliseconds. Each is replaced
# whole, so that a reading never sees half a number.
OFFSET_S=0
SLEPT_MS=0
write_clocks() {
    echo "$SLEPT_MS" >"$WORK/slept.new" && mv "$WORK/slept.new" "$WORK/slept"
    printf '%+d\n' "$OFFSET_S" >"$WORK/offset.new" && mv "$WORK/offset.new" "$WORK/offset"
}
write_clocks

# set_local_clock 'DATE TIME': the program's local clock reads that now.
set_local_clock() {
    OFFSET_S=$(($(TZ=Europe/Berlin date -d "$1" +%s) - $(date +%s)))
    write_clocks
    step "local clock set to $1"
}

# What logind says once the system has woken.
woken() {
    dbus-send --system --type=signal /org/freedesktop/login1 org.freedesktop.login1.Manager.PrepareForSleep \
        boolean:false || fail "could not send the wake"
    step "wake sent"
}

# asleep SECONDS: the machine sleeps that long and wakes; WOKE is when.
asleep() {
    OFFSET_S=$((OFFSET_S + $1))
    SLEPT_MS=$((SLEPT_MS + $1 * 1000))
    WOKE=$(now_ms)
    write_clocks
    step "woke after $1 s asleep: the program's local clock reads $(TZ=Europe/Berlin faketime_now)"
}
faketime_now() { LD_PRELOAD=$library FAKETIME_TIMESTAMP_FILE="$WORK/offset" FAKETIME_NO_CACHE=1 date '+%F %T %Z'; }

library=$(faketime_library) || fail "libfaketime is missing"
[ -e /usr/share/zoneinfo/Europe/Berlin ] || fail "no time zone data for Europe/Berlin (tzdata)"
[ -e "$SHIM" ] || fail "no boot clock shim at $SHIM"
start_program TZ=Europe/Berlin LD_PRELOAD="$SHIM:$library" FAKETIME_TIMESTAMP_FILE="$WORK/offset" \
    FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 BOOT_CLOCK_SLEPT_FILE="$WORK/slept"

# The X server's word on the window, each line stamped as it comes.
stdbuf -oL xev -id "$MAIN" -event structure -event property 2>>"$WORK/xev.log" |
    while read -r kind _; do
        case $kind in MapNotify | UnmapNotify | PropertyNotify) echo "$EPOCHREALTIME $kind" ;; esac
    done >"$WORK/events" &
STARTED+=($!)
# A property of no meaning to the program, set until the watch reports it.
watch_ready() {
    xprop -id "$MAIN" -f _SLEEP_TEST_MARK 8s -set _SLEEP_TEST_MARK ready
    grep -q PropertyNotify "$WORK/events"
}
wait_for 30 watch_ready || fail "xev saw nothing of the window"

# Moments in whole milliseconds of the real clock.
now_ms() { ms_of "$EPOCHREALTIME"; }
ms_of() { local t=${1/./}; echo $((10#$t / 1000)); }
# The moment of the first EVENT (MapNotify, UnmapNotify) after line LINE of
# the watch's record.
event_after() {
    local stamp
    stamp=$(tail -n +"$(($2 + 1))" "$WORK/events" | awk -v k="$1" '$2 == k { print $1; exit }')
    [ -n "$stamp" ] && ms_of "$stamp"
}
seen_after() { event_after "$1" "$2" >/dev/null; }
events_so_far() { wc -l <"$WORK/events"; }

# Enter on the field's text: ENTER is when the key went, LINE where the
# watch's record stood then, HIDDEN when the window went.
start_countdown() {
    LINE=$(events_so_far)
    ENTER=$(now_ms)
    press Return
    wait_for 20 seen_after UnmapNotify "$LINE" || fail "window not hidden when the countdown started"
    HIDDEN=$(event_after UnmapNotify "$LINE")
    LINE=$(events_so_far)
}

# expect_alarm EARLIEST LATEST WHAT: the window is mapped again, by the X
# server's word, no earlier and no later than these (ms).
expect_alarm() {
    # Ten seconds past the latest, so that a missing alarm is reported
    # well inside the test's time.
    wait_for $((($2 - $(now_ms)) / 1000 + 10)) seen_after MapNotify "$LINE" || fail "the alarm did not ring ($3)"
    local rang
    rang=$(event_after MapNotify "$LINE")
    step "$3: rang $((rang - ENTER)) ms after Enter, due $(($1 - ENTER)) to $(($2 - ENTER)) ms after it"
    ((rang >= $1 && rang <= $2)) ||
        fail "$3: rang $((rang - ENTER)) ms after Enter, not $(($1 - ENTER)) to $(($2 - ENTER)) ms after it"
    kill -0 "$PROGRAM" || fail "the program ended"
}

# The field holds "5" at the start: a minute is enough here.
press BackSpace
type_keys 1

case $NIGHT in
    spring | autumn)
        if [ "$NIGHT" = spring ]; then set_local_clock "2026-03-29 01:59:40"; else set_local_clock "2026-10-25 02:59:40 CEST"; fi
        start_countdown
        # Woken without having slept: the countdown goes on.
        woken
        sleep 1
        asleep 45
        woken
        # Due a minute after the start, 45 s of which were spent asleep.
        expect_alarm $((ENTER + COUNTDOWN_MS - 45000)) $((HIDDEN + COUNTDOWN_MS - 45000 + LATE_MS)) \
            "$NIGHT, 45 s asleep"
        ;;
    no_logind)
        start_countdown
        asleep 90
        # Ran out in the sleep: rings as the machine wakes, told by nobody.
        expect_alarm "$WOKE" $((WOKE + LATE_MS)) "ran out asleep"
        start_countdown
        asleep 40
        expect_alarm $((ENTER + COUNTDOWN_MS - 40000)) $((HIDDEN + COUNTDOWN_MS - 40000 + LATE_MS)) "40 s asleep"
        ;;
    *) fail "no such night: $NIGHT" ;;
esac
echo ok
