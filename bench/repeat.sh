# Part of bench/run.sh: memory over many alarms and many icon toggles, on
# the real program driven from outside. Private dirty memory (what the
# process wrote and no one else shares) after the first 100 repeats and
# after the last goes to NAME_dirty_100_kb and NAME_dirty_last_kb.
#
# An alarm cycle: Return starts a countdown of "0" (the window hides behind
# the icon), the alarm takes the icon away, shows the window and plays a
# short sound file. An icon toggle, while a countdown runs: a click on the
# icon shows the window, Return hides it behind the icon again (which
# hands the icon to the shell once more).

private_dirty_kb() { awk '/^Private_Dirty/ {print $2}' /proc/"$1"/smaps_rollup; }

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# wait_view WINDOW shown|hidden
wait_view() {
  local waited=0
  if [ "$2" = shown ]; then
    until viewable "$1"; do
      [ "$waited" -ge 400 ] && die "the window did not show (toggle $i)"
      sleep 0.01
      waited=$((waited + 1))
    done
  else
    while viewable "$1"; do
      [ "$waited" -ge 400 ] && die "the window did not hide (toggle $i)"
      sleep 0.01
      waited=$((waited + 1))
    done
  fi
}

# The icon the tray embedded: a window of the program's that is neither its
# main window nor a window with a caption of its own.
icon_window() {
  local id
  for id in $(xdotool search --onlyvisible --classname '^tockmar$' 2>/dev/null); do
    [ "$id" = "$WINDOW" ] && continue
    xwininfo -id "$id" | grep -q '"Tockmar' && continue
    echo "$id"
    return 0
  done
  return 1
}

# Reads NAME_dirty_* after the 100th and the last repeat, then a second
# later, so that nothing the last repeat set going is still under way.
dirty_after() {
  local name=$1 count=$2
  if [ "$i" -eq 100 ] || [ "$i" -eq "$count" ]; then
    sleep 1
    local at=last
    [ "$i" -eq 100 ] && at=100
    put "${name}_dirty_${at}_kb" "$(private_dirty_kb "$PID")"
    put "${name}_rss_${at}_kb" "$(rss_kb "$PID")"
  fi
}

# 10 ms of silence, as a sound file: the alarm's sound, short.
python3 - "$WORK/tick.wav" <<'PY'
import sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(22050)
    w.writeframes(b"\0\0" * 220)
PY

log "Tockmar: $REPEATS alarm cycles"
out=$("$XWATCH" map Tockmar -- "$TOCKMAR" "$WORK/tick.wav" 2>>"$WORK/tockmar.log") || die "no window"
PID=${out%% *}
own "$PID"
WINDOW=$(window_of_tockmar)
sleep 1
put alarm_dirty_start_kb "$(private_dirty_kb "$PID")"
keys=$(keys_for "$WINDOW" 0)
for ((i = 1; i <= REPEATS; i++)); do
  "$XWATCH" cycle "$WINDOW" -- sh -c "$keys" >/dev/null 2>>"$WORK/tockmar.log" ||
    die "alarm cycle $i did not come back"
  # The field keeps "0"; Return alone starts the next one.
  keys=$(keys_for "$WINDOW")
  dirty_after alarm "$REPEATS"
done
stop_process "$PID"

log "Tockmar: $REPEATS icon toggles"
start_tockmar
put toggle_dirty_start_kb "$(private_dirty_kb "$PID")"
# A countdown longer than the toggles take.
sh -c "$(keys_for "$WINDOW" 99)"
wait_view "$WINDOW" hidden
waited=0
until ICON=$(icon_window); do
  [ "$waited" -ge 200 ] && die "no icon in the tray"
  sleep 0.05
  waited=$((waited + 1))
done
read -r x y < <(xwininfo -id "$ICON" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
  /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x + int(w / 2), y + int(h / 2)}')
xdotool mousemove --sync "$x" "$y"
for ((i = 1; i <= REPEATS; i++)); do
  xdotool click 1
  wait_view "$WINDOW" shown
  xdotool windowactivate --sync "$WINDOW" key Return 2>/dev/null
  wait_view "$WINDOW" hidden
  dirty_after toggle "$REPEATS"
done
stop_process "$PID"
