#!/bin/bash
# The notification icon on a desktop with an XEmbed tray ("tray") or with
# no tray host at all ("none"): it appears when a countdown starts, a real
# click on it shows the window again, and it goes at the alarm.
#   icon.sh <tockmar> <source dir> tray|none
TOCKMAR=$1 SOURCE_DIR=$2 MODE=$3
source "$(dirname "$0")/lib.sh"

start_x 1024 768
start_wm
[ "$MODE" = tray ] && start_tray
if [ "$MODE" = tray ]; then
    icon_shown() { tray_icon_window; }
    icon_gone() { no_tray_icon_window; }
    other_way_unused() { no_fallback_window; }
else
    icon_shown() { fallback_window; }
    icon_gone() { no_fallback_window; }
    other_way_unused() { no_tray_icon_window; }
fi

# What stands for the icon is at least an icon's size and shows more than
# one colour: the icon is drawn in it. Sets ICON_SEEN to what was seen.
icon_drawn() {
    local id colours
    id=$(icon_shown | head -1) && [ -n "$id" ] || return 1
    geometry "$id"
    colours=$(import -window root -crop "${W}x$H+$X+$Y" +repage png:- | convert png:- -format '%k' info:) || return 1
    ICON_SEEN="${W}x$H at $X,$Y, $colours colours"
    ((W >= 16 && H >= 16 && colours > 2))
}

# The program's clock comes to 20 s before 14:30 just before Enter, so that
# a countdown to 14:30 rings soon however long the start took; its timers
# keep the real clock.
library=$(faketime_library) || fail "libfaketime is missing"
echo "+0" >"$WORK/clock"
start_program LD_PRELOAD="$library" FAKETIME_TIMESTAMP_FILE="$WORK/clock" FAKETIME_NO_CACHE=1 \
    FAKETIME_DONT_FAKE_MONOTONIC=1

press BackSpace
type_keys "14:30"
printf "%+d\n" "$(($(date -d 14:30 +%s) - $(date +%s) - 20))" >"$WORK/clock"
press Return
wait_for 10 main_window_hidden || fail "window not hidden when the countdown started"
wait_for 10 icon_shown || fail "no icon ($MODE)"
other_way_unused || fail "the icon is shown both ways"
wait_for 10 icon_drawn || fail "the icon is not drawn ($MODE): ${ICON_SEEN:-nothing}"

# Only that a real click reaches the program; what it shows is the
# program's own test.
click_window "$(icon_shown | head -1)"
wait_for 10 main_window_shown || fail "a click on the icon did not show the window"
# And the next click hides it again.
click_window "$(icon_shown | head -1)"
wait_for 10 main_window_hidden || fail "a second click did not hide the window"

# The alarm: the window comes back and the icon goes.
wait_for 30 main_window_shown || fail "the window did not come back at the alarm"
wait_for 10 icon_gone || fail "the icon stayed after the alarm"
kill -0 "$PROGRAM" || fail "the program ended"
echo ok
