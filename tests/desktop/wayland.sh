#!/bin/bash
# In a Wayland session. Where an X server is there as well (XWayland) the
# window goes to X, where it is kept above others and centred ("both");
# on Wayland alone it runs there ("alone"), where no test can type into it:
# it is worked through AT-SPI as a screen reader works it, and a countdown
# to a clock time a few seconds ahead hides the window behind the icon's
# own window and rings. Either way a SIGTERM ends it at once with nothing
# said.
#   wayland.sh <tockmar> <source dir> both|alone
TOCKMAR=$1 SOURCE_DIR=$2 MODE=$3
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/at_spi.sh"

# weston's scene graph names each client's windows and their process.
scene_graph() { timeout 10 weston-debug scene-graph 2>/dev/null; }
weston_up() { scene_graph | grep -q '^Output'; }
on_wayland() { scene_graph | grep -q "PID $PROGRAM, .*top-level window 'Tockmar'"; }
icon_window_on_wayland() { scene_graph | grep -q "PID $PROGRAM, .*top-level window 'Tockmar l.*uft'"; }
counting_down() { ! on_wayland && icon_window_on_wayland; }
rung() { on_wayland && ! icon_window_on_wayland; }

start_weston() {
    weston --backend=headless-backend.so --width=1024 --height=768 --socket=tockmar-wayland --idle-time=0 \
        --debug --log="$WORK/weston.log" >/dev/null 2>&1 &
    STARTED+=($!)
    export WAYLAND_DISPLAY=tockmar-wayland XDG_SESSION_TYPE=wayland
    wait_for 30 weston_up || fail "weston did not start: $(tail -20 "$WORK/weston.log")"
}

if [ "$MODE" = both ]; then
    start_x 1024 768
    start_wm
fi
start_weston
if [ "$MODE" = alone ]; then
    start_accessibility
    # The program's clock, set by the screen reader's script as it starts
    # the countdown; the real one until then.
    echo "+0" >"$WORK/clock"
    start_screen_reader actions 14:30 "$WORK/clock"
    # What the program plays goes into a file.
    cat >"$WORK/asound.conf" <<END
pcm.!default {
    type file
    slave.pcm { type null }
    file "$WORK/played.raw"
    format raw
}
END
    export ALSA_CONFIG_PATH="$WORK/asound.conf"
fi

clock=()
if [ "$MODE" = alone ]; then
    # The program's clock comes to a little before 14:30 as the countdown
    # starts, however long the program took to start; its timers keep the
    # real clock.
    library=$(faketime_library) || fail "libfaketime is missing"
    clock=(LD_PRELOAD="$library" FAKETIME_TIMESTAMP_FILE="$WORK/clock" FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1)
fi
env "${clock[@]}" "$TOCKMAR" >"$WORK/program.out" 2>"$WORK/program.err" &
PROGRAM=$!
STARTED+=("$PROGRAM")
started=$SECONDS
said() { echo "the program said: $(cat "$WORK/program.err")"; }

if [ "$MODE" = both ]; then
    wait_for 30 main_window_shown || fail "no window on X after $((SECONDS - started)) s; $(said);
weston's windows: $(scene_graph | grep -i 'window')"
    MAIN=$(main_window_shown | head -1)
    ! on_wayland || fail "a window on Wayland as well: $(scene_graph | grep "PID $PROGRAM")"
    grep -q '_NET_WM_STATE_ABOVE' < <(xprop -id "$MAIN" _NET_WM_STATE) || fail "not kept above: $(xprop -id "$MAIN" _NET_WM_STATE)"
    wait_for 10 frame_extents "$MAIN" || fail "no frame extents"
    read -r left _ top _ < <(frame_extents "$MAIN")
    geometry "$MAIN"
    [ "$((X - left)),$((Y - top))" = "$((SCREEN_WIDTH / 2 - 90)),$((SCREEN_HEIGHT / 2 - 60))" ] ||
        fail "outer corner at $((X - left)),$((Y - top))"
else
    wait_for 30 on_wayland || fail "no window on Wayland after $((SECONDS - started)) s; $(said);
weston's windows: $(scene_graph | grep -i 'window'); weston: $(tail -20 "$WORK/weston.log")"
fi
echo "window up after $((SECONDS - started)) s"
if [ "$MODE" = alone ]; then
    wait_for 30 counting_down || fail "no countdown: the window not hidden behind the icon's window after \
$((SECONDS - started)) s; weston's windows: $(scene_graph | grep -i 'window'); the screen reader: $(cat "$WORK/reader.log")"
    echo "counting down after $((SECONDS - started)) s"
    screen_reader_verdict
    wait_for 10 rung || fail "after the alarm: $(scene_graph | grep -i 'window')"
    played() { [ -s "$WORK/played.raw" ]; }
    wait_for 10 played || fail "nothing played at the alarm; $(said)"
    echo "rung after $((SECONDS - started)) s, $(stat -c %s "$WORK/played.raw") bytes played"
fi

# Still there a moment later, then a signal ends it.
sleep 1
kill -0 "$PROGRAM" 2>/dev/null || fail "the program ended by itself; $(said)"
kill -TERM "$PROGRAM"
ended=$SECONDS
code=0
wait "$PROGRAM" || code=$?
echo "exit status $code, $((SECONDS - ended)) s after the signal"
[ "$code" -eq $((128 + 15)) ] || fail "not ended by the signal: status $code; $(said)"
[ ! -s "$WORK/program.err" ] || fail "$(said)"
echo ok
