# A sound server of the test's own that plays in real time into a null
# sink, for tests that look at what happens while a sound plays. Sourced by
# the test libraries; the caller gives it an XDG_RUNTIME_DIR and an
# XDG_CONFIG_HOME of its own, where the server keeps its socket and cookie.

pulse_running() { pactl info >/dev/null 2>&1; }

# launch_pulse DIR: the server, its log in DIR, and ALSA's default device
# led to it; sets PULSE_PID for the caller to stop.
launch_pulse() {
    local dir=$1 waited=0
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
        --load="module-null-sink sink_name=silent" --load=module-native-protocol-unix >"$dir/pulse.log" 2>&1 &
    PULSE_PID=$!
    until pulse_running; do
        if ! kill -0 "$PULSE_PID" 2>/dev/null || ((waited >= 300)); then
            echo "PulseAudio did not start: $(tail -20 "$dir/pulse.log")" >&2
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    printf 'pcm.!default {\n    type pulse\n}\nctl.!default {\n    type pulse\n}\n' >"$dir/asound.conf"
    export ALSA_CONFIG_PATH="$dir/asound.conf"
}

# Whether the server plays a stream now.
sound_playing() { pactl list short sink-inputs | grep -q .; }
sound_silent() { ! sound_playing; }
