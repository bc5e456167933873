#!/bin/bash
# In a Wayland session. Where an X server is there as well (XWayland) the
# window goes to X, where it is kept above others and centred ("both");
# on Wayland alone it runs there ("alone"), where no test can type into it:
# it is worked through AT-SPI as a screen reader works it, and a countdown
# of 0 minutes rings. Either way a SIGTERM ends it at once with nothing
# said.
#   wayland.sh <tockmar> <source dir> both|alone
TOCKMAR=$1 SOURCE_DIR=$2 MODE=$3
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/at_spi.sh"

# weston's scene graph names each client's windows and their process.
scene_graph() { timeout 10 weston-debug scene-graph 2>/dev/null; }
weston_up() { scene_graph | grep -q '^Output'; }
on_wayland() { scene_graph | grep -q "PID $PROGRAM, .*top-level window 'Tockmar'"; }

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
    start_screen_reader actions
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

"$TOCKMAR" >"$WORK/program.out" 2>"$WORK/program.err" &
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
    screen_reader_verdict
    # The chime is played whole before the alarm's handler returns.
    played() { [ "$(stat -c %s "$WORK/played.raw")" -gt 0 ]; }
    wait_for 30 played || fail "nothing played at the alarm; $(said)"
    echo "played $(stat -c %s "$WORK/played.raw") bytes"
    on_wayland || fail "the window is no longer on Wayland: $(scene_graph | grep -i 'window')"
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
