#!/bin/bash
# The window while the alarm sounds: a 5 s sound file plays on a device that
# plays in real time, and the window taken while it plays is the window
# taken after it ended, painted, with "Fertig", the field and the button.
#   alarm_window.sh <tockmar> <source dir> <screenshot dir>
TOCKMAR=$1 SOURCE_DIR=$2 SCREENSHOTS=$3
source "$(dirname "$0")/lib.sh"

start_x 1024 768
start_wm
start_pulse
sound="$WORK/five seconds.wav"
sox -n -r 22050 -c 1 -b 16 "$sound" synth 5 sine 440 vol 0.3
PROGRAM_ARGS=("$sound")
start_program

# window_shot NAME: the window inside the window manager's frame, as the
# X server holds it on the screen.
window_shot() {
    geometry "$MAIN"
    mkdir -p "$SCREENSHOTS"
    import -window root -crop "${W}x${H}+${X}+${Y}" +repage "$SCREENSHOTS/$1.png"
}
# The client area's background in the classic colour: the window is painted.
painted() {
    window_shot after
    [ "$(/usr/bin/convert "$SCREENSHOTS/after.png" -crop "1x1+$((W - 4))+$((H - 4))" -depth 8 txt:- |
        grep -o '#[0-9A-F]\{6\}' | head -1)" = "#D4D0C8" ]
}

type_keys "0"
press Return
step "Enter pressed"
wait_for 20 sound_playing || fail "the sound did not start: $(pactl list sink-inputs)"
wait_for 10 main_window_shown || fail "the window did not come back at the alarm"
window_shot during
step "screenshot taken"
# Taken while the sound still played, or it shows nothing of the alarm.
sound_playing || fail "the sound ended before the screenshot was taken"

wait_for 30 sound_silent || fail "the sound did not end: $(pactl list sink-inputs)"
wait_for 10 painted || fail "the window is not painted after the sound"
different=$(compare -metric AE "$SCREENSHOTS/during.png" "$SCREENSHOTS/after.png" null: 2>&1 || true)
percent=$(awk -v d="$different" -v n="$((W * H))" 'BEGIN { printf "%.1f", 100 * d / n }')
echo "window ${W}x${H}: $different pixels ($percent%) differ between the screenshots during and after the sound"
awk -v d="$different" -v n="$((W * H))" 'BEGIN { exit !(d <= n / 100) }' ||
    fail "the window while the sound played is not the window afterwards (screenshots in $SCREENSHOTS)"
