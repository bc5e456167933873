#!/usr/bin/env bash
# Starts the program again and again as a minimal X session does: each time
# a fresh X server, then the window manager and the program at the same
# moment. Counts the starts whose window came up framed, the program's size
# outside, centred and kept above; every start must.
#
#   bench/window_manager_starts.sh [TOCKMAR] [STARTS]   (default: build/linux/src/tockmar, 20)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
TOCKMAR=${1:-$ROOT/build/linux/src/tockmar}
STARTS=${2:-20}
[ -x "$TOCKMAR" ] || { echo "no program at $TOCKMAR (cmake --preset linux && cmake --build --preset linux)" >&2; exit 2; }
SOURCE_DIR=$ROOT
. "$ROOT/tests/desktop/lib.sh"

# outcome ID: how the start ended, once the window had 10 s to come up.
outcome() {
    if ! wait_for 10 viewable "$1" 2>/dev/null; then
        echo "not shown"
    elif ! wait_for 10 placed_as_asked "$1" 2>/dev/null; then
        echo "misplaced"
    elif ! kept_above "$1"; then
        echo "not above"
    else
        echo shown
    fi
}

declare -A outcomes=()
began=$EPOCHREALTIME
for ((i = 1; i <= STARTS; i++)); do
    # The last server's number must not pass for the next one's.
    rm -f "$WORK/display"
    start_x 1024 768 2>/dev/null
    server=${STARTED[-1]}
    launch_wm
    launch_program
    wait_for 30 program_window_named Tockmar 2>/dev/null || fail "start $i: the program made no window"
    result=$(outcome "$(program_window_named Tockmar)")
    outcomes[$result]=$((${outcomes[$result]:-0} + 1))
    [ "$result" = shown ] || echo "start $i: $result" >&2
    stop "$PROGRAM"
    stop "$WM"
    stop "$server"
done
echo "starts=$STARTS seconds=$(seconds_since "$began")"
for result in "${!outcomes[@]}"; do echo "$result=${outcomes[$result]}"; done | sort
[ "${outcomes[shown]:-0}" -eq "$STARTS" ]
