#!/bin/bash
# The window while the alarm sounds: a 5 s sound file plays on a device that
# plays in real time, and the window taken while it plays is the window
# taken after it ended, painted, with "Fertig", the field and the button.
# Arguments: tockmar.exe wine_driver.exe work-directory
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../support/pulse.sh"

for tool in pulseaudio pactl sox import compare; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

start_screen
# The sound server's socket and cookie, the scenario's own.
export XDG_RUNTIME_DIR=$WORK_DIR/runtime XDG_CONFIG_HOME=$WORK_DIR/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
launch_pulse "$WORK_DIR" || fail "no sound server"
stop_pulse() { kill "$PULSE_PID" 2>/dev/null; wait "$PULSE_PID" 2>/dev/null; }
trap 'status=$?; set +e; stop_pulse; (exit $status); take_down' EXIT
start_wine
# Wine's own PulseAudio driver plays to the server, as on a desktop.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES/winepulse.drv=d/winealsa.drv=d}

sound=$WORK_DIR/five-seconds.wav
sox -n -r 22050 -c 1 -b 16 "$sound" synth 5 sine 440 vol 0.3
start_program "$(windows_path "$sound")"

# window_shot NAME: the window's area as the X server holds it on the screen.
window_shot() {
  eval "$(xdotool getwindowgeometry --shell "$(x_window)")"
  W=$WIDTH H=$HEIGHT
  import -window root -crop "${W}x${H}+${X}+${Y}" +repage "$WORK_DIR/$1.png"
}
# How many of the window's pixels are not black: a window whose contents
# were never drawn is black all over.
drawn_pixels() {
  compare -metric AE "$WORK_DIR/$1.png" <(/usr/bin/convert -size "${W}x${H}" xc:black png:-) null: 2>&1 || true
}
drawn_after_the_sound() {
  window_shot after
  awk -v d="$(drawn_pixels after)" -v n="$((W * H))" 'BEGIN { exit !(d > n / 2) }'
}
wait_until() {
  local tries=$(($1 * 10))
  shift
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

type_text "0"
press Return
log "Enter pressed"
# Wine takes some seconds to open its sound output the first time.
wait_until 30 sound_playing || fail "the sound did not start: $(pactl list sink-inputs)"
log "sound playing"
window_shot during
log "screenshot taken"
sound_playing || fail "the sound ended before the screenshot was taken"

wait_until 30 sound_silent || fail "the sound did not end: $(pactl list sink-inputs)"
log "sound ended"
expect "status.text=Fertig" button.text=\&Start
wait_until 10 drawn_after_the_sound || fail "the window is not drawn after the sound: $(drawn_pixels after) pixels"
log "window drawn"
different=$(compare -metric AE "$WORK_DIR/during.png" "$WORK_DIR/after.png" null: 2>&1 || true)
log "window ${W}x${H}: $different pixels ($(awk -v d="$different" -v n="$((W * H))" 'BEGIN { printf "%.1f", 100 * d / n }')%)" \
  "differ between the screenshots during and after the sound"
awk -v d="$different" -v n="$((W * H))" 'BEGIN { exit !(d <= n / 100) }' ||
  fail "the window while the sound played is not the window afterwards (screenshots in $WORK_DIR)"
scenario_passed
