#!/bin/bash
# What a person hears with Orca: the real screen reader on an X desktop with
# a tray, its speech through speech-dispatcher into a file (every text the
# synthesizer is given, a line each), the program worked with real keys and
# real clicks on its icon. A zenity dialog is heard first, so that a set-up
# that says nothing fails as a set-up.
#   orca.sh <tockmar> <source dir>
# With ORCA_KEEP=DIR, everything the test saw (Orca's whole debug log among
# it) is copied to DIR at the end.
TOCKMAR=$1 SOURCE_DIR=$2
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/at_spi.sh"
source "$SOURCE_DIR/tests/support/pulse.sh"

start_x 1024 768
start_wm
start_tray
start_accessibility

# speech-dispatcher with one output module: its generic module, which runs
# a command for each text, here one that appends it to a file. No sound of
# its own: ALSA's silent device. The texts reach the file as UTF-8 in each
# language Orca may ask for (Orca 48 asks for "c" under the C locale).
SPOKEN=$WORK/spoken.log
: >"$SPOKEN"
mkdir -p "$WORK/speech/modules"
cat >"$WORK/speech/speechd.conf" <<END
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
AudioOutputMethod "alsa"
LogLevel 3
END
cat >"$WORK/speech/modules/file.conf" <<END
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >>$SPOKEN"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "en-us" "en-us" "utf-8"
GenericLanguage "c" "c" "utf-8"
AddVoice "en" "MALE1" "default"
END
speech-dispatcher --run-single --config-dir "$WORK/speech" --timeout 0 >"$WORK/speech.log" 2>&1 &
STARTED+=($!)
# Orca, started before the socket is there, tries to start a server of its
# own, which refuses, and says nothing to the end.
speech_up() { test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock"; }
wait_for 30 speech_up || fail "speech-dispatcher did not start: $(cat "$WORK/speech.log")"
# Orca with settings of its own (none: its defaults) and its debug log,
# which says what it made of each event.
ORCA_DEBUG=$WORK/orca-debug.txt
mkdir -p "$WORK/orca"
# Orca does not start while another Orca of the same user runs anywhere on
# the machine (another test's, a person's): it runs in a process namespace
# of its own, where it is the only one.
isolated=(unshare --pid --fork --mount-proc --kill-child)
[ "$(id -u)" -eq 0 ] || isolated=(unshare --user --map-root-user --pid --fork --mount-proc --kill-child)
# Its debug log is written line by line (orca_log/sitecustomize.py), as
# the test waits on it.
PYTHONPATH="$SOURCE_DIR/tests/desktop/orca_log" ORCA_DEBUG_LOG="$ORCA_DEBUG" \
    "${isolated[@]}" orca --user-prefs "$WORK/orca" --debug-file "$ORCA_DEBUG" >"$WORK/orca.log" 2>&1 &
isolation=$!
STARTED+=("$isolation")
# unshare waits for Orca, the first process of its namespace, which a
# signal from outside ends only if it asks for it: Orca itself is killed.
orca_process() { ORCA=$(pgrep -P "$isolation"); [ -n "$ORCA" ]; }
wait_for 10 orca_process || fail "Orca did not start: $(cat "$WORK/orca.log")"
keep_seen() { [ -z "${ORCA_KEEP:-}" ] || { mkdir -p "$ORCA_KEEP" && cp -r "$WORK/." "$ORCA_KEEP"; }; }
trap 'kill -KILL "$ORCA" 2>/dev/null; keep_seen; stop_all' EXIT

# heard_since LINE PATTERN: a line after the first LINE lines of what was
# spoken matches PATTERN (extended, case-sensitive).
# What Orca made of the last events and keys, from its debug log.
orca_saw() {
    grep -E 'SPEECH OUTPUT|EVENT MANAGER: (object|window)|Ignoring|Not processing|known dead|Handler is|FLAT REVIEW|keyval_name|showing and visible|Extents for|language' \
        "$ORCA_DEBUG" | tail -60
}
heard_since() { tail -n +"$(($1 + 1))" "$SPOKEN" | grep -Eq "$2"; }
spoken_lines() { wc -l <"$SPOKEN"; }
# orca_took_all_since LINE PATTERN: of the events matching PATTERN, Orca
# queued one at least after the first LINE lines of its debug log, and has
# taken up every one of those again.
orca_took_all_since() {
    local queued taken
    queued=$(tail -n +"$(($1 + 1))" "$ORCA_DEBUG" | grep -Ec "EVENT MANAGER: Queueing $2")
    taken=$(tail -n +"$(($1 + 1))" "$ORCA_DEBUG" | grep -Ec "EVENT MANAGER: Dequeued $2")
    [ "$queued" -gt 0 ] && [ "$taken" -ge "$queued" ]
}
debug_lines() { wc -l <"$ORCA_DEBUG"; }
# expect_heard WHAT PATTERN COMMAND...: runs COMMAND, then waits for
# PATTERN among the texts spoken after it.
expect_heard() {
    local what=$1 pattern=$2 before
    shift 2
    before=$(spoken_lines)
    "$@"
    wait_for 20 heard_since "$before" "$pattern" ||
        fail "$what: not heard /$pattern/; heard since: $(tail -n +"$((before + 1))" "$SPOKEN" | tr '\n' '|');
Orca's log: $(orca_saw)"
    step "$what: heard $(tail -n +"$((before + 1))" "$SPOKEN" | tr '\n' '|')"
}

# --- The control: a dialog of another program is heard ------------------
wait_for 30 grep -q . "$SPOKEN" || fail "Orca said nothing as it started: $(tail -20 "$WORK/orca.log")"
# Orca speaks as it starts, but takes the windows' events a little later:
# a dialog that came before then is not heard, so another one is opened.
# The dialog is heard by its title or, where its window's activation does
# not reach Orca (GTK 4 on a busy machine), by its focused button.
control_heard=false
for attempt in 1 2 3 4; do
    before=$(spoken_lines)
    zenity --info --title "Kontrolle" --text "Kontrolle" >/dev/null 2>&1 &
    zenity=$!
    STARTED+=("$zenity")
    if wait_for 10 heard_since "$before" "Kontrolle|^OK (push )?button"; then
        control_heard=true
        step "the control dialog, attempt $attempt: heard $(tail -n +"$((before + 1))" "$SPOKEN" | tr '\n' '|')"
        break
    fi
done
# The dialogs stay open behind the program, the unheard ones too: Orca 48
# keeps what it learnt of an object (gone, labelled by "OK") by the address
# of its AT-SPI object, which the program's objects took over once those of
# a closed dialog were freed; the field taken for a gone object was not
# spoken as the window opened.
$control_heard || fail "the control dialog was not heard: the set-up says nothing; heard: $(tr '\n' '|' <"$SPOKEN");
Orca's log: $(orca_saw)"

# --- The program -----------------------------------------------------------
# A sound of 20 s, played in real time, stands for the chime: the alarm's
# words must be heard while it plays, when the program answers nothing.
start_pulse
sound="$WORK/twenty seconds.wav"
sox -n -r 22050 -c 1 -b 16 "$sound" synth 20 sine 440 vol 0.1
PROGRAM_ARGS=("$sound")
# The program's clock comes to 20 s before 14:30 just before the countdown
# starts (as in icon.sh); its timers keep the real clock.
library=$(faketime_library) || fail "libfaketime is missing"
echo "+0" >"$WORK/clock"
window_opens() {
    start_program LD_PRELOAD="$library" FAKETIME_TIMESTAMP_FILE="$WORK/clock" FAKETIME_NO_CACHE=1 \
        FAKETIME_DONT_FAKE_MONOTONIC=1
}
# The field, named by the window's title, and the 5 it holds, selected.
opened=$(spoken_lines)
expect_heard "the window opens" "^5 selected" window_opens
heard_since "$opened" "^Tockmar (text|entry)" ||
    fail "the field's name not heard as the window opened: $(tail -n +"$((opened + 1))" "$SPOKEN" | tr '\n' '|')"

expect_heard "25:99 and Enter" "falsche Eingabe" press 2 5 colon 9 9 Return
press BackSpace BackSpace BackSpace BackSpace BackSpace
type_keys "14:30"
printf "%+d\n" "$(($(date -d 14:30 +%s) - $(date +%s) - 20))" >"$WORK/clock"
hiding=$(debug_lines)
expect_heard "Enter: the countdown starts" "Tockmar läuft" press Return
wait_for 10 main_window_hidden || fail "window not hidden when the countdown started"
# The person clicks the icon once Orca has taken in the window's going,
# which it may not speak: a window's deactivation still waiting in Orca's
# queue when the window comes back is dropped for the newer activation,
# and that one, of the window Orca still thinks active, is not spoken
# (Orca 48 on a busy machine, the hide's two deactivations and the show
# 0.3 s apart).
hide_taken_in() {
    wait_for 20 orca_took_all_since "$hiding" "window:deactivate (for )?\[frame[^]]*Tockmar" ||
        fail "Orca did not take up the window's deactivation after it hid; Orca's log: $(orca_saw)"
}
hide_taken_in
wait_for 10 tray_icon_window || fail "no icon in the tray"

click_icon() { click_window "$(tray_icon_window | head -1)"; }
# Each show of the window says the time left, and the screen can be
# reviewed line by line after any number of hides and shows.
for show in 1 2; do
    clicked=$(spoken_lines)
    expect_heard "click $show on the icon" "noch: (< 1|[0-9]+)" click_icon
    wait_for 10 main_window_shown || fail "click $show on the icon did not show the window"
    # The person goes on once the window is heard: a key pressed before
    # Orca has come to the window's activation has its answer cut short
    # by the window's title.
    wait_for 20 heard_since "$clicked" "^Tockmar( frame)?[. ]*$" ||
        fail "click $show on the icon: the window not heard; heard since: $(tail -n +"$((clicked + 1))" "$SPOKEN" | tr '\n' '|');
Orca's log: $(orca_saw)"
    # The time left comes after the window's title: before it, Orca cuts it
    # short with the title (Orca 43).
    heard=$(tail -n +"$((clicked + 1))" "$SPOKEN")
    title_at=$(grep -anE "^Tockmar( frame)?[. ]*$" <<<"$heard" | head -1 | cut -d: -f1)
    left_at=$(grep -anE "noch: (< 1|[0-9]+)" <<<"$heard" | tail -1 | cut -d: -f1)
    [ "$left_at" -gt "$title_at" ] ||
        fail "click $show on the icon: the time left heard only before the window's title, which cuts it short: $(tr '\n' '|' <<<"$heard")"
    # Flat review (the keypad's minus), its line (8), the next two (9).
    expect_heard "review after show $show" "Entering flat review" press KP_Subtract
    expect_heard "review after show $show: the field and the button" "14:30.*weiter" press KP_Up
    expect_heard "review after show $show: the status" "Tockmar läuft" press KP_Page_Up
    expect_heard "review after show $show: the time left" "noch: " press KP_Page_Up
    press KP_Subtract
    hiding=$(debug_lines)
    click_icon
    wait_for 10 main_window_hidden || fail "click on the shown window's icon did not hide it"
    hide_taken_in
done

# The alarm, the window hidden: "Fertig" heard while the sound plays.
program_playing() { pactl list sink-inputs | grep -q "application.process.id = \"$PROGRAM\""; }
hidden=$(spoken_lines)
wait_for 60 heard_since "$hidden" "Fertig" || fail "Fertig not heard at the alarm: $(tail -n +"$((hidden + 1))" "$SPOKEN" | tr '\n' '|');
Orca's log: $(orca_saw)"
program_playing || fail "Fertig heard only after the sound: $(pactl list sink-inputs)"
step "Fertig heard while the sound plays"
kill -0 "$PROGRAM" || fail "the program ended"
echo "heard, in order:"
cat "$SPOKEN"
echo ok
