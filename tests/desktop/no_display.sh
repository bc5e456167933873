#!/bin/bash
# Started where there is no display at all, the program says so and ends
# at once with a non-zero code.
#   no_display.sh <tockmar>
set -uo pipefail
TOCKMAR=$1
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
start=$SECONDS
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$runtime" \
    ALSA_CONFIG_PATH=/dev/null ASAN_OPTIONS=detect_leaks=0 \
    timeout 20 "$TOCKMAR" </dev/null >"$runtime/out" 2>"$runtime/err"
code=$?
echo "exit code $code after $((SECONDS - start)) s; said: $(cat "$runtime/err")"
[ "$code" -ne 0 ] || { echo "FAIL: exit code 0"; exit 1; }
[ "$code" -ne 124 ] || { echo "FAIL: still running after 20 s"; exit 1; }
# A clean exit, not the toolkit aborting the process.
[ "$code" -lt 128 ] || { echo "FAIL: killed by signal $((code - 128))"; exit 1; }
grep -q 'Tockmar' "$runtime/err" || { echo "FAIL: no message"; exit 1; }
echo ok
