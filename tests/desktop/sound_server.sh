#!/bin/bash
# The chime through a real sound server, heard from its null sink's
# monitor, and the window asked all the while whether it answers, as a
# window manager asks (_NET_WM_PING).
#   sound_server.sh <tockmar> <source dir> <wm_ping> <route> <case>
# route: pulseaudio (through ALSA's pulse plugin), pipewire_pulse (PipeWire
# through the same plugin), pipewire_alsa (PipeWire through its own).
# case:
#   late    the server comes up after an alarm that rang with none; the
#           next alarm is heard
#   frozen  the server is stopped (SIGSTOP) before an alarm, and again in
#           the middle of one (a sound file of 4 s, long enough to be
#           stopped in): the window answers again within the sound's
#           length and the margin; after the thaw the next alarm is heard
#           whole
#   mono    a 32-bit mono file as sox writes it, extensible with its one
#           channel named front-centre, is heard at its level on both sides
TOCKMAR=$1 SOURCE_DIR=$2 WM_PING=$3 ROUTE=$4 CASE=$5
source "$(dirname "$0")/lib.sh"

MARGIN_MS=$(sed -n 's/.*SoundMargin{\([0-9]*\)}.*/\1/p' "$SOURCE_DIR/standin/winmm/device_thread.h")
[ -n "$MARGIN_MS" ] || fail "no sound margin in standin/winmm/device_thread.h"
# What a busy machine may add: the program scheduled again, the ping's
# own round.
LEEWAY_MS=2500
# How long a server stays stopped: well past every bound.
FREEZE_S=14

start_server() {
    case "$ROUTE" in
        pulseaudio)
            session_pulse "$WORK" || fail "PulseAudio did not start"
            FROZEN_PID=$PULSE_PID
            ;;
        pipewire_pulse | pipewire_alsa)
            launch_pipewire "$WORK" || fail "PipeWire did not start"
            local pid
            for pid in "${PIPEWIRE_PIDS[@]}"; do session_own "$pid"; done
            # The process the program's plugin talks to.
            if [ "$ROUTE" = pipewire_pulse ]; then FROZEN_PID=$PIPEWIRE_PULSE_PID; else FROZEN_PID=$PIPEWIRE_PID; fi
            ;;
        *) fail "no such route: $ROUTE" ;;
    esac
    step "the server is up"
}

# ALSA's default device for the route; late: as Debian sets it up, the
# pulse plugin only if a server runs.
route_alsa() {
    case "$ROUTE" in
        pipewire_alsa) alsa_through_pipewire "$WORK" || fail "no pipewire-alsa" ;;
        *) if [ "$CASE" = late ]; then alsa_pulse_if_running "$WORK"; else alsa_through_pulse "$WORK"; fi ;;
    esac
}

stopped() { [ "$(sed 's/.*) //' "/proc/$FROZEN_PID/stat" | cut -c1)" = T ]; }
freeze() {
    kill -STOP "$FROZEN_PID"
    wait_for 10 stopped || fail "the server did not stop"
    step "the server ($FROZEN_PID) is stopped"
}
thaw() {
    kill -CONT "$FROZEN_PID"
    step "the server goes on"
}

# The window handles its messages now.
answers() { "$WM_PING" "$MAIN" 0.5 | grep -q 'answered [1-9]'; }

# watch_pings SECONDS: pings the window for that long in the background;
# await_pings then sets LONGEST, the longest it went unanswered, in ms.
watch_pings() {
    "$WM_PING" "$MAIN" "$1" >"$WORK/pings.txt" 2>&1 &
    PINGER=$!
}
await_pings() {
    wait "$PINGER" || fail "wm_ping failed: $(cat "$WORK/pings.txt")"
    LONGEST=$(sed -n 's/.*longest \([0-9]*\).*/\1/p' "$WORK/pings.txt")
    step "$(cat "$WORK/pings.txt")"
}

# The lines the program wrote about its sound; none of ALSA's own.
told() { grep -c 'ALSA device' "$WORK/program.log" || true; }
no_answer() { grep -c 'on ALSA device "default": no answer within' "$WORK/program.log" || true; }
no_alsa_noise() {
    ! grep -q 'ALSA lib' "$WORK/program.log" || fail "ALSA's own messages reached standard error"
}

# levels RAW: how loud the recording is in each quarter second, in dB.
levels() {
    od -An -v -td2 -w4 "$1" | awk '
        { sum += $1 * $1 + $2 * $2; n += 2 }
        n == 24000 { printf "%6.2f s %6.1f%s", t, sum ? 10 * log(sum / n / 32768 / 32768) / log(10) : -99, ++w % 6 ? "   " : "\n"; t += 0.25; sum = n = 0 }
        END { print "" }'
}

# What the test saw of the sound, on a failure: the server's streams and
# state, how loud the recording was over time, where the program's threads
# stand.
test_seen() {
    echo "--- the server (${FROZEN_PID:-}): state $(sed "s/.*) //" "/proc/${FROZEN_PID:-none}/stat" 2>/dev/null | cut -c1)"
    echo "--- pactl list sink-inputs:"
    timeout 5 pactl list sink-inputs 2>&1 || true
    if [ "$ROUTE" != pulseaudio ]; then
        echo "--- pw-cli ls Node:"
        timeout 5 pw-cli ls Node 2>&1 || true
    fi
    if [ -s "${RECORDING:-}" ]; then
        echo "--- the recording $RECORDING, begun at $RECORDING_BEGAN s, by quarter seconds:"
        levels "$RECORDING"
    fi
    [ ! -e "$WORK/pings.txt" ] || echo "--- wm_ping: $(cat "$WORK/pings.txt")"
    if [ -n "${PROGRAM:-}" ] && [ -d "/proc/$PROGRAM" ] && command -v gdb >/dev/null; then
        echo "--- the program's threads:"
        timeout 60 gdb -p "$PROGRAM" -batch -nx -ex 'thread apply all bt' 2>&1 | grep -e '^Thread' -e '^#' || true
    fi
}

# sound_in RAW: "RMS-dB left-dB right-dB length-s" of a 48 kHz 16-bit
# stereo recording between its first and its last sound.
sound_in() {
    sox -q -t raw -r 48000 -e signed -b 16 -c 2 "$1" -n silence 1 0.005 -40d reverse silence 1 0.005 -40d reverse \
        stats 2>&1 | awk '/^RMS lev dB/ { l = $4 " " $5 " " $6 } /^Length s/ { s = $3 } END { print l, s }'
}

# recorded_to_end RAW: the recording holds a sound and, after it, a quarter
# second of silence: the server has played it all and the recorder has it,
# however far behind them a busy machine left. The server's stream alone
# does not say so: the pulse plugin makes the stream anew when the device
# is made ready again after the drain, and a busy server takes a moment
# to record what it played.
recorded_to_end() {
    local total sound
    total=$(stat -c %s "$1")
    sound=$(sox -q -t raw -r 48000 -e signed -b 16 -c 2 "$1" -t raw - reverse silence 1 0.005 -40d reverse | wc -c)
    ((sound > 0 && total - sound >= 48000 * 4 / 4))
}

# reference SOUND: the sound the program plays, in the recording's form:
# how loud and how long it is.
reference() {
    sox -q "$1" -r 48000 -c 2 -b 16 -e signed -t raw "$WORK/reference.raw"
    read -r SOUND_DB _ _ SOUND_S < <(sound_in "$WORK/reference.raw")
}

# heard_whole RAW: the recording holds the sound, whole and at its level.
heard_whole() {
    local db left right length
    read -r db left right length < <(sound_in "$1")
    step "heard: $db dB for $length s; the sound: $SOUND_DB dB for $SOUND_S s"
    [ -n "$length" ] && awk -v d="$db" -v r="$SOUND_DB" -v l="$length" -v c="$SOUND_S" \
        'BEGIN { exit !(d - r < 1 && r - d < 1 && l - c < 0.15 && c - l < 0.15) }' ||
        fail "the sound was not heard whole at its level: $db dB for $length s"
}

# An alarm that plays: the server takes its stream and lets it go, and the
# window answers again.
alarm_heard() {
    RECORDING=$WORK/$1.raw
    record_sink "$RECORDING" || fail "the recording did not start"
    RECORDING_BEGAN=$(seconds_since "$BEGAN")
    press Return
    wait_for 20 sound_playing || fail "the sound did not start: $(pactl list sink-inputs 2>&1)"
    wait_for 30 recorded_to_end "$RECORDING" || fail "the recording did not hear the sound end"
    wait_for 20 sound_silent || fail "the sound did not end"
    wait_for 20 answers || fail "the window does not answer after the sound"
    stop_recording
    heard_whole "$RECORDING"
}

reference "$SOURCE_DIR/src/resources/klang.wav"
start_x 800 600
start_wm
start_session_bus
route_alsa
case "$CASE" in
    late)
        start_program
        type_keys "0"
        press Return
        wait_for 20 answers || fail "the window does not answer after the silent alarm"
        wait_for 10 [ "$(told)" -ge 1 ] || fail "nothing said why the alarm was silent"
        sed -n '/ALSA device/p' "$WORK/program.log"
        start_server
        alarm_heard late
        [ "$(told)" = 1 ] || fail "the program told more than one line about its sound: $(told)"
        no_alsa_noise
        ;;
    frozen)
        start_server
        sound="$WORK/four seconds.wav"
        sox -n -r 44100 -c 2 -b 16 "$sound" synth 4 sine 440 sine 550 vol 0.4
        reference "$sound"
        SOUND_MS=4000
        PROGRAM_ARGS=("$sound")
        start_program
        type_keys "0"
        # Stopped before the alarm: the open does not answer.
        freeze
        watch_pings "$FREEZE_S"
        press Return
        await_pings
        thaw
        ((LONGEST <= MARGIN_MS + LEEWAY_MS)) ||
            fail "stopped before the alarm, the server held the window $LONGEST ms (bound $((MARGIN_MS + LEEWAY_MS)) ms)"
        wait_for 20 answers || fail "the window does not answer after the thaw"
        # Given up in the open, or, where the plugin opens without its
        # server, in the first write.
        [ "$(no_answer)" = 1 ] || fail "$(no_answer) lines, not one, said that the server did not answer"

        # Stopped in the middle of the sound: the writes do not answer.
        watch_pings "$FREEZE_S"
        press Return
        wait_for 20 sound_playing || fail "the sound did not start: $(pactl list sink-inputs 2>&1)"
        sleep 0.4
        freeze
        await_pings
        thaw
        ((LONGEST <= SOUND_MS + MARGIN_MS + LEEWAY_MS)) ||
            fail "stopped during the sound, the server held the window $LONGEST ms (bound $((SOUND_MS + MARGIN_MS + LEEWAY_MS)) ms)"
        wait_for 20 answers || fail "the window does not answer after the thaw"
        grep -q 'the sound stopped on ALSA device "default": no answer' "$WORK/program.log" &&
            [ "$(no_answer)" = 2 ] || fail "nothing said why the sound stopped"
        wait_for 20 sound_silent || fail "the stopped sound's stream stayed"

        # Answering again: the next alarm is heard whole.
        alarm_heard after
        [ "$(told)" = 2 ] || fail "the program told $(told) lines about its sound, not one for each of two alarms"
        no_alsa_noise
        ;;
    mono)
        start_server
        sound="$WORK/mono.wav"
        sox -n -r 48000 -c 1 -b 32 "$sound" synth 2 sine 440 vol 0.5
        # The file as described: WAVE_FORMAT_EXTENSIBLE, mask front-centre.
        [ "$(od -An -tx2 -j20 -N2 "$sound" | tr -d ' ')" = fffe ] && [ "$(od -An -tu4 -j40 -N4 "$sound" | tr -d ' ')" = 4 ] ||
            fail "sox did not write an extensible front-centre file: $(od -An -tx1 -N48 "$sound")"
        file_db=$(sox "$sound" -n stats 2>&1 | awk '/^RMS lev dB/ { print $4 }')
        PROGRAM_ARGS=("$sound")
        start_program
        type_keys "0"
        RECORDING=$WORK/mono.raw
        record_sink "$RECORDING" || fail "the recording did not start"
        RECORDING_BEGAN=$(seconds_since "$BEGAN")
        press Return
        wait_for 20 sound_playing || fail "the sound did not start: $(pactl list sink-inputs 2>&1)"
        wait_for 30 recorded_to_end "$RECORDING" || fail "the recording did not hear the sound end"
        wait_for 20 sound_silent || fail "the sound did not end"
        stop_recording
        read -r db left right length < <(sound_in "$RECORDING")
        step "the file: $file_db dB; heard: left $left dB, right $right dB, for $length s"
        awk -v f="$file_db" -v l="$left" -v r="$right" -v s="$length" \
            'BEGIN { exit !(l - f < 0.5 && f - l < 0.5 && r - f < 0.5 && f - r < 0.5 && s > 1.9 && s < 2.1) }' ||
            fail "the mono file was not heard at its level on both sides"
        [ "$(told)" = 0 ] || fail "the program told of its sound when it played"
        no_alsa_noise
        ;;
    *) fail "no such case: $CASE" ;;
esac
step "passed"
