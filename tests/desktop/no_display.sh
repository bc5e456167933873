#!/bin/bash
# Started where no display can be reached, the program says so and ends at
# once with a non-zero code: with nothing set, and in a Wayland session
# whose compositor and X server are both gone.
#   no_display.sh <tockmar>
set -uo pipefail
TOCKMAR=$1
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
# A socket no one listens on any more, as a compositor that ended leaves it.
/usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$runtime/wayland-gone"

try() {
    local start=$SECONDS code
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS -u XDG_SESSION_TYPE \
        XDG_RUNTIME_DIR="$runtime" ALSA_CONFIG_PATH=/dev/null ASAN_OPTIONS=detect_leaks=0 "$@" \
        timeout 20 "$TOCKMAR" </dev/null >"$runtime/out" 2>"$runtime/err"
    code=$?
    echo "with ${*:-nothing set}: exit code $code after $((SECONDS - start)) s; said: $(cat "$runtime/err")"
    [ "$code" -ne 124 ] || { echo "FAIL: still running after 20 s"; exit 1; }
    # The program's own exit, not the toolkit aborting the process.
    [ "$code" -lt 128 ] || { echo "FAIL: killed by signal $((code - 128))"; exit 1; }
    [ "$code" -eq 1 ] || { echo "FAIL: exit code $code"; exit 1; }
    grep -q 'Fenster kann nicht' "$runtime/err" || { echo "FAIL: no message"; exit 1; }
}

try
try XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-gone DISPLAY=:4711
echo ok
