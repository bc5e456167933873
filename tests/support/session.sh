# The pieces of a desktop session of a script's own: an X server, a settled
# window manager, a tray, a session bus, a sound server and a Wine prefix.
# Sourced by the desktop tests, the Wine scenarios and the benchmarks.
#
# Each session_* function puts its log in the directory it is given, waits
# for its piece with a generous deadline and returns 1 with what it saw on
# standard error if the piece did not come up; the caller fails in its own
# words. Every process started is remembered; session_stop ends them, the
# last started first.

source "$(dirname "${BASH_SOURCE[0]}")/seen.sh"
source "$(dirname "${BASH_SOURCE[0]}")/pulse.sh"

SESSION_PIDS=()
SESSION_BEGAN=$EPOCHREALTIME

# Where each wait says how long it took; a library may define its own.
step() { echo "[$(seconds_since "$SESSION_BEGAN") s] $*" >&2; }

# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds, and says how
# long that took.
# The deadline is kept to the microsecond: SECONDS counts whole seconds, so
# a wait on it could end almost a second early.
wait_for() {
    local began=$EPOCHREALTIME
    local deadline=$((${began/[.,]/} + $1 * 1000000))
    shift
    until "$@" >/dev/null 2>&1; do
        if ((${EPOCHREALTIME/[.,]/} >= deadline)); then
            step "$* still false after $(seconds_since "$began") s"
            return 1
        fi
        sleep 0.1
    done
    step "$*: $(seconds_since "$began") s"
}

# Whether process PID runs: not ended, nor ended and not yet waited for.
session_alive() {
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# COMMAND holds, or server PID has ended: either way waiting is over.
session_settled() { "${@:2}" || ! session_alive "$1"; }

# wait_for_server PID SECONDS COMMAND...: as wait_for, but gives up at once
# when PID, the server being waited for, has ended: one that cannot start
# is told at once, not after the deadline.
wait_for_server() {
    local pid=$1 seconds=$2
    shift 2
    wait_for "$seconds" session_settled "$pid" "$@" || return 1
    "$@" >/dev/null 2>&1 && return 0
    step "the server ended before $*"
    return 1
}

session_own() { SESSION_PIDS+=("$1"); }

# Each is ended before the one started before it is asked to end: a
# client still busy with its X server when that goes may crash (KWin does),
# and what a crash handler starts then (KWin again, a crash dialog) turns
# up on the next session's display of the same number. One that has not
# ended in 10 s, or is stopped, is killed.
session_stop() {
    local i pid waited
    for ((i = ${#SESSION_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${SESSION_PIDS[i]}
        { kill "$pid" && kill -CONT "$pid"; } 2>/dev/null || true
        for ((waited = 0; waited < 200; waited++)); do
            session_alive "$pid" || break
            sleep 0.05
        done
        ! session_alive "$pid" || kill -KILL "$pid" 2>/dev/null || true
    done
    # Reaped once all have ended: waiting for the last of a pipeline waits
    # for the whole of it (an xev there ends with its X server).
    for ((i = ${#SESSION_PIDS[@]} - 1; i >= 0; i--)); do
        wait "${SESSION_PIDS[i]}" 2>/dev/null || true
    done
    SESSION_PIDS=()
}

# The number is complete with its line's end.
session_display_written() { [ "$(wc -l <"$1")" -ge 1 ]; }

# session_x DIR WIDTH HEIGHT: Xvfb on a display number it picks itself;
# sets DISPLAY. -noreset: helpers that look for the window manager and the
# tray come and go before anything stays; a server that resets as each
# leaves has tests of its own.
session_x() {
    local dir=$1
    : >"$dir/display"
    Xvfb -displayfd 3 -screen 0 "${2}x${3}x24" -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    session_own $!
    if ! wait_for_server $! 30 session_display_written "$dir/display"; then
        echo "Xvfb did not start: $(tail -20 "$dir/xvfb.log")" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$dir/display")"
}

session_wm_named() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# session_wm DIR: openbox, settled. It names itself on the screen before it
# has finished starting (its fonts and theme, slow on a fresh or busy
# machine) and drops a window mapped in between; its --startup command runs
# once it has started.
session_wm() {
    local dir=$1
    rm -f "$dir/openbox-started"
    openbox --sm-disable --startup "touch '$dir/openbox-started'" >>"$dir/openbox.log" 2>&1 &
    session_own $!
    wait_for 30 session_wm_named || { echo "openbox did not start" >&2; return 1; }
    wait_for 30 test -e "$dir/openbox-started" || { echo "openbox did not finish starting" >&2; return 1; }
}

# Its panel exists once it has set up; it is mapped only at times before it
# holds an icon.
session_tray_up() { xdotool search --classname '^panel$'; }

# session_tray DIR TRAYER-OPTION...: an XEmbed tray.
session_tray() {
    local dir=$1
    shift
    trayer "$@" >"$dir/trayer.log" 2>&1 &
    session_own $!
    wait_for 30 session_tray_up || { echo "trayer did not start" >&2; return 1; }
}

# session_bus DIR: a session bus at $XDG_RUNTIME_DIR/bus, which the caller
# has made its own; sets DBUS_SESSION_BUS_ADDRESS.
session_bus() {
    local dir=$1
    : >"$dir/bus"
    dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" --print-address=3 \
        3>"$dir/bus" >"$dir/dbus.log" 2>&1 &
    session_own $!
    if ! wait_for_server $! 30 session_display_written "$dir/bus"; then
        echo "the session bus did not start: $(tail -20 "$dir/dbus.log")" >&2
        return 1
    fi
    export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$dir/bus")
}

# session_pulse DIR: a sound server that plays in real time into a null
# sink; ALSA's default device is led to it.
session_pulse() {
    launch_pulse "$1" || return 1
    session_own "$PULSE_PID"
}

# session_wine_prefix PREFIX LOG [IDLE]: a fresh 32-bit prefix; no Mono, no Gecko,
# no crash dialog, no desktop menus, no PulseAudio. The prefix's server is
# left up for the runs that follow, for IDLE seconds (60; empty: for good)
# once nothing runs in it; `wineserver -k` ends it.
session_wine_prefix() {
    export WINEPREFIX=$1
    export WINEARCH=win32
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d;winepulse.drv=d"
    if ! wineboot -i >"$2" 2>&1; then
        echo "wineboot failed: $(tail -5 "$2")" >&2
        return 1
    fi
    wineserver -w
    wineserver -p${3-60}
}
