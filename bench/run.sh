#!/usr/bin/env bash
# What Tockmar costs while it waits, beside KTeaTime, the closest peer (a
# tray countdown timer), and beside a bare Qt 6 window and tray icon, the
# toolkit's floor: start-up, memory (resident, proportional, private),
# wake-ups and CPU over a one-minute countdown, alarm precision, memory over
# a thousand alarms and icon toggles, and the Windows executable under Wine.
# Prints the figures and writes docs/benchmarks.md.
#
#   bench/run.sh [--no-wine] [--no-peer] [--runs N] [--cycles N] [--repeats N] [--only PART]
#
# PART is one of startup, waiting, precision, timers, wine, repeat; with
# --only the figures are printed but docs/benchmarks.md is left as it is.
#
# Needs: Xvfb, xdotool, xwininfo, trayer, dbus-daemon, python3, kteatime; for the
# Windows part the MinGW-w64 toolchain and wine.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/bench
RUNS=7
CYCLES=20
WITH_WINE=1
WITH_PEER=1
REPEATS=1000
ONLY=
while [ $# -gt 0 ]; do
  case $1 in
    --no-wine) WITH_WINE=0 ;;
    --no-peer) WITH_PEER=0 ;;
    --runs) RUNS=$2; shift ;;
    --cycles) CYCLES=$2; shift ;;
    --repeats) REPEATS=$2; shift ;;
    --only) ONLY=$2; shift ;;
    *) echo "usage: $0 [--no-wine] [--no-peer] [--runs N] [--cycles N] [--repeats N] [--only PART]" >&2; exit 2 ;;
  esac
  shift
done

# Whether PART is to be measured in this run.
wanted() { [ -z "$ONLY" ] || [ "$ONLY" = "$1" ]; }

# shellcheck source=bench/lib.sh
. "$ROOT/bench/lib.sh"

# The run's servers, sockets and logs live in a short private folder of its
# own: a socket's path has room for 107 bytes, which a folder in a deeply
# placed clone can take up alone. It goes when the run ends, after the
# servers, and the Wine prefix's server with it.
WORK=$(mktemp -d /tmp/tockmar-bench.XXXXXX)
end_run() {
  take_down_bench
  if [[ "${WINEPREFIX:-}" == "$WORK"/* ]]; then wineserver -k 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap end_run EXIT

for tool in Xvfb xdotool xwininfo trayer dbus-daemon; do
  command -v "$tool" >/dev/null || die "$tool is missing (apt-get install xvfb xdotool x11-utils trayer dbus)"
done
[ "$WITH_PEER" -eq 0 ] || command -v kteatime >/dev/null || die "kteatime is missing (apt-get install kteatime)"

log "building"
mkdir -p "$BUILD"
cmake --preset linux -B "$BUILD" -DTOCKMAR_BENCH=ON >"$WORK/configure.log" 2>&1 || die "configure failed"
cmake --build "$BUILD" -j8 --target tockmar timer_lateness xwatch bare_qt >"$WORK/build.log" 2>&1 || die "build failed"
TOCKMAR=$BUILD/src/tockmar
XWATCH=$BUILD/bench/xwatch
RESULTS=$WORK/results
: >"$RESULTS"
put() { printf '%s=%s\n' "$1" "$2" | tee -a "$RESULTS" >&2; }
get() { sed -n "s/^$1=//p" "$RESULTS" | tail -n1; }

start_desktop "$WORK/desktop"

# --- start-up and memory after start-up ---------------------------------

# smaps_rollup of PID, in kB: "PSS PRIVATE PRIVATE_DIRTY", private being
# clean and dirty together.
memory_kb() {
  awk '/^Pss:/ {p = $2} /^Private_Clean/ {c = $2} /^Private_Dirty/ {d = $2} END {print p, c + d, d}' \
    /proc/"$1"/smaps_rollup
}

# Starts COMMAND RUNS times through xwatch MODE (map: to the window named
# by MAPNAME mapped; dock: to a tray icon docked), after one start that
# warms the caches and is not counted. The median start-up in ms, and the
# median resident size, PSS, private and private dirty memory a second
# after start-up go to NAME_*.
MAPNAME=Tockmar
measure_startup() {
  local name=$1 mode=$2
  shift 2
  local times=() sizes=() pss=() private=() dirty=() i out pid p c d
  for ((i = 0; i <= RUNS; i++)); do
    if [ "$mode" = map ]; then
      out=$("$XWATCH" map "$MAPNAME" -- "$@" 2>>"$WORK/$name.log") || die "$name did not map its window"
    else
      out=$("$XWATCH" dock -- "$@" 2>>"$WORK/$name.log") || die "$name did not dock its icon"
    fi
    pid=${out%% *}
    sleep 1
    if [ "$i" -gt 0 ]; then
      times+=("${out##* }")
      sizes+=("$(rss_kb "$pid")")
      read -r p c d < <(memory_kb "$pid")
      pss+=("$p")
      private+=("$c")
      dirty+=("$d")
    else
      log "$name runs as: $(tr '\0' ' ' </proc/"$pid"/cmdline)"
    fi
    stop_process "$pid"
  done
  log "$name start-up ms: ${times[*]}"
  put "${name}_startup_ms" "$(printf '%s\n' "${times[@]}" | median)"
  put "${name}_rss_idle_kb" "$(printf '%s\n' "${sizes[@]}" | median)"
  put "${name}_pss_idle_kb" "$(printf '%s\n' "${pss[@]}" | median)"
  put "${name}_private_idle_kb" "$(printf '%s\n' "${private[@]}" | median)"
  put "${name}_dirty_idle_kb" "$(printf '%s\n' "${dirty[@]}" | median)"
}

if wanted startup; then
  measure_startup tockmar map "$TOCKMAR"
  [ "$WITH_PEER" -eq 0 ] || measure_startup peer dock kteatime
  MAPNAME="Bare Qt" measure_startup bare map "$BUILD/bench/bare_qt" --icon
  MAPNAME="Bare Qt" measure_startup bare_window map "$BUILD/bench/bare_qt"
fi

# --- waiting: a one-minute countdown with the window hidden ---------------

WAIT_FROM=1   # s after the start of the countdown
WAIT_UNTIL=58 # s after the start; the alarm is due at 60

# Readings at WAIT_FROM and WAIT_UNTIL s after the moment in FILE's line
# WORD, and the resident size half way; NAME_* get the differences.
watch_waiting() {
  local name=$1 pid=$2 file=$3 word=$4
  wait_for_line "$file" "$word" 400 >/dev/null
  sleep "$WAIT_FROM"
  local before after
  before=$(process_reading "$pid")
  sleep $(((WAIT_UNTIL - WAIT_FROM) / 2))
  put "${name}_rss_counting_kb" "$(rss_kb "$pid")"
  sleep $(((WAIT_UNTIL - WAIT_FROM) - (WAIT_UNTIL - WAIT_FROM) / 2))
  after=$(process_reading "$pid")
  read -r v0 n0 c0 _ <<<"$before"
  read -r v1 n1 c1 t1 <<<"$after"
  put "${name}_wait_seconds" "$((WAIT_UNTIL - WAIT_FROM))"
  put "${name}_wait_voluntary" "$((v1 - v0))"
  put "${name}_wait_involuntary" "$((n1 - n0))"
  put "${name}_wait_cpu_ms" "$(awk -v a="$c0" -v b="$c1" 'BEGIN {printf "%.2f", (b - a) / 1000}')"
  put "${name}_threads" "$t1"
  log "$name threads (name:voluntary switches): $(thread_switches "$pid")"
}

window_of_tockmar() {
  xdotool search --sync --onlyvisible --name '^Tockmar$' | head -n1
}

# The keys that start a countdown: the window activated, TEXT typed over
# the field's selection (none: the field keeps its text), then Return.
keys_for() {
  local text=${2:+"xdotool type --delay 20 $2; "}
  printf 'xdotool windowactivate --sync %s; %sxdotool key Return' "$1" "$text"
}

# A fresh program, its window and the field holding "5" selected: PID and
# WINDOW.
start_tockmar() {
  local out
  out=$("$XWATCH" map Tockmar -- "$TOCKMAR" 2>>"$WORK/tockmar.log") || die "no window"
  PID=${out%% *}
  own "$PID"
  WINDOW=$(window_of_tockmar)
  sleep 1
}

if wanted waiting; then
  log "Tockmar: one-minute countdown"
  start_tockmar
  "$XWATCH" cycle "$WINDOW" -- sh -c "$(keys_for "$WINDOW" 1)" >"$WORK/minute" 2>>"$WORK/tockmar.log" &
  CYCLE_PID=$!
  watch_waiting tockmar "$PID" "$WORK/minute" hidden
  wait "$CYCLE_PID" || die "the alarm did not show the window"
  stop_process "$PID"
  # From the Return key as the program received it: the countdown starts
  # after it, so this is never less than the real lateness.
  put tockmar_minute_late_ms "$(awk '/^shown/ {printf "%.2f", $4 - 60000}' "$WORK/minute")"
fi

# --- precision: many "0" countdowns (the 10 ms minimum timer) --------------

if wanted precision; then
  log "Tockmar: $CYCLES countdowns of 0 minutes"
  start_tockmar
  : >"$WORK/zero"
  : >"$WORK/zero-from-hide"
  keys=$(keys_for "$WINDOW" 0)
  for ((i = 0; i < CYCLES; i++)); do
    "$XWATCH" cycle "$WINDOW" -- sh -c "$keys" >"$WORK/cycle" 2>>"$WORK/tockmar.log" ||
      die "countdown $i did not come back"
    awk '/^shown/ {printf "%.3f\n", $4 - 10}' "$WORK/cycle" >>"$WORK/zero"
    awk '/^shown/ {printf "%.3f\n", $3 - 10}' "$WORK/cycle" >>"$WORK/zero-from-hide"
    # The field keeps "0": Return alone starts the next one, once the chime
    # has played.
    keys=$(keys_for "$WINDOW")
    sleep 1.8
  done
  stop_process "$PID"
  log "Tockmar 0-minute lateness ms: $(tr '\n' ' ' <"$WORK/zero")"
  put tockmar_zero_late_median_ms "$(median <"$WORK/zero")"
  put tockmar_zero_late_max_ms "$(sort -g "$WORK/zero" | tail -n1)"
  put tockmar_zero_late_min_ms "$(sort -g "$WORK/zero" | head -n1)"
  put tockmar_zero_hide_to_show_median_ms "$(median <"$WORK/zero-from-hide")"
fi

if wanted waiting && [ "$WITH_PEER" -eq 1 ]; then
  log "KTeaTime: one-minute tea"
  "$XWATCH" dock --alarm -- kteatime -t 60 -n Bench >"$WORK/tea" 2>>"$WORK/peer.log" &
  TEA_WATCH=$!
  line=$(wait_for_line "$WORK/tea" '[0-9]' 400)
  PEER_PID=${line%% *}
  own "$PEER_PID"
  watch_waiting peer "$PEER_PID" "$WORK/tea" '[0-9]'
  if wait "$TEA_WATCH"; then
    put peer_minute_late_ms "$(awk '/^alarm/ {printf "%.2f", $2 - 60000}' "$WORK/tea")"
  else
    put peer_minute_late_ms "n/a"
  fi
  stop_process "$PEER_PID"
fi

# --- the stand-in's timers on their own -------------------------------------

if wanted timers; then
  log "stand-in timers, toolkit on the X display"
  "$BUILD/bench/timer_lateness" 50 >"$WORK/timers-x11" 2>>"$WORK/timers.log"
  log "stand-in timers, no toolkit"
  env -u DISPLAY -u WAYLAND_DISPLAY "$BUILD/bench/timer_lateness" 50 >"$WORK/timers-none" 2>>"$WORK/timers.log"
  cat "$WORK/timers-x11" >&2
fi

wanted wine && . "$ROOT/bench/wine.sh"

# --- memory over many alarms and icon toggles ---------------------------------

wanted repeat && . "$ROOT/bench/repeat.sh"

# A part alone has printed its figures; the report is of a whole run.
[ -n "$ONLY" ] || . "$ROOT/bench/report.sh"
