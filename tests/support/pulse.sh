# A sound server of the test's own that plays in real time into a null
# sink, for tests that look at what happens while a sound plays. Sourced by
# the test libraries; the caller gives it an XDG_RUNTIME_DIR and an
# XDG_CONFIG_HOME of its own, where the server keeps its socket and cookie.

pulse_running() { pactl info >/dev/null 2>&1; }

# sound_await PID LOG WHAT COMMAND...: until COMMAND succeeds, for up to
# 30 s; fails with the end of LOG when process PID ends first or the time
# is up.
sound_await() {
    local pid=$1 log=$2 what=$3 waited=0
    shift 3
    until "$@" >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null || ((waited >= 300)); then
            echo "$what did not start: $(tail -20 "$log" 2>/dev/null)" >&2
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
}

# launch_pulse DIR: the server, its log in DIR, and ALSA's default device
# led to it; sets PULSE_PID for the caller to stop.
launch_pulse() {
    local dir=$1
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
        --load="module-null-sink sink_name=silent rate=48000" --load=module-native-protocol-unix >"$dir/pulse.log" 2>&1 &
    PULSE_PID=$!
    sound_await "$PULSE_PID" "$dir/pulse.log" PulseAudio pulse_running || return 1
    printf 'pcm.!default {\n    type pulse\n}\nctl.!default {\n    type pulse\n}\n' >"$dir/asound.conf"
    export ALSA_CONFIG_PATH="$dir/asound.conf"
}

# Whether the server plays a stream now.
sound_playing() { pactl list short sink-inputs | grep -q .; }
sound_silent() { ! sound_playing; }

# launch_pipewire DIR: PipeWire with its session manager and its PulseAudio
# service, a null sink named "silent" the default; its logs in DIR. Needs a
# session bus (WirePlumber ends without one). Sets PIPEWIRE_PIDS, the
# daemon first, and PIPEWIRE_PID and PIPEWIRE_PULSE_PID.
launch_pipewire() {
    local dir=$1
    pipewire >"$dir/pipewire.log" 2>&1 &
    PIPEWIRE_PID=$!
    sound_await "$PIPEWIRE_PID" "$dir/pipewire.log" PipeWire [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] || return 1
    wireplumber >"$dir/wireplumber.log" 2>&1 &
    local manager=$!
    # The directory of its socket made first: the pactl that asks whether
    # it is up makes it too, and PipeWire 0.3 gives up where that comes
    # between its look and its mkdir ("File exists").
    mkdir -p -m 700 "$XDG_RUNTIME_DIR/pulse"
    pipewire-pulse >"$dir/pipewire-pulse.log" 2>&1 &
    PIPEWIRE_PULSE_PID=$!
    PIPEWIRE_PIDS=("$PIPEWIRE_PID" "$manager" "$PIPEWIRE_PULSE_PID")
    sound_await "$PIPEWIRE_PULSE_PID" "$dir/pipewire-pulse.log" pipewire-pulse pulse_running || return 1
    pactl load-module module-null-sink sink_name=silent rate=48000 >/dev/null || return 1
    # The default is kept in the session manager's metadata, which may not
    # be there yet ("Not supported"); streams are linked by the session
    # manager, once it has seen the sink.
    sound_await "$manager" "$dir/wireplumber.log" "the null sink as the default" silent_made_default
}
silent_made_default() { pactl set-default-sink silent && pactl info | grep -q '^Default Sink: silent$'; }

# ALSA's default device, as each route to a server sets it up; each writes
# the configuration into DIR and points ALSA_CONFIG_PATH at it.
# alsa_through_pulse DIR: the pulse plugin, whether a server runs or not.
alsa_through_pulse() {
    printf 'pcm.!default {\n    type pulse\n}\nctl.!default {\n    type pulse\n}\n' >"$1/asound.conf"
    export ALSA_CONFIG_PATH="$1/asound.conf"
}
# alsa_pulse_if_running DIR: as Debian's libasound2-plugins sets it up: the
# pulse plugin the default only if a server runs as the configuration is read.
alsa_pulse_if_running() {
    cat >"$1/asound.conf" <<'END'
hook_func.pulse_load_if_running {
    lib "libasound_module_conf_pulse.so"
    func "conf_pulse_hook_load_if_running"
}
@hooks [
    {
        func pulse_load_if_running
        files [ "/usr/share/alsa/pulse-alsa.conf" ]
        errors false
    }
]
END
    export ALSA_CONFIG_PATH="$1/asound.conf"
}
# The pipewire-alsa package, unpacked by tools/install-linux-deps.sh: it
# cannot be installed beside PulseAudio.
pipewire_alsa_dir() {
    echo "/usr/local/lib/tockmar-tests/pipewire-alsa-$(dpkg-query -W -f='${Version}' pipewire)"
}
# alsa_through_pipewire DIR: pipewire-alsa's own plugin and configuration.
alsa_through_pipewire() {
    local unpacked plugins
    unpacked=$(pipewire_alsa_dir)
    plugins=$(dirname "$(find "$unpacked/usr/lib" -name libasound_module_pcm_pipewire.so | head -1)")
    if [ ! -e "$plugins/libasound_module_pcm_pipewire.so" ]; then
        echo "pipewire-alsa is not unpacked in $unpacked: tools/install-linux-deps.sh test" >&2
        return 1
    fi
    printf 'pcm_type.pipewire { lib "%s" }\nctl_type.pipewire { lib "%s" }\n<%s>\n<%s>\n' \
        "$plugins/libasound_module_pcm_pipewire.so" "$plugins/libasound_module_ctl_pipewire.so" \
        "$unpacked/usr/share/alsa/alsa.conf.d/50-pipewire.conf" \
        "$unpacked/usr/share/alsa/alsa.conf.d/99-pipewire-default.conf" >"$1/asound.conf"
    export ALSA_CONFIG_PATH="$1/asound.conf"
}

# record_sink FILE: what the null sink plays, from its monitor, 48 kHz
# 16-bit stereo raw, until stopped with SIGINT; sets RECORDER.
record_sink() {
    parec -d silent.monitor --raw --format=s16le --rate=48000 --channels=2 --latency-msec=20 >"$1" &
    RECORDER=$!
    # Recording before the sound starts, or its beginning is lost.
    sound_await "$RECORDER" /dev/null "the recording" recording
}
recording() { pactl list short source-outputs | grep -q .; }
stop_recording() {
    kill -INT "$RECORDER" 2>/dev/null || true
    wait "$RECORDER" 2>/dev/null || true
}
