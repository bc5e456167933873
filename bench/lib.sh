# Shared by the benchmark scripts: a screen, a session bus and a tray of the
# run's own, readings of a process from /proc, and the figures' arithmetic.
# Everything started here is taken down when the script ends.

. "$ROOT/tests/support/session.sh"

log() { printf '[%s] %s\n' "$(date +%T)" "$*" >&2; }
# What the run saw, so that a failure names its cause: the last lines of the
# run's logs and the window tree.
die() {
  log "FAILED: $*"
  [ -n "${WORK:-}" ] && [ -d "$WORK" ] && show_seen $(find "$WORK" -maxdepth 2 -name '*.log' | sort) >&2
  exit 1
}

# Remembers a process to end with the run.
own() { session_own "$1"; }

take_down_bench() {
  session_stop
  wait 2>/dev/null || true
}
trap take_down_bench EXIT
trap "exit 1" INT TERM

# Xvfb on a display number it picks itself, a session bus, a tray, so that
# the peer can register its icon and Qt finds a tray for ours, and a window
# manager.
start_desktop() {
  local work=$1
  mkdir -p "$work"
  session_x "$work" 1024 768 2>>"$work/session.log" || die "Xvfb did not start"
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  session_bus "$work" 2>>"$work/session.log" || die "the session bus did not start"
  session_tray "$work" --edge bottom --widthtype pixel --width 200 --heighttype pixel --height 32 \
    2>>"$work/session.log" || die "the tray did not come up"
  # Without a window manager the toolkit never takes its window for active
  # and ignores the keys sent to it. The figures start on a settled manager.
  session_wm "$work" 2>>"$work/session.log" || die "the window manager did not come up"
  # Nothing of ours is ever played.
  export ALSA_CONFIG_PATH=$ROOT/tests/alsa/silent.conf
  log "desktop on $DISPLAY"
}

# Summed over all threads of PID: voluntary and involuntary context switches,
# CPU time in ms (from schedstat, in ns) and the number of threads.
process_reading() {
  local pid=$1
  local vol=0 invol=0 cpu_ns=0 threads=0 task v i c
  for task in /proc/"$pid"/task/*; do
    v=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status" 2>/dev/null) || continue
    i=$(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "$task/status" 2>/dev/null) || continue
    c=$(awk '{print $1}' "$task/schedstat" 2>/dev/null) || continue
    [ -n "$v" ] || continue
    vol=$((vol + v))
    invol=$((invol + i))
    cpu_ns=$((cpu_ns + c))
    threads=$((threads + 1))
  done
  printf '%s %s %s %s\n' "$vol" "$invol" "$((cpu_ns / 1000))" "$threads"
}

# Per thread: name, voluntary switches.
thread_switches() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s:%s ' "$(cat "$task/comm" 2>/dev/null)" \
      "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status" 2>/dev/null)"
  done
  printf '\n'
}

rss_kb() { awk '/^VmRSS/ {print $2}' /proc/"$1"/status; }

# Median of the numbers on standard input.
median() { sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# Waits until FILE holds a line starting with WORD; prints that line.
wait_for_line() {
  local file=$1 word=$2 limit=${3:-200} waited=0
  until grep -q "^$word" "$file" 2>/dev/null; do
    [ "$waited" -ge "$limit" ] && die "no '$word' in $file"
    sleep 0.05
    waited=$((waited + 1))
  done
  grep "^$word" "$file" | head -n1
}

stop_process() {
  kill "$1" 2>/dev/null || true
  local waited=0
  while kill -0 "$1" 2>/dev/null && [ "$waited" -lt 50 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
}
