#!/usr/bin/env bash
# Starts the program again and again as from xinit: each time on a fresh
# bare X server, one that resets when its last client leaves (no -noreset,
# no window manager, no other client), and counts how each start ended.
# Every start must bring the window up; an abort is the toolkit failing to
# reach a server the program's probe had just reached.
#
#   bench/bare_server.sh [TOCKMAR] [STARTS]   (default: build/linux/src/tockmar, 200)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
TOCKMAR=${1:-$ROOT/build/linux/src/tockmar}
STARTS=${2:-200}
[ -x "$TOCKMAR" ] || { echo "no program at $TOCKMAR (cmake --preset linux && cmake --build --preset linux)" >&2; exit 2; }
WORK=$(mktemp -d)
. "$ROOT/tests/support/seen.sh"
. "$ROOT/tests/support/bare_start.sh"
trap 'stop_bare_server; rm -rf "$WORK"' EXIT

declare -A outcomes=()
began=$EPOCHREALTIME
for ((i = 1; i <= STARTS; i++)); do
    start_bare_server "$WORK"
    outcome=$(bare_start "$TOCKMAR" "$WORK")
    stop_bare_server
    outcomes[$outcome]=$((${outcomes[$outcome]:-0} + 1))
    [ "$outcome" = shown ] || echo "start $i: $outcome: $(tail -n 3 "$WORK/program.log" | tr '\n' ' ')" >&2
done
echo "starts=$STARTS seconds=$(seconds_since "$began")"
for outcome in "${!outcomes[@]}"; do echo "$outcome=${outcomes[$outcome]}"; done | sort
echo "aborts=${outcomes[aborted (signal 6)]:-0}"
[ "${outcomes[shown]:-0}" -eq "$STARTS" ]
