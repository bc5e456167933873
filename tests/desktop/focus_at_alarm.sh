#!/bin/bash
# Who has the keyboard when the alarm brings the window back, with an xterm
# beside the program on a window manager, the keys typed through XTEST; the
# cases, typing and idle, are told in focus_rounds.sh.
#   focus_at_alarm.sh <tockmar> <source dir> openbox|xfwm4|xfwm4-prevention|kwin typing|idle [ROUNDS]
TOCKMAR=$1 SOURCE_DIR=$2 MANAGER=$3 CASE=$4 ROUNDS=${5:-1}
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/at_spi.sh"
source "$(dirname "$0")/focus_rounds.sh"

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

focused_window() { xdotool getwindowfocus 2>/dev/null || true; }
# Every window of the managed stack, lowest first.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ',' | xargs -n1 printf '%d\n' 2>/dev/null; }
focus_above_xterm() {
    local order
    order=$(stacking)
    local main xterm
    main=$(grep -nx "$((MAIN))" <<<"$order" | cut -d: -f1)
    xterm=$(grep -nx "$((XTERM))" <<<"$order" | cut -d: -f1)
    [ -n "$main" ] && [ -n "$xterm" ] && [ "$main" -gt "$xterm" ]
}
focus_asks_attention() { xprop -id "$MAIN" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION; }
focus_on_xterm() { [ "$(focused_window)" = "$XTERM" ]; }
focus_on_main() { main_has_focus; }
focus_seen() { echo "focus on $(focused_window), main $MAIN, xterm $XTERM; stacking: $(stacking | tr '\n' ' ')"; }
focus_enter_time() { type_keys "14:30"; }
focus_press() { if (($# == 1)); then xdotool key "$1"; else xdotool key --delay 50 "$@"; fi; }
focus_go_to_xterm() { click_window "$XTERM"; }

focus_rounds "$CASE" "$ROUNDS"
