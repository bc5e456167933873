# Shared by the Wine scenarios: a screen, a Wine prefix and a sound device of
# the scenario's own, the program started and worked from outside, and
# everything taken down again when the scenario ends.
#
# A scenario script sources this file with three arguments: the program
# (tockmar.exe), the driver (wine_driver.exe) and a work directory of its own.

set -euo pipefail

PROGRAM_EXE=$1
DRIVER_EXE=$2
WORK_DIR=$3

SCREEN_WIDTH=1024
SCREEN_HEIGHT=768
# How long a reading may take to come true, in ms: generous, as a loaded
# two-core machine runs several prefixes at once.
READING_TIMEOUT_MS=20000

PROGRAM_PID=
SCENARIO_FAILED=1

source "$(dirname "${BASH_SOURCE[0]}")/../support/session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/contract.sh"
SCENARIO_BEGAN=$EPOCHREALTIME

# Each line with the time into the scenario, so that the log shows how long
# each step took.
log() { printf '[%s +%s s] %s\n' "$(date +%T)" "$(seconds_since "$SCENARIO_BEGAN")" "$*"; }

# What the scenario saw, so that a failure names its cause: the last lines
# of its logs (the program's output, the X server's, wineboot's) and the
# window tree.
fail() {
  log "FAILED: $*"
  log "X focus on $(xdotool getwindowfocus 2>&1)"
  show_seen "$WORK_DIR"/*.log
  exit 1
}

for tool in wine wineboot wineserver Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing; tests/wine/install-deps.sh installs it"
done

take_down() {
  local status=$?
  set +e
  if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
    kill "$PROGRAM_PID"
    wait "$PROGRAM_PID" 2>/dev/null
  fi
  # Ends this prefix's own server and what still runs in it.
  [ -d "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  session_stop
  # A prefix is some hundred MB; only a failed scenario's is kept to look at.
  if [ "$status" -eq 0 ] && [ "$SCENARIO_FAILED" -eq 0 ]; then
    rm -rf "$WORK_DIR/prefix"
  else
    log "kept for inspection: $WORK_DIR"
  fi
  exit "$status"
}
trap take_down EXIT

rm -rf "$WORK_DIR"
mkdir -p "$WORK_DIR"
WORK_DIR=$(cd "$WORK_DIR" && pwd)

# A screen of a fixed size on a display number that Xvfb picks itself.
start_screen() {
  session_x "$WORK_DIR" "$SCREEN_WIDTH" "$SCREEN_HEIGHT" 2>>"$WORK_DIR/session.log" || fail "Xvfb did not start"
  log "screen $DISPLAY, ${SCREEN_WIDTH}x${SCREEN_HEIGHT}"
}

# Wine's sound goes to a device of this scenario's own: the ALSA file plugin
# records what is played into a file and hands it on to the null device, so
# nothing reaches the machine's speakers. PulseAudio is kept out altogether.
write_sound_device() {
  SOUND_CAPTURE=$1
  cat >"$WORK_DIR/asound.conf" <<EOF
pcm.!default {
    type file
    slave.pcm "null"
    file "$SOUND_CAPTURE"
    format "raw"
}
pcm.null {
    type null
}
EOF
  export ALSA_CONFIG_PATH=$WORK_DIR/asound.conf
}

# A fresh 32-bit prefix; no Mono, no Gecko, no crash dialog, no desktop menus.
start_wine() {
  write_sound_device "$WORK_DIR/no-sound-expected.raw"
  local started=$SECONDS
  # Its server stays up between the program's runs instead of a restart
  # each, but not for long should the scenario be killed before it ends.
  session_wine_prefix "$WORK_DIR/prefix" "$WORK_DIR/wineboot.log" 60 || fail "wineboot failed"
  log "prefix ready in $((SECONDS - started)) s"
}

# Windows path of a file on this machine, through Wine's drive Z:.
windows_path() {
  printf 'Z:%s' "${1//\//\\}"
}

driver() { wine "$DRIVER_EXE" "$@"; }

# Starts the program with the given arguments and waits for its window.
start_program() {
  wine "$PROGRAM_EXE" "$@" >"$WORK_DIR/program.log" 2>&1 &
  PROGRAM_PID=$!
  driver find "$READING_TIMEOUT_MS" >/dev/null || fail "the program's window did not appear"
  log "program started: $*"
}

# Every KEY=VALUE comes true within the time-out (VALUE may list
# alternatives split by '|').
expect() {
  local reading
  if ! reading=$(driver expect "$READING_TIMEOUT_MS" "$@"); then
    printf '%s\n' "$reading"
    fail "expected: $*"
  fi
  log "ok: $*"
}

x_window() {
  local window
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tockmar$' | head -n1) ||
    fail "no visible X window for the program"
  printf '%s' "$window"
}

# Keys reach the program when the X focus is on its window and Wine holds
# that window in the foreground: Wine hands each key to its foreground
# window, wherever X delivered it. No window manager runs on this screen to
# keep the two together. A hide hands Wine's foreground to its tray window
# or the desktop, from more than one thread and only once Wine has waited
# 2 s for a window manager to withdraw the window, so where it is when the
# window is shown again soon after is a matter of timing. Before typing,
# the scenario gives the window the X focus and, where Wine has it
# elsewhere, the foreground, as a window manager does for a click, and
# waits until both hold.
keys_reach_program() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && driver expect 0 foreground=window >/dev/null
}

# What X delivered to the window, keys and focus, one line each, for a
# failure to show beside what Wine made of them.
X_INPUT_WINDOW=
log_x_input() {
  [ "$X_INPUT_WINDOW" = "$1" ] && return
  X_INPUT_WINDOW=$1
  stdbuf -oL xev -id "$1" -event keyboard -event focus 2>/dev/null |
    awk '/^[A-Za-z]+ event/ { name = $1; time = "" }
         / time [0-9]+/ { match($0, / time [0-9]+/); time = substr($0, RSTART + 1, RLENGTH - 1) }
         /keysym|detail/ { sub(/^ +/, ""); print name, time, $0; fflush() }' >>"$WORK_DIR/x-input.log" &
  session_own $!
}

focus_program() {
  local window began=$EPOCHREALTIME deadline
  deadline=$((${began/[.,]/} + READING_TIMEOUT_MS * 1000))
  window=$(x_window)
  log_x_input "$window"
  xdotool windowfocus --sync "$window"
  keys_reach_program "$window" && return 0
  log "the window is not in Wine's foreground: $(driver state | grep -E '^(foreground|focus)=' | tr '\n' ' ')"
  driver activate >/dev/null || fail "could not bring the window to the foreground"
  until keys_reach_program "$window"; do
    if ((${EPOCHREALTIME/[.,]/} >= deadline)); then
      fail "no focus for the keys: X focus on $(xdotool getwindowfocus 2>&1), the window is $window;" \
        "$(driver state | grep -E '^(foreground|focus|window.visible)=' | tr '\n' ' ')"
    fi
    sleep 0.1
  done
  log "the window has the focus for the keys after $(seconds_since "$began") s"
}

# Keys through X to the program's window, as a user's keyboard would
# deliver them.
type_text() {
  focus_program
  xdotool type --delay 40 "$1"
}

# KEYS_SENT_NS: when the keys went out, in ns, for timings that begin there.
press() {
  focus_program
  KEYS_SENT_NS=$(date +%s%N)
  xdotool key --delay 40 "$@"
}

# What the notification icon reports for mouse events, in this order.
tray() { driver tray "$@" >/dev/null || fail "could not post the icon's message"; }

close_window() { driver close >/dev/null || fail "could not post WM_CLOSE"; }

# The program ends by itself within the time-out, with the given exit code.
expect_exit() {
  local expected=$1 waited=0 status=0
  while kill -0 "$PROGRAM_PID" 2>/dev/null; do
    [ "$waited" -ge 200 ] && fail "the program did not end"
    sleep 0.1
    waited=$((waited + 1))
  done
  wait "$PROGRAM_PID" || status=$?
  PROGRAM_PID=
  [ "$status" -eq "$expected" ] || fail "exit code $status, expected $expected"
  log "ok: ended with exit code $status"
}

scenario_passed() {
  SCENARIO_FAILED=0
  log "PASSED"
}
