#!/bin/bash
# The StatusNotifierItem watcher of a busy desktop shell (GNOME Shell with
# the AppIndicator extension, starting up) answers late whether a host shows
# items. "host": it answers yes after 6 s; the icon is the item's from the
# start, and its own window never comes. "none": it answers no after 6 s;
# the icon's own window comes then. "tray": it answers no after 6 s beside
# an XEmbed tray; the icon goes into the tray then, not to a window of its
# own nor only to the bus.
#   slow_watcher.sh <tockmar> <source dir> host|none|tray
TOCKMAR=$1 SOURCE_DIR=$2 MODE=$3
source "$(dirname "$0")/../lib.sh"

DELAY=6
start_x 1024 768
start_wm
start_session_bus
[ "$MODE" = tray ] && start_tray
/usr/bin/python3 "$SOURCE_DIR/tests/desktop/gnome/slow_watcher.py" "$DELAY" "$([ "$MODE" = host ] && echo yes || echo no)" \
    >"$WORK/watcher.log" 2>&1 &
STARTED+=($!)
watcher_said() { grep -q "$1" "$WORK/watcher.log"; }
wait_for 30 watcher_said "watcher up" || fail "the watcher did not start"
start_program

type_keys "60"
press Return
wait_for 10 main_window_hidden || fail "window not hidden when the countdown started"
wait_for 20 watcher_said "answered IsStatusNotifierHostRegistered" || fail "the program did not ask the watcher for a host"
if [ "$MODE" = host ]; then
    watcher_said "registered .*/StatusNotifierItem" || fail "the item did not register before the watcher answered"
    # Whatever the answer set off has happened by now.
    sleep 2
    no_fallback_window || fail "the icon's own window came beside the item while the watcher was slow"
elif [ "$MODE" = tray ]; then
    wait_for 10 tray_icon_window || fail "the icon is not in the XEmbed tray once the watcher said no host shows items"
    no_fallback_window || fail "the icon's own window came beside the XEmbed tray"
else
    wait_for 10 fallback_window || fail "no icon window once the watcher said no host shows items"
fi
main_window_hidden || fail "the window came back"
kill -0 "$PROGRAM" || fail "the program ended"
echo ok
