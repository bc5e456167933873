#!/bin/bash
# The main window as the X server and a real window manager see it: title,
# outer size and centre, top-most, no minimise or maximise, the status text
# drawn bold; screenshots of the idle window, the wrong-input message, the
# remaining time and "Fertig".
#   window.sh <tockmar> <source dir> <screenshot dir>
TOCKMAR=$1 SOURCE_DIR=$2 SCREENSHOTS=$3
source "$(dirname "$0")/lib.sh"
CONVERT=/usr/bin/convert

# Odd sizes: the halves are rounded down.
start_x 1025 767
start_wm
start_program

# --- What the window manager was told and made of it ----------------------
props=$(xprop -id "$MAIN")
grep -q '^_NET_WM_NAME(UTF8_STRING) = "Tockmar"$' <<<"$props" || fail "title: $(grep _NET_WM_NAME <<<"$props")"
grep -q '^_NET_WM_STATE(ATOM) = .*_NET_WM_STATE_ABOVE' <<<"$props" || fail "not kept above: $(grep _NET_WM_STATE <<<"$props")"
grep -q '_NET_WM_ICON(CARDINAL) =[[:space:]]*Icon (32 x 32)' <<<"$props" || fail "no 32 x 32 window icon"

# openbox always offers its minimise button; the hints ask for none.
actions=$(grep '^_NET_WM_ALLOWED_ACTIONS' <<<"$props")
for action in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
    ! grep -q "_NET_WM_ACTION_$action" <<<"$actions" || fail "window manager allows $action: $actions"
done
grep -q '_NET_WM_ACTION_CLOSE' <<<"$actions" || fail "no close: $actions"
read -r flags functions decorations _ < <(sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p' <<<"$props" | tr -d ',')
((flags & 1 && flags & 2)) || fail "Motif hints without functions and decorations: $flags"
((!(functions & 1) && !(functions & 8) && !(functions & 16))) || fail "Motif functions allow minimise or maximise: $functions"
((functions & 32)) || fail "Motif functions without close: $functions"
((!(decorations & 1) && !(decorations & 32) && !(decorations & 64))) || fail "Motif decorations with boxes: $decorations"

# Outer size and place, the window manager's frame included.
wait_for 10 frame_extents "$MAIN" || fail "no frame extents"
read -r left right top bottom < <(frame_extents "$MAIN")
geometry "$MAIN"
outer_w=$((W + left + right)) outer_h=$((H + top + bottom))
outer_x=$((X - left)) outer_y=$((Y - top))
[ "$outer_w x $outer_h" = "$MAIN_WINDOW_WIDTH x $MAIN_WINDOW_HEIGHT" ] ||
    fail "outer size $outer_w x $outer_h (frame $left $right $top $bottom)"
[ "$outer_x,$outer_y" = "$(((SCREEN_WIDTH - MAIN_WINDOW_WIDTH) / 2)),$(((SCREEN_HEIGHT - MAIN_WINDOW_HEIGHT) / 2))" ] ||
    fail "outer corner at $outer_x,$outer_y"
hints=$(xprop -id "$MAIN" WM_NORMAL_HINTS)
grep -q "minimum size: $W by $H" <<<"$hints" && grep -q "maximum size: $W by $H" <<<"$hints" ||
    fail "resizable: $hints"

# --- Screens --------------------------------------------------------------
screenshot idle
# The client area in COLOR_INACTIVEBORDER, the classic RGB(212,208,200).
colour=$(import -window root -crop "1x1+$((X + W - 4))+$((Y + H - 4))" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1)
[ "$colour" = "#D4D0C8" ] || fail "client area colour $colour"

type_keys "99:99"
press Return

# The status label's text against the same text drawn regular and bold.
dark_pixels() { "$CONVERT" "$@" -colorspace Gray -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:; }
reference() {
    local font
    font=$(fc-match -f '%{file}' "MS Sans Serif:$1")
    "$CONVERT" -size 150x25 xc:'#D4D0C8' -font "$font" -pointsize 16 -fill black -gravity north \
        -annotate +0+0 "falsche Eingabe" "$WORK/$1.png"
    dark_pixels "$WORK/$1.png"
}
regular=$(reference regular) bold=$(reference bold)
((regular > 0 && bold > regular)) || fail "reference texts: regular $regular, bold $bold"
# The keys reach the program and it paints the message some time after the
# tool has sent them.
shown=0
status_bold() {
    import -window root "$WORK/screen.png"
    shown=$(dark_pixels "$WORK/screen.png" -crop "150x25+$((X + 10))+$((Y + 45))" +repage)
    ((2 * shown > regular + bold))
}
wait_for 10 status_bold || fail "status text not bold: $shown dark pixels (regular $regular, bold $bold)"
echo "dark pixels of the status text: shown $shown, regular $regular, bold $bold"
screenshot wrong-input

# Back to 5 minutes; the countdown starts, the window hides, and the
# icon's window (no tray here) brings it back with the remaining time.
press BackSpace BackSpace BackSpace BackSpace BackSpace
type_keys "5"
press Return
wait_for 10 main_window_hidden || fail "window not hidden when the countdown started"
wait_for 10 fallback_window || fail "no icon window"
click_window "$(fallback_window | head -1)"
wait_for 10 main_window_shown || fail "a click on the icon did not show the window"
sleep 0.3  # one repaint after mapping
screenshot remaining

# An edit offers a new start; 0 minutes rings at once.
press BackSpace
type_keys "0"
press Return
wait_for 10 no_fallback_window || fail "the icon stayed after the alarm"
wait_for 10 main_window_shown || fail "the window did not come back at the alarm"
sleep 0.3
screenshot fertig
echo "screenshots in $SCREENSHOTS"
