#!/bin/bash
# The main window with a window manager that starts together with the
# program, and one that is replaced while the window is shown, while it is
# hidden, and that starts, takes over or restarts just as the window is
# shown again: each time the window ends up on the screen, framed,
# the program's size outside, centred and kept above.
#   window_manager.sh <tockmar> <source dir> [starts]
TOCKMAR=$1 SOURCE_DIR=$2 STARTS=${3:-5}
source "$(dirname "$0")/lib.sh"

# What the window manager made of a window, for a failure; the logs and
# the window tree come with every failure.
seen() {
    xwininfo -id "$1" | grep -E 'Absolute|Width|Height|Map State'
    xprop -id "$1" _NET_FRAME_EXTENTS _NET_WM_STATE WM_STATE
}

# on_screen WHAT ID: the window is viewable, framed where it belongs and
# kept above, within generous deadlines.
on_screen() {
    local started=$SECONDS
    wait_for 30 viewable "$2" || fail "$1: not on the screen after $((SECONDS - started)) s
$(seen "$2")"
    wait_for 10 placed_as_asked "$2" || fail "$1: framed at $OUTER_X,$OUTER_Y, $OUTER_W x $OUTER_H outside
$(seen "$2")"
    kept_above "$2" || fail "$1: not kept above
$(seen "$2")"
    echo "$1: on the screen after $((SECONDS - started)) s"
}

# The icon's own window, into ICON; while a manager takes it over it is
# for a moment not on the screen.
icon_shown() { ICON=$(fallback_window | head -1) && [ -n "$ICON" ]; }
click_icon() {
    wait_for 10 icon_shown || fail "$1: the icon's window is not on the screen"
    click_window "$ICON"
}

# The program has asked for its window: it is on the screen, or it carries
# the state the toolkit sets as it asks for a map (a manager removes it when
# the window is withdrawn).
asked_to_show() { viewable "$MAIN" || xprop -id "$MAIN" _NET_WM_STATE | grep -q ' = '; }
withdrawn() { ! asked_to_show; }

# show_by_icon WHAT [X Y]: a click on the icon's window (at X Y if given)
# until the program asks for its window; a click that comes while a manager
# takes the icon's window over can miss it.
show_by_icon() {
    local what=$1 try
    for try in 1 2 3; do
        if [ $# -ge 3 ] && ((try == 1)); then click_at "$2" "$3"; else click_icon "$what"; fi
        wait_for 5 asked_to_show && return 0
    done
    fail "$what: three clicks on the icon did not show the window"
}

# replace_wm: a new openbox takes over from the running one; waits until it
# has claimed the screen.
replace_wm() {
    local old
    old=$(wm_check_window)
    launch_wm --replace
    wait_for 30 wm_other_than "$old" || fail "the new openbox did not take over"
}

start_x 1025 767

# --- Manager and program at the same moment, several times ----------------
OUTER_X= OUTER_Y= OUTER_W= OUTER_H=
for ((start = 1; start <= STARTS; start++)); do
    launch_wm
    launch_program
    wait_for 30 program_window_named Tockmar || fail "start $start: no main window"
    on_screen "start $start" "$(program_window_named Tockmar)"
    stop "$PROGRAM"
    stop "$WM"
done

# --- Replaced while the window is shown -----------------------------------
start_wm
start_program
replace_wm
on_screen "replaced while shown" "$MAIN"

# --- Replaced while it is hidden, then shown ------------------------------
type_keys 5
press Return
wait_for 10 withdrawn || fail "window not hidden when the countdown started
$(seen "$MAIN")"
replace_wm
show_by_icon "hidden, replaced"
on_screen "hidden, replaced, shown" "$MAIN"

# --- Shown again just as a manager starts, takes over or restarts ---------
# The click as soon as the new manager has claimed the screen: the window
# is shown while that manager may still be setting up.
for round in 1 2 3 4 5 6; do
    old=
    click_icon "round $round"
    wait_for 10 withdrawn || fail "round $round: a click on the icon did not hide the window
$(seen "$MAIN")"
    wait_for 10 icon_shown || fail "round $round: the icon's window is not on the screen"
    geometry "$ICON"
    case $((round % 3)) in
        1)
            how="a manager starts"
            stop "$WM"
            launch_wm
            ;;
        2)
            how="a manager takes over"
            old=$(wm_check_window)
            launch_wm --replace
            ;;
        0)
            # It starts again as the same client, with the same window to
            # name it: the click comes while it restarts.
            how="the manager restarts"
            timed openbox --restart
            ;;
    esac
    # It claims the screen before it looks at the windows already there.
    wait_for 30 wm_other_than "${old:-}" || fail "round $round: openbox did not start"
    show_by_icon "shown as $how, round $round" $((X + W / 2)) $((Y + H / 2))
    on_screen "shown as $how, round $round" "$MAIN"
done
echo ok
