#!/bin/bash
# With no tray host, a countdown started by keys sent to the window as
# synthetic events (XSendEvent, as some automation and assistive tools send
# them) rather than through XTEST: the icon's own window appears, and each
# click on it brings the window back or hides it again.
#   synthetic_keys.sh <tockmar> <source dir>
TOCKMAR=$1 SOURCE_DIR=$2
source "$(dirname "$0")/lib.sh"

start_x 1024 768
start_wm
start_program

# send_keys KEY...: to the main window, focused directly, not through the
# window manager.
send_keys() {
    timed xdotool windowfocus --sync "$MAIN"
    timed xdotool key --window "$MAIN" "$@"
}

icon_shown() { ICON=$(fallback_window | head -1) && [ -n "$ICON" ]; }

send_keys 1 Return
wait_for 10 main_window_hidden || fail "window not hidden when the countdown started"
wait_for 10 icon_shown || fail "no icon window"
for click in 1 2 3 4 5 6 7 8 9 10; do
    click_window "$ICON"
    if ((click % 2)); then
        wait_for 10 main_window_shown || fail "click $click on the icon did not bring the window back"
    else
        wait_for 10 main_window_hidden || fail "click $click on the icon did not hide the window"
    fi
done

# A new start from the window that came back, keys sent the same way. The
# tool sent the first Return's press through XTEST while the window had the
# focus and its release as an event once the window had hidden, so the X
# server still holds that key down and would drop its next press: the key
# is let go first.
click_window "$ICON"
wait_for 10 main_window_shown || fail "the last click did not bring the window back"
timed xdotool keyup Return
send_keys BackSpace 1 Return
wait_for 10 main_window_hidden || fail "window not hidden when the countdown started again"
wait_for 10 icon_shown || fail "no icon window after the new start"
click_window "$ICON"
wait_for 10 main_window_shown || fail "a click on the icon did not bring the window back after the new start"
echo ok
