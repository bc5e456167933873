#!/bin/bash
# The notification icon on the panels people run, as a person meets it: a
# panel of its own on an X server of the test's own (waybar on a headless
# sway), a session bus of the test's own, a two-minute countdown, then real
# clicks of the pointer where the panel draws the icon: left twice, right
# twice, each showing or hiding the window, and after each, with the
# pointer moved away, no menu, popup or tip left open. At the countdown's
# end the window is back and the icon gone. "later": the panel starts
# while the icon stands in a window of its own, and takes it in.
#   panel.sh <tockmar> <source dir> xfce|tint2|polybar|plasma|lxqt|waybar [later]
TOCKMAR=$1 SOURCE_DIR=$2 PANEL_KIND=$3 WHEN=${4:-first}
# wlroots' Xwayland takes a free X display among the first 33 only, which
# the X servers of a busy machine may all hold: as root, sway's session
# gets a /tmp and abstract sockets of its own (but where the program or the
# tests are under /tmp).
if [ "$PANEL_KIND" = waybar ] && ((EUID == 0)) && [ -z "${PANEL_OWN_TMP:-}" ] &&
    [[ $(realpath "$TOCKMAR") != /tmp/* && $(realpath "$SOURCE_DIR") != /tmp/* && $(realpath "$0") != /tmp/* ]]; then
    exec unshare --mount --net env PANEL_OWN_TMP=1 \
        bash -c 'mount -t tmpfs -o mode=1777 tmpfs /tmp && exec bash "$@"' panel "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
CONFIGS="$SOURCE_DIR/tests/desktop/panels"
SCREENSHOTS="$WORK/screenshots"
# Long enough for the clicks on a loaded machine; the end comes that long
# after the Enter, on no boundary of the clock's seconds.
COUNTDOWN_MINUTES=${COUNTDOWN_MINUTES:-2}

# Where the bus's traffic goes, shown when the test fails.
start_bus_log() {
    dbus-monitor --session >"$WORK/bus-monitor.txt" 2>&1 &
    STARTED+=("$!")
    wait_for 10 grep -q NameAcquired "$WORK/bus-monitor.txt" || fail "dbus-monitor did not start"
}

# The item's calls and the menu's, from the bus log.
show_item_traffic() {
    echo "--- calls on the item and its menu, and its signals:"
    grep -E -A3 'path=/(StatusNotifierItem|Menu)' "$WORK/bus-monitor.txt" | grep -v -e '^--$' | tail -n 80
}

# A failure keeps the screenshots, out of the test's folder, which goes.
fail_panel() {
    local kept
    show_item_traffic >&2 || true
    screenshot_screen "failed" 2>/dev/null || true
    local keep_in=${TMPDIR:-/tmp}
    # A /tmp of the test's own goes with it.
    [ -z "${PANEL_OWN_TMP:-}" ] || keep_in=/var/tmp
    kept=$(mktemp -d "$keep_in/tockmar-panel-$PANEL_KIND.XXXXXX") && cp "$SCREENSHOTS"/*.png "$kept/" &&
        step "screenshots: $(echo "$kept"/*.png)"
    fail "$@"
}

screenshot_screen() {
    mkdir -p "$SCREENSHOTS"
    grab 0 0 "$SCREEN_WIDTH" "$SCREEN_HEIGHT" >"$SCREENSHOTS/$1.png"
}

# grab X Y W H: that part of the screen as a PNG, on standard output.
grab() {
    if [ "$PANEL_KIND" = waybar ]; then
        grim -g "$1,$2 ${3}x$4" -
    else
        import -window root -crop "${3}x$4+$1+$2" +repage png:-
    fi
}

# --- Each panel: start it, and where it draws the icon --------------------

# drawn_in X Y W H: the middle of what is drawn in that strip on other than
# the panel's own colour. The strip holds nothing but the icon; its edges,
# where a panel draws its border, are left out.
drawn_in() {
    local box w h x y
    box=$(grab $(($1 + 3)) $(($2 + 3)) $(($3 - 6)) $(($4 - 6)) | convert png:- -fuzz 12% -trim -format '%w %h %X %Y' info:) ||
        return 1
    read -r w h x y <<<"$box"
    # Nothing but the panel: the trim leaves one pixel.
    ((w >= 8 && h >= 8 && w <= 48 && h <= 48)) || return 1
    echo "$(($1 + 3 + ${x#+} + w / 2)) $(($2 + 3 + ${y#+} + h / 2))"
}

start_xfce() {
    start_panel
}
# The notification area's window in the panel along the bottom, at least
# an icon wide: the area shrinks to nothing while it holds no icon.
xfce_icon_spot() {
    local id
    for id in $(xdotool search --onlyvisible --classname '^wrapper-2.0$'); do
        geometry "$id"
        ((W >= 16 && H >= 16 && Y >= SCREEN_HEIGHT - 40)) || continue
        echo "$((X + W / 2)) $((Y + H / 2))"
        return 0
    done
    return 1
}

start_tint2() {
    tint2 -c "$CONFIGS/tint2rc" >>"$WORK/panel.log" 2>&1 &
    PANEL=$!
    STARTED+=("$PANEL")
    wait_for 30 xdotool search --classname '^tint2$' || fail "tint2 did not start"
}
# The program's own window embedded in the XEmbed area.
tray_icon_spot() {
    local id
    id=$(tray_icon_window) || return 1
    geometry "$id"
    ((W >= 8 && H >= 8)) || return 1
    echo "$((X + W / 2)) $((Y + H / 2))"
}
tint2_icon_spot() { tray_icon_spot; }

start_polybar() {
    polybar -c "$CONFIGS/polybar.ini" -r test >>"$WORK/panel.log" 2>&1 &
    PANEL=$!
    STARTED+=("$PANEL")
    wait_for 30 xdotool search --name '^Polybar tray window$' || fail "polybar did not start"
}
polybar_icon_spot() { tray_icon_spot; }

start_lxqt() {
    mkdir -p "$XDG_CONFIG_HOME/lxqt"
    cp "$CONFIGS/lxqt-panel.conf" "$XDG_CONFIG_HOME/lxqt/panel.conf"
    lxqt-panel >>"$WORK/panel.log" 2>&1 &
    PANEL=$!
    STARTED+=("$PANEL")
    wait_for 30 sni_host_registered || fail "the panel's notification area did not start"
    wait_for 30 lxqt_panel_window || fail "no panel window"
}
lxqt_panel_window() { xdotool search --onlyvisible --classname '^lxqt-panel$' | head -1; }
# The panel holds nothing but the icon.
lxqt_icon_spot() {
    local id
    id=$(lxqt_panel_window) || return 1
    [ -n "$id" ] || return 1
    geometry "$id"
    drawn_in "$X" "$Y" "$W" "$H"
}

# Plasma's watcher is a module of kded's (kded5 in Plasma 5, kded6 in
# Plasma 6), loaded as a Plasma session would; the shell draws with the
# toolkit's software renderer, on Xvfb.
KDED=$(basename "$(command -v kded6 || command -v kded5 || echo kded)")
# kded_loaded MODULE: kded answers that the module is loaded.
kded_loaded() {
    KDED_ANSWER=$(gdbus call --session --timeout 5 --dest "org.kde.$KDED" --object-path /kded \
        --method "org.kde.$KDED.loadModule" "$1" 2>&1)
    [ "$KDED_ANSWER" = "(true,)" ]
}
sni_watcher_up() { watcher_property ProtocolVersion; }
start_plasma() {
    mkdir -p "$XDG_CONFIG_HOME"
    cp "$CONFIGS/plasma-org.kde.plasma.desktop-appletsrc" "$XDG_CONFIG_HOME/"
    "$KDED" >>"$WORK/kded.log" 2>&1 &
    STARTED+=("$!")
    wait_for 30 kded_loaded statusnotifierwatcher || fail "$KDED did not load the watcher: $KDED_ANSWER"
    wait_for 10 sni_watcher_up || fail "$KDED loaded the watcher, but it is not on the bus"
    QT_QUICK_BACKEND=software plasmashell --no-respawn >>"$WORK/panel.log" 2>&1 &
    PANEL=$!
    STARTED+=("$PANEL")
    wait_for 60 sni_host_registered || fail "Plasma's notification area did not start"
    wait_for 60 plasma_panel_window || fail "no panel window"
}
plasma_panel_window() {
    local id
    for id in $(xdotool search --onlyvisible --classname '^plasmashell$'); do
        geometry "$id"
        ((Y + H == SCREEN_HEIGHT && H <= 64 && W == SCREEN_WIDTH)) && { echo "$id"; return 0; }
    done
    return 1
}
# Plasma 6's panel floats: its window holds a margin around the panel
# itself, which is then the strip to look in: what is left of the window
# with the margin's colour trimmed away, where that leaves most of its
# width, less the rounded corners.
plasma_icon_spot() {
    local id box w h x y
    id=$(plasma_panel_window) || return 1
    geometry "$id"
    box=$(grab "$X" "$Y" "$W" "$H" | convert png:- -trim -format '%w %h %X %Y' info:) || return 1
    read -r w h x y <<<"$box"
    if ((w >= W / 2 && w < W - 4)); then
        drawn_in $((X + ${x#+} + 4)) $((Y + ${y#+} + 4)) $((w - 8)) $((h - 8))
    else
        drawn_in "$X" "$Y" "$W" "$H"
    fi
}

# sway will not run as root: it and waybar run as nobody, in a folder of
# their own, on a session bus that lets every user of the machine in. The
# program runs on sway's Xwayland, and is typed into there; the pointer is
# sway's own.
WAYLAND_USER=$( ((EUID == 0)) && echo nobody || id -un)
# as_wayland_user COMMAND...: sets AS_WAYLAND_USER to run it as that user
# in sway's folder, started by itself so that the process started is the
# one that stop_all ends.
as_wayland_user() {
    local as=()
    ((EUID != 0)) || as=(runuser -u "$WAYLAND_USER" --)
    AS_WAYLAND_USER=("${as[@]}" env -i PATH="$PATH" HOME="$SWAY_HOME" XDG_RUNTIME_DIR="$SWAY_HOME/runtime"
        XDG_CONFIG_HOME="$SWAY_HOME/config" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" "$@")
}
start_shared_session_bus() {
    cat >"$WORK/bus.conf" <<END
<busconfig>
  <type>session</type>
  <listen>unix:path=$SWAY_HOME/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
END
    : >"$WORK/bus"
    dbus-daemon --nofork --config-file="$WORK/bus.conf" --print-address=3 3>"$WORK/bus" >"$WORK/dbus.log" 2>&1 &
    STARTED+=("$!")
    wait_for 30 session_display_written "$WORK/bus" || fail "the session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus")
    export DBUS_SESSION_BUS_ADDRESS
}
sway_socket() { compgen -G "$SWAY_HOME/runtime/sway-ipc.*.sock"; }
sway_up() { swaymsg -s "$(sway_socket)" -t get_outputs | grep -q HEADLESS-1 && test -s "$SWAY_HOME/display"; }
start_sway() {
    chmod o+x "$WORK"
    SWAY_HOME="$WORK/sway"
    mkdir -p "$SWAY_HOME/runtime" "$SWAY_HOME/config"
    chmod 700 "$SWAY_HOME/runtime"
    # The source tree may be closed to that user.
    cp "$CONFIGS/sway.config" "$CONFIGS/waybar.json" "$CONFIGS/waybar.css" "$SWAY_HOME/config/"
    chown -R "$WAYLAND_USER" "$SWAY_HOME"
    start_shared_session_bus
    as_wayland_user WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$SWAY_HOME/config/sway.config"
    "${AS_WAYLAND_USER[@]}" >>"$WORK/sway.log" 2>&1 &
    STARTED+=("$!")
    # wlroots looks for a free X display among the first 33 only.
    wait_for 60 sway_up || fail "sway did not start$(grep -q 'Failed to start Xwayland' "$WORK/sway.log" &&
        echo ": no Xwayland, with these displays taken: $(ls /tmp/.X11-unix | tr '\n' ' ')")"
    SWAYSOCK=$(sway_socket)
    WAYLAND_DISPLAY=$(compgen -G "$SWAY_HOME/runtime/wayland-[0-9]" | head -1)
    DISPLAY=$(cat "$SWAY_HOME/display")
    export SWAYSOCK WAYLAND_DISPLAY DISPLAY
    SCREEN_WIDTH=1024 SCREEN_HEIGHT=768
    wait_for 30 xwininfo -root || fail "no Xwayland at $DISPLAY"
    # A headless sway has no pointer of its own.
    python3 "$SOURCE_DIR/tests/desktop/virtual_pointer.py" >"$WORK/pointer.log" 2>&1 &
    STARTED+=("$!")
    wait_for 30 grep -q ready "$WORK/pointer.log" || fail "no virtual pointer"
}
start_waybar() {
    as_wayland_user WAYLAND_DISPLAY="$WAYLAND_DISPLAY" \
        waybar -c "$SWAY_HOME/config/waybar.json" -s "$SWAY_HOME/config/waybar.css"
    "${AS_WAYLAND_USER[@]}" >>"$WORK/panel.log" 2>&1 &
    PANEL=$!
    STARTED+=("$PANEL")
    wait_for 30 sni_host_registered || fail "waybar's notification area did not start"
}
# The bar along the bottom holds nothing but the tray.
waybar_icon_spot() { drawn_in 0 $((SCREEN_HEIGHT - 30)) "$SCREEN_WIDTH" 30; }
# A menu of the bar's is a surface of sway's, no X window: above the icon,
# beside the program's window, only the background is drawn.
waybar_nothing_else_open() {
    local box
    box=$(grab 0 $((SCREEN_HEIGHT - 230)) 400 200 | convert png:- -fuzz 12% -trim -format '%w %h' info:)
    [ "$box" = "1 1" ]
}

# --- The panel's windows, and ours ----------------------------------------

# The windows on the screen: the top-level windows that
# are mapped (override-redirect menus and tips among them) but the frame of
# the program's main window.
mapped_windows() {
    local id main_frame
    main_frame=$(top_level_of "$MAIN")
    for id in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
        [ "$id" = "$main_frame" ] && continue
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        echo "$id"
    done
}

# top_level_of ID: the child of the root window that holds ID.
top_level_of() {
    local id parent root
    # In hexadecimal, as xwininfo names windows.
    id=$(printf '0x%x' "$1")
    root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    while parent=$(xwininfo -children -id "$id" 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
        [ -n "$parent" ] && [ "$parent" != "$root" ]; do
        id=$parent
    done
    echo "$id"
}

describe_windows() {
    local id
    for id in "$@"; do
        echo "$id $(xwininfo -id "$id" | sed -n 's/.*geometry \(.*\)/\1/p') $(xprop -id "$id" WM_CLASS _NET_WM_WINDOW_TYPE 2>/dev/null | tr '\n' ' ')"
    done
}

# Mapped now and not before the clicks.
new_windows() { comm -13 <(sort <<<"$BEFORE") <(mapped_windows | sort); }
nothing_new_open() {
    [ -z "$(new_windows)" ] || return 1
    ! declare -F "${PANEL_KIND}_nothing_else_open" >/dev/null || "${PANEL_KIND}_nothing_else_open"
}

# holds_for SECONDS COMMAND...: COMMAND holds all that time.
holds_for() {
    local until=$((SECONDS + $1))
    shift
    while ((SECONDS < until)); do
        "$@" >/dev/null 2>&1 || return 1
        sleep 0.2
    done
}

# The pointer away from the panel and the window, where nothing is.
pointer_away() { pointer_to "$((SCREEN_WIDTH - 20))" 20; }
pointer_to() {
    if [ "$PANEL_KIND" = waybar ]; then
        swaymsg -q seat seat0 cursor set "$1" "$2"
    else
        xdotool mousemove "$1" "$2"
    fi
}
# click_spot X Y BUTTON, the pointer elsewhere before.
click_spot() {
    if [ "$PANEL_KIND" = waybar ]; then
        swaymsg -q seat seat0 cursor set "$1" "$2" &&
            swaymsg -q seat seat0 cursor press "button$3" && swaymsg -q seat seat0 cursor release "button$3"
    else
        # A move with --sync to where the pointer already is waits for a
        # motion that never comes: pointer_away came first.
        xdotool mousemove --sync "$1" "$2" click "$3"
    fi
}

click_icon() {
    local spot
    # Clicks as a person's, farther apart than a double click (the
    # toolkit's 400 ms): the XEmbed icon drops a right button's second.
    sleep 0.5
    wait_for 20 "${PANEL_KIND}_icon_spot" || fail_panel "the icon is not on the panel"
    spot=$("${PANEL_KIND}_icon_spot")
    step "icon at $spot"
    timed click_spot ${spot% *} ${spot#* } "$1"
}

# --- The session ----------------------------------------------------------

if [ "$PANEL_KIND" = waybar ]; then
    start_sway
else
    start_x 1024 768
    start_wm
    start_session_bus
fi
start_bus_log
[ "$WHEN" = later ] || "start_$PANEL_KIND"
start_program

pointer_away
type_keys "$COUNTDOWN_MINUTES"
press Return
# The keys arrived: the window hid.
wait_for 20 main_window_hidden || fail_panel "the window did not hide when the countdown started"
ENTERED=$SECONDS
if [ "$WHEN" = later ]; then
    wait_for 20 fallback_window || fail_panel "no icon window of its own before the panel came"
    "start_$PANEL_KIND"
    wait_for 20 no_fallback_window || fail_panel "the icon's own window stayed beside the panel's icon"
fi
# A panel's first start on a fresh machine builds its caches.
wait_for 60 "${PANEL_KIND}_icon_spot" || fail_panel "the panel shows no icon"
wait_for 10 no_fallback_window || fail_panel "the icon's own window stayed beside the panel's icon"
screenshot_screen "icon"
BEFORE=$(mapped_windows)

for button in 1 3; do
    for shown in main_window_shown main_window_hidden; do
        click_icon "$button"
        wait_for 20 "$shown" || fail_panel "a click with button $button did not make the window ${shown#main_window_}"
        pointer_away
        wait_for 20 nothing_new_open ||
            fail_panel "open after a click with button $button: $(describe_windows $(new_windows))"
    done
done
# On an XEmbed area a quick second right click is a click of its own, as
# it is on the platform: two within the double-click time toggle twice and
# leave the window hidden, as it was.
if [ "$PANEL_KIND" = tint2 ] || [ "$PANEL_KIND" = polybar ]; then
    sleep 0.5
    spot=$("${PANEL_KIND}_icon_spot") || fail_panel "the icon is not on the panel"
    xev -id "$MAIN" -event structure >"$WORK/quick-clicks.log" 2>&1 &
    XEV=$!
    sleep 0.5
    timed xdotool mousemove --sync ${spot% *} ${spot#* } click --repeat 2 --delay 150 3
    shown_and_hidden() { grep -q '^MapNotify' "$WORK/quick-clicks.log" && grep -q '^UnmapNotify' "$WORK/quick-clicks.log"; }
    wait_for 20 shown_and_hidden || fail_panel "two quick right clicks did not toggle the window twice: $(grep -o '^[A-Za-z]*Notify' "$WORK/quick-clicks.log" | tr '\n' ' ')"
    kill "$XEV" 2>/dev/null || true
    wait_for 20 main_window_hidden || fail_panel "the window stayed shown after two quick right clicks"
    pointer_away
fi
# A menu a panel shows late is open by now.
holds_for 3 nothing_new_open || fail_panel "opened late: $(describe_windows $(new_windows))"
screenshot_screen "after-clicks"

# The end: the window back, the icon gone.
wait_for $((COUNTDOWN_MINUTES * 60 + 60 - (SECONDS - ENTERED))) main_window_shown ||
    fail_panel "the window did not come back at the countdown's end"
step "the end came $((SECONDS - ENTERED)) s after the Enter"
wait_for 20 eval '! ${PANEL_KIND}_icon_spot' || fail_panel "the icon stayed on the panel after the end"
kill -0 "$PROGRAM" || fail_panel "the program ended"
echo ok
