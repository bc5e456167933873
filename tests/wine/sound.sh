#!/bin/bash
# The alarm's sound: without an argument the built-in chime plays to its
# end; of a sound file named on the command line, one that does not exist
# gives silence, the chime itself written out as a file plays to its end.
# Each in a run of its own, recorded by the scenario's own sound device.
# Arguments: tockmar.exe wine_driver.exe work-directory
source "$(dirname "$0")/lib.sh"

command -v wrestool >/dev/null || fail "wrestool is missing; tests/wine/install-deps.sh installs it"

start_screen
start_wine

# Starts a countdown of zero minutes and waits for the whole alarm: "Fertig"
# on show, and then the program handling keys again.
ring_now() {
  type_text "0"
  press Return
  expect "status.text=Fertig" button.text=\&Start remaining.text= window.visible=1
  type_text "1"
  expect edit.text=01
}

# The recording is there once the program has closed the device, and so
# has ended.
quit_program() {
  close_window
  expect_exit 0
}

# An 8-bit mono sound at 11,025 Hz reaches the device unconverted, so what
# was played is the chime's data chunk, every sample of it.
chime_samples() {
  wrestool -x --raw --type=SOUND --name=KLANG "$PROGRAM_EXE" | tail -c 16646
}

log "-- the built-in chime"
builtin=$WORK_DIR/builtin.raw
write_sound_device "$builtin"
start_program
ring_now
quit_program
[ -s "$builtin" ] || fail "nothing was played"
chime_samples | cmp - "$builtin" || fail "what was played ($(stat -c %s "$builtin") bytes) is not the chime's samples"
log "ok: the built-in chime's 16,646 samples were played"

log "-- a sound file that does not exist"
silence=$WORK_DIR/silence.raw
write_sound_device "$silence"
start_program "$(windows_path "$WORK_DIR/no such file.wav")"
ring_now
quit_program
[ ! -s "$silence" ] || fail "something was played: $(stat -c %s "$silence") bytes"
log "ok: nothing was played"

log "-- the chime as a wave file, in a folder with a blank in its name"
mkdir -p "$WORK_DIR/my sounds"
chime="$WORK_DIR/my sounds/klang.wav"
wrestool -x --raw --type=SOUND --name=KLANG "$PROGRAM_EXE" >"$chime"
[ "$(stat -c %s "$chime")" -eq 16690 ] || fail "could not write out the chime"
played=$WORK_DIR/played.raw
write_sound_device "$played"
start_program "$(windows_path "$chime")"
ring_now
quit_program
chime_samples | cmp - "$played" || fail "what was played is not the chime's samples"
log "ok: the chime's 16,646 samples were played"

scenario_passed
