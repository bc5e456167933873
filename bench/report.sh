# Part of bench/run.sh: the figures as a table on standard output and in
# docs/benchmarks.md.

fig() { local v; v=$(get "$1"); printf '%s' "${v:-n/a}"; }
mib() { local v; v=$(get "$1"); [ -n "$v" ] && awk -v k="$v" 'BEGIN {printf "%.1f", k / 1024}' || printf 'n/a'; }
ratio() {
  local a b
  a=$(get "$1")
  b=$(get "$2")
  if [ -n "$a" ] && [ -n "$b" ] && [ "$a" != n/a ] && [ "$b" != n/a ]; then
    awk -v a="$a" -v b="$b" 'BEGIN {if (a > 0) printf "%.2f", b / a; else print "-"}'
  else
    printf -- '-'
  fi
}

growth() {
  local a b
  a=$(get "$1")
  b=$(get "$2")
  if [ -n "$a" ] && [ -n "$b" ]; then printf '%s' "$((b - a))"; else printf 'n/a'; fi
}

timer_table() {
  printf '| interval (ms) | runs | min | median | 90th pct. | max | early |\n'
  printf '|---:|---:|---:|---:|---:|---:|---:|\n'
  awk 'NR > 1 {printf "| %s | %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6, $7}' "$1"
}

write_report() {
  local peer_version peer_line="The peer was left out (--no-peer)."
  if [ "$WITH_PEER" -eq 1 ]; then
    peer_version=$(QT_QPA_PLATFORM=offscreen kteatime --version 2>/dev/null | tail -n1 || true)
    peer_line="Peer: ${peer_version:-KTeaTime}, started with \`kteatime\`
(start-up) and \`kteatime -t 60\` (countdown)."
  fi
  cat <<MD
# Benchmarks

Written by \`bench/run.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'): $(uname -srm), $(nproc) CPUs,
$(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo). Each program runs under
Xvfb of its own with a session bus and \`trayer\` as the tray; sound goes to
ALSA's null device. $peer_line

## Start-up and memory

Each program started $RUNS times after one start that is not counted, all
in this run; the medians. Memory a second after start-up, from
\`/proc/PID/smaps_rollup\`: the resident size counts every shared library
page in full, the proportional size (PSS) only this process's share of
each (so it falls as other programs on the machine map the same
libraries), private memory what no other process maps. The floor is
\`bench/bare_qt\`, what the program shows written in plain Qt 6: a window
with a field, a button and a label, with a tray icon beside it as KTeaTime
shows one, and without it, as Tockmar starts (its icon comes with a
countdown). That is the toolkit's own cost, under which neither program
can go.

| Figure | Tockmar | KTeaTime | Qt window + icon (floor) | Qt window alone | Tockmar / KTeaTime | floor / KTeaTime |
|---|---:|---:|---:|---:|---:|---:|
| start-up, ms (to window mapped; KTeaTime: to tray icon docked) | $(fig tockmar_startup_ms) | $(fig peer_startup_ms) | $(fig bare_startup_ms) | $(fig bare_window_startup_ms) | $(ratio peer_startup_ms tockmar_startup_ms) | $(ratio peer_startup_ms bare_startup_ms) |
| resident size, MiB | $(mib tockmar_rss_idle_kb) | $(mib peer_rss_idle_kb) | $(mib bare_rss_idle_kb) | $(mib bare_window_rss_idle_kb) | $(ratio peer_rss_idle_kb tockmar_rss_idle_kb) | $(ratio peer_rss_idle_kb bare_rss_idle_kb) |
| proportional size (PSS), MiB | $(mib tockmar_pss_idle_kb) | $(mib peer_pss_idle_kb) | $(mib bare_pss_idle_kb) | $(mib bare_window_pss_idle_kb) | $(ratio peer_pss_idle_kb tockmar_pss_idle_kb) | $(ratio peer_pss_idle_kb bare_pss_idle_kb) |
| private memory, MiB | $(mib tockmar_private_idle_kb) | $(mib peer_private_idle_kb) | $(mib bare_private_idle_kb) | $(mib bare_window_private_idle_kb) | $(ratio peer_private_idle_kb tockmar_private_idle_kb) | $(ratio peer_private_idle_kb bare_private_idle_kb) |
| private dirty memory, MiB | $(mib tockmar_dirty_idle_kb) | $(mib peer_dirty_idle_kb) | $(mib bare_dirty_idle_kb) | $(mib bare_window_dirty_idle_kb) | $(ratio peer_dirty_idle_kb tockmar_dirty_idle_kb) | $(ratio peer_dirty_idle_kb bare_dirty_idle_kb) |

The toolkit's own window and icon take $(ratio peer_startup_ms bare_startup_ms) of KTeaTime's start-up
and $(ratio peer_pss_idle_kb bare_pss_idle_kb) of its PSS here: what the stand-in adds above the floor is
the difference between the Tockmar column and the floor's.

## Waiting

| Figure | Tockmar | KTeaTime |
|---|---:|---:|
| resident size while counting, MiB | $(mib tockmar_rss_counting_kb) | $(mib peer_rss_counting_kb) |
| wake-ups (voluntary context switches, all threads) in $(fig tockmar_wait_seconds) s of a 60 s countdown | $(fig tockmar_wait_voluntary) | $(fig peer_wait_voluntary) |
| involuntary context switches in the same time | $(fig tockmar_wait_involuntary) | $(fig peer_wait_involuntary) |
| CPU time in the same time, ms | $(fig tockmar_wait_cpu_ms) | $(fig peer_wait_cpu_ms) |
| threads | $(fig tockmar_threads) | $(fig peer_threads) |
| lateness of the 60 s alarm, ms (window shown / first window after the dock) | $(fig tockmar_minute_late_ms) | $(fig peer_minute_late_ms) |

The waiting figures are taken from 1 s to 58 s after the countdown started,
so neither the start nor the alarm is in them.

## Alarm precision

$CYCLES countdowns of "0" minutes (the 10 ms minimum timer), from the Return
key as the X server hands it to the program to the window mapped again, less
10 ms. This holds the key's handling, the window manager's map and the X
round trips besides the timer, so it is never less than the real lateness:
median $(fig tockmar_zero_late_median_ms) ms, least $(fig tockmar_zero_late_min_ms) ms,
most $(fig tockmar_zero_late_max_ms) ms. The goal: within 20 ms at the median, never early.
From the window's unmap instead of the key, less 10 ms, the median is
$(fig tockmar_zero_hide_to_show_median_ms) ms.

The stand-in's timers alone (\`bench/timer_lateness\`: SetTimer, then
GetMessageA until WM_TIMER, on the host's clock), lateness in ms.

With the toolkit up on the X display:

$(timer_table "$WORK/timers-x11")

Without a display (no toolkit):

$(timer_table "$WORK/timers-none")

## Memory over many alarms and icon toggles

$REPEATS alarm cycles (Return starts a countdown of "0", the window hides
behind the icon, the alarm takes the icon away, shows the window and plays
a 10 ms sound file), then, in a fresh program, $REPEATS icon toggles during
a countdown (a click on the icon shows the window, Return hides it behind
the icon again), driven with \`xdotool\`. Private dirty memory (what the
process wrote itself and shares with nobody) a second after the start,
after the first 100 and after the last; the goal: the last within 64 kB
of the 100th.

| | after start, kB | after 100, kB | after $REPEATS, kB | growth 100 → $REPEATS, kB |
|---|---:|---:|---:|---:|
| alarm cycles | $(fig alarm_dirty_start_kb) | $(fig alarm_dirty_100_kb) | $(fig alarm_dirty_last_kb) | $(growth alarm_dirty_100_kb alarm_dirty_last_kb) |
| icon toggles | $(fig toggle_dirty_start_kb) | $(fig toggle_dirty_100_kb) | $(fig toggle_dirty_last_kb) | $(growth toggle_dirty_100_kb toggle_dirty_last_kb) |

## Windows executable

| Figure | Value |
|---|---:|
| size of tockmar.exe, bytes | $(fig exe_bytes) |
| start-up under Wine, ms (median of $RUNS, warm prefix, window mapped) | $(fig wine_startup_ms) |
| resident size under Wine after start-up, MiB (the program's process alone) | $(mib wine_rss_idle_kb) |
MD
}

mkdir -p "$ROOT/docs"
write_report | tee "$ROOT/docs/benchmarks.md"
