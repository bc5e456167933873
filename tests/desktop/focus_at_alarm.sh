#!/bin/bash
# Who has the keyboard when the alarm brings the window back, with an xterm
# beside the program on a window manager:
#   typing: the person types in the xterm across the alarm, from 0.4 s
#     before it until 0.5 s after the window is seen, then Enter, "ok" and
#     Enter. The xterm gets every key; the window comes back above it with
#     "Fertig" and asks for attention; no key reaches it and no countdown
#     starts.
#   idle: the person has done nothing since starting the countdown. The
#     window comes back with the keyboard, and Esc ends the program.
#   focus_at_alarm.sh <tockmar> <source dir> openbox|xfwm4|xfwm4-prevention|kwin typing|idle [ROUNDS]
# The program's clock stands 4 s before the countdown's end when Enter is
# pressed, so that the alarm comes 3 to 4 s later: the program reads whole
# seconds. The typing starts 0.4 s before the earlier of the two.
TOCKMAR=$1 SOURCE_DIR=$2 MANAGER=$3 CASE=$4 ROUNDS=${5:-1}
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/at_spi.sh"

ALARM_AFTER=4
# The keys typed across the alarm go round these, one every 50 ms.
KEYS=(t y p e 1 2 m o r e)

start_x 1024 768
start_accessibility
case "$MANAGER" in
openbox) start_wm ;;
xfwm4 | xfwm4-prevention)
    prevention=false
    [ "$MANAGER" = xfwm4-prevention ] && prevention=true
    mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
    cat >"$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfwm4.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfwm4" version="1.0">
  <property name="general" type="empty">
    <property name="prevent_focus_stealing" type="bool" value="$prevention"/>
    <property name="focus_new" type="bool" value="true"/>
    <property name="use_compositing" type="bool" value="false"/>
  </property>
</channel>
EOF
    xfwm4 --compositor=off --sm-client-disable >"$WORK/xfwm4.log" 2>&1 &
    STARTED+=($!)
    wait_for 30 wm_running || fail "xfwm4 did not start"
    [ "$(timeout 10 xfconf-query -c xfwm4 -p /general/prevent_focus_stealing)" = "$prevention" ] ||
        fail "xfwm4's focus-stealing prevention is not $prevention"
    ;;
kwin)
    kwin_x11 --replace >"$WORK/kwin.log" 2>&1 &
    STARTED+=($!)
    wait_for 60 wm_running || fail "KWin did not start"
    ;;
*) fail "no such window manager: $MANAGER" ;;
esac

# The program's texts, the field's and the status label's, as AT-SPI reads them.
texts() { /usr/bin/python3 "$SOURCE_DIR/tests/desktop/window_texts.py"; }
focused_window() { xdotool getwindowfocus 2>/dev/null || true; }
# Every window of the managed stack, lowest first.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ',' | xargs -n1 printf '%d\n' 2>/dev/null; }
above_xterm() {
    local order
    order=$(stacking)
    local main xterm
    main=$(grep -nx "$((MAIN))" <<<"$order" | cut -d: -f1)
    xterm=$(grep -nx "$((XTERM))" <<<"$order" | cut -d: -f1)
    [ -n "$main" ] && [ -n "$xterm" ] && [ "$main" -gt "$xterm" ]
}
demands_attention() { xprop -id "$MAIN" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION; }
# What a failure shows besides the logs.
report() {
    echo "--- the xterm got: $(od -c "$TYPED" 2>/dev/null | head -5)"
    echo "--- the window: $(xprop -id "$MAIN" _NET_WM_STATE WM_HINTS _NET_WM_USER_TIME 2>&1 | tr '\n' ' ')"
    echo "--- focus on $(focused_window), main $MAIN, xterm $XTERM; stacking: $(stacking | tr '\n' ' ')"
    echo "--- texts: $(texts 2>&1)"
    echo "--- mapped at: $(cat "$MAPPED" 2>/dev/null) s after Enter"
}
failed() { report >&2; fail "$@"; }

library=$(faketime_library) || fail "libfaketime is missing"
for round in $(seq "$ROUNDS"); do
    TYPED="$WORK/typed-$round"
    : >"$TYPED"
    xterm -geometry 120x40+0+0 -title "xterm $round" -e sh -c "stty -echo; exec cat >'$TYPED'" &
    XTERM_PID=$!
    STARTED+=("$XTERM_PID")
    xterm_shown() { XTERM=$(xdotool search --onlyvisible --name "^xterm $round\$" | head -1) && [ -n "$XTERM" ]; }
    wait_for 30 xterm_shown || fail "the xterm did not appear"
    echo "+0" >"$WORK/clock"
    start_program LD_PRELOAD="$library" FAKETIME_TIMESTAMP_FILE="$WORK/clock" FAKETIME_NO_CACHE=1 \
        FAKETIME_DONT_FAKE_MONOTONIC=1
    type_keys "14:30"
    printf "%+d\n" "$(($(date -d 14:30 +%s) - $(date +%s) - ALARM_AFTER))" >"$WORK/clock"
    timed xdotool key Return
    entered=$EPOCHREALTIME
    wait_for 10 main_window_hidden || failed "the countdown did not start"
    # The moment the window was seen mapped, after Enter.
    MAPPED="$WORK/mapped-$round"
    (while ! viewable "$MAIN"; do sleep 0.01; done; seconds_since "$entered" >"$MAPPED.new" && mv "$MAPPED.new" "$MAPPED") &
    STARTED+=($!)
    if [ "$CASE" = typing ]; then
        # The person goes to the xterm, a click on it, and types there.
        click_window "$XTERM"
        wait_for 10 eval '[ "$(focused_window)" = "$XTERM" ]' || failed "the xterm did not take the focus"
        sleep "$(awk -v e="$(seconds_since "$entered")" -v a="$ALARM_AFTER" 'BEGIN { d = a - 1.4 - e; print (d > 0 ? d : 0) }')"
        began=$(seconds_since "$entered")
        typed=""
        after=0
        # Typed one by one until the window has been seen for 0.5 s, however
        # late the alarm comes.
        while ((after < 10)); do
            key=${KEYS[${#typed} % ${#KEYS[@]}]}
            xdotool key "$key"
            typed+=$key
            [ -e "$MAPPED" ] && after=$((after + 1))
            sleep 0.05
        done
        timed xdotool key --delay 50 Return o k Return
        ended=$(seconds_since "$entered")
        mapped=$(cat "$MAPPED")
        step "typed ${#typed} keys from $began s to $ended s after Enter; the window mapped at $mapped s"
        awk -v b="$began" -v m="$mapped" 'BEGIN { exit !(b < m) }' ||
            failed "the alarm came before the person typed"
        xterm_got_the_line() { printf '%s\nok\n' "$typed" | cmp -s - "$TYPED"; }
        wait_for 10 xterm_got_the_line || failed "the xterm did not get every key"
        wait_for 10 above_xterm || failed "the window is not above the xterm"
        wait_for 10 demands_attention || failed "the window does not ask for attention"
        [ "$(focused_window)" = "$XTERM" ] || failed "the keyboard is not the xterm's"
        [ "$(texts)" = $'14:30\tFertig' ] || failed "the window does not show the field as typed and Fertig"
        main_window_shown >/dev/null || failed "the window went away again"
        stop "$PROGRAM"
    else
        wait_for 10 main_window_shown || failed "the window did not come back"
        wait_for 10 test -e "$MAPPED" || failed "the window was not seen mapped"
        step "the window mapped at $(cat "$MAPPED") s after Enter"
        wait_for 10 main_has_focus || failed "the window did not get the keyboard"
        wait_for 10 above_xterm || failed "the window is not above the xterm"
        [ "$(texts)" = $'14:30\tFertig' ] || failed "the window does not show Fertig"
        timed xdotool key Escape
        wait_for 10 eval '! kill -0 "$PROGRAM" 2>/dev/null' || failed "Esc did not end the program"
    fi
    stop "$XTERM_PID"
    step "round $round: as it should be"
done
echo ok
