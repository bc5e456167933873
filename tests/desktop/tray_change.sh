#!/bin/bash
# A tray that starts while the icon is shown in its own window takes the
# icon in; when the tray ends, the icon's own window comes back, and a click
# on it still shows the timer.
#   tray_change.sh <tockmar> <source dir>
TOCKMAR=$1 SOURCE_DIR=$2
source "$(dirname "$0")/lib.sh"

start_x 1024 768
start_wm
start_program

type_keys "60"
press Return
wait_for 10 main_window_hidden || fail "window not hidden when the countdown started"
wait_for 10 fallback_window || fail "no icon window without a tray"

start_tray
TRAY=${STARTED[-1]}
wait_for 15 tray_icon_window || fail "the tray that started later did not get the icon"
wait_for 10 no_fallback_window || fail "the icon's own window stayed beside the tray's icon"

kill "$TRAY"
wait "$TRAY" 2>/dev/null || true
wait_for 15 fallback_window || fail "the icon's own window did not come back when the tray ended"

click_window "$(fallback_window | head -1)"
wait_for 10 main_window_shown || fail "a click on the icon did not show the window"
echo ok
