# The rounds of a test of who has the keyboard when the alarm brings the
# window back, with an xterm beside the program. Sourced after lib.sh by a
# test that says how a person works on its desktop and how it reads what
# the desktop did:
#   focus_enter_time      the new window gets 14:30 typed into its field
#   focus_press KEY...    keys pressed wherever the keyboard is
#   focus_go_to_xterm     the person makes the xterm theirs, by a click
#   focus_on_xterm, focus_on_main    whose the keyboard is
#   focus_above_xterm     the window is shown above the xterm, here
#   focus_asks_attention  the window asks for attention
#   focus_seen            a line on what the desktop says of the windows
# focus_rounds typing|idle ROUNDS:
#   typing: the person types in the xterm across the alarm, from 0.4 s
#     before it until 0.5 s after the window is seen, then Enter, "ok" and
#     Enter. The xterm gets every key; the window comes back above it with
#     "Fertig" and asks for attention; no key reaches it and no countdown
#     starts.
#   idle: the person has done nothing since starting the countdown. The
#     window comes back with the keyboard, and Esc ends the program.
# The program's clock stands 4 s before the countdown's end when Enter is
# pressed, so that the alarm comes 3 to 4 s later: the program reads whole
# seconds. The typing starts 0.4 s before the earlier of the two.

ALARM_AFTER=4
# The keys typed across the alarm go round these, one every 50 ms.
KEYS=(t y p e 1 2 m o r e)

# The program's texts, the field's and the status label's, as AT-SPI reads them.
texts() { /usr/bin/python3 "$SOURCE_DIR/tests/desktop/window_texts.py"; }
# What a failure shows besides the logs.
focus_report() {
    echo "--- the xterm got: $(od -c "$TYPED" 2>/dev/null | head -5)"
    echo "--- the window: $(xprop -id "$MAIN" _NET_WM_STATE WM_HINTS _NET_WM_USER_TIME 2>&1 | tr '\n' ' ')"
    echo "--- $(focus_seen 2>&1)"
    echo "--- texts: $(texts 2>&1)"
    echo "--- mapped at: $(cat "$MAPPED" 2>/dev/null) s after Enter"
}
failed() { focus_report >&2; fail "$@"; }

focus_rounds() {
    local case=$1 rounds=$2 library round entered began ended typed after key mapped limit
    library=$(faketime_library) || fail "libfaketime is missing"
    for round in $(seq "$rounds"); do
        TYPED="$WORK/typed-$round"
        MAPPED="$WORK/mapped-$round"
        XTERM_TITLE="xterm $round"
        : >"$TYPED"
        xterm -geometry 120x40+0+0 -title "$XTERM_TITLE" -e sh -c "stty -echo; exec cat >'$TYPED'" &
        XTERM_PID=$!
        STARTED+=("$XTERM_PID")
        # Each window by its own process: where the manager's frames are
        # drawn by a client of its own (mutter from GNOME 44), they bear
        # the title too, and the program's frame is made anew each time
        # the window is shown.
        xterm_shown() {
            XTERM=$(xdotool search --all --onlyvisible --pid "$XTERM_PID" --name "^$XTERM_TITLE\$" | head -1) && [ -n "$XTERM" ]
        }
        wait_for 30 xterm_shown || fail "the xterm did not appear"
        echo "+0" >"$WORK/clock"
        start_program LD_PRELOAD="$library" FAKETIME_TIMESTAMP_FILE="$WORK/clock" FAKETIME_NO_CACHE=1 \
            FAKETIME_DONT_FAKE_MONOTONIC=1
        MAIN=$(xdotool search --all --onlyvisible --pid "$PROGRAM" --name '^Tockmar$' | head -1)
        [ -n "$MAIN" ] || fail "the program's own window is not among the windows named Tockmar"
        focus_enter_time
        printf "%+d\n" "$(($(date -d 14:30 +%s) - $(date +%s) - ALARM_AFTER))" >"$WORK/clock"
        focus_press Return
        entered=$EPOCHREALTIME
        wait_for 10 main_window_hidden || failed "the countdown did not start"
        # The moment the window was seen mapped, after Enter.
        (while ! viewable "$MAIN"; do sleep 0.01; done; seconds_since "$entered" >"$MAPPED.new" && mv "$MAPPED.new" "$MAPPED") &
        STARTED+=($!)
        if [ "$case" = typing ]; then
            focus_go_to_xterm
            wait_for 10 focus_on_xterm || failed "the xterm did not take the focus"
            sleep "$(awk -v e="$(seconds_since "$entered")" -v a="$ALARM_AFTER" 'BEGIN { d = a - 1.4 - e; print (d > 0 ? d : 0) }')"
            began=$(seconds_since "$entered")
            typed=""
            after=0
            # Typed one by one until the window has been seen for 0.5 s,
            # however late the alarm comes, within a bound.
            limit=$((${entered/[.,]/} + (ALARM_AFTER + 10) * 1000000))
            while ((after < 10)); do
                ((${EPOCHREALTIME/[.,]/} < limit)) || failed "the window did not come back within $((ALARM_AFTER + 10)) s of Enter"
                key=${KEYS[${#typed} % ${#KEYS[@]}]}
                focus_press "$key"
                typed+=$key
                [ -e "$MAPPED" ] && after=$((after + 1))
                sleep 0.05
            done
            focus_press Return o k Return
            ended=$(seconds_since "$entered")
            mapped=$(cat "$MAPPED")
            step "typed ${#typed} keys from $began s to $ended s after Enter; the window mapped at $mapped s"
            awk -v b="$began" -v m="$mapped" 'BEGIN { exit !(b < m) }' ||
                failed "the alarm came before the person typed"
            xterm_got_the_line() { printf '%s\nok\n' "$typed" | cmp -s - "$TYPED"; }
            wait_for 10 xterm_got_the_line || failed "the xterm did not get every key"
            wait_for 10 focus_above_xterm || failed "the window is not above the xterm"
            wait_for 10 focus_asks_attention || failed "the window does not ask for attention"
            focus_on_xterm || failed "the keyboard is not the xterm's"
            [ "$(texts)" = $'14:30\tFertig' ] || failed "the window does not show the field as typed and Fertig"
            main_window_shown >/dev/null || failed "the window went away again"
            stop "$PROGRAM"
        else
            wait_for 10 main_window_shown || failed "the window did not come back"
            wait_for 10 test -e "$MAPPED" || failed "the window was not seen mapped"
            step "the window mapped at $(cat "$MAPPED") s after Enter"
            wait_for 10 focus_on_main || failed "the window did not get the keyboard"
            wait_for 10 focus_above_xterm || failed "the window is not above the xterm"
            [ "$(texts)" = $'14:30\tFertig' ] || failed "the window does not show Fertig"
            focus_press Escape
            wait_for 10 eval '! kill -0 "$PROGRAM" 2>/dev/null' || failed "Esc did not end the program"
        fi
        stop "$XTERM_PID"
        step "round $round: as it should be"
    done
    echo ok
}
