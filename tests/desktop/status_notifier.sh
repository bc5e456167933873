#!/bin/bash
# The notification icon as a StatusNotifierItem, on a session bus of the
# test's own with Xfce's panel as host and watcher. "host": the panel is
# there from the start; the item registers, carries the tip, a real left
# and a real right click on it each toggle the window, and when the panel
# ends the icon's own window comes back. "later": the panel starts while the
# icon is shown in its own window, and its watcher takes the icon.
#   status_notifier.sh <tockmar> <source dir> host|later
TOCKMAR=$1 SOURCE_DIR=$2 MODE=$3
source "$(dirname "$0")/lib.sh"

start_x 1024 768
start_wm
start_session_bus
[ "$MODE" = host ] && start_panel
start_program

type_keys "60"
press Return
wait_for 10 main_window_hidden || fail "window not hidden when the countdown started"

if [ "$MODE" = later ]; then
    wait_for 10 fallback_window || fail "no icon window without a panel"
    start_panel
fi
# The program's own item: the one registered under its bus connection.
program_item() { sni_items | grep -m1 '/StatusNotifierItem$'; }
wait_for 20 program_item || fail "no item registered with the watcher: $(watcher_property RegisteredStatusNotifierItems)"
ITEM=$(program_item)
# Registered once, however often the watcher and the tray changed meanwhile.
[ "$(sni_items | grep -c .)" = 1 ] || fail "registered more than once: $(watcher_property RegisteredStatusNotifierItems)"
wait_for 10 no_fallback_window || fail "the icon's own window stayed beside the panel's icon"

item_property() {
    gdbus call --session --timeout 5 --dest "${ITEM%%/*}" --object-path "/${ITEM#*/}" \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1"
}
tooltip=$(item_property ToolTip) || fail "the item has no tip: $tooltip"
grep -q "'Tockmar läuft'" <<<"$tooltip" || fail "tip: $tooltip"

# The panel lies along the bottom and holds nothing but its notification
# area: the plugin's window in it is the icon. The host's menu, while it is
# open, is a window of the plugin's too, above the panel; so is the item's
# tip, which the host shows again while the pointer rests on the icon.
PANEL_TOP=$((SCREEN_HEIGHT - 40))
plugin_windows() {
    local id
    for id in $(xdotool search --onlyvisible --classname '^wrapper-2.0$'); do
        geometry "$id"
        ((W >= 16 && H >= 16)) && echo "$id $Y"
    done
    return 0
}
icon_place() { plugin_windows | awk -v top="$PANEL_TOP" '$2 >= top { print $1; found = 1; exit } END { exit !found }'; }
# The plugin's windows above the panel but the tip, each with its type.
host_menus() {
    local id y type
    plugin_windows | while read -r id y; do
        ((y < PANEL_TOP)) || continue
        type=$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>&1)
        [[ $type == *_NET_WM_WINDOW_TYPE_TOOLTIP* ]] || echo "$id $type"
    done
}
no_host_menu() { [ -z "$(host_menus)" ]; }
# A pointer that is already there would keep a synchronous move waiting.
# After a right click the item steps back for a moment, and the panel
# hides it: the next click waits for it.
click_icon() {
    wait_for 10 icon_place || fail "the icon did not come back to the panel"
    geometry "$(icon_place)"
    xdotool mousemove $((X + W / 2)) $((Y + H / 2)) click "$1"
}
wait_for 10 icon_place || fail "no icon in the panel: $(xwininfo -root -tree | grep -i -E 'wrapper|panel')"
for button in 1 3; do
    click_icon "$button"
    wait_for 10 main_window_shown || fail "a click with button $button on the icon did not show the window"
    # The click was the person's: the window it brought up has the keyboard.
    wait_for 10 main_has_focus || fail "the window a click with button $button brought up has not the keyboard: it is on $(xdotool getwindowfocus 2>&1)"
    # A right click asks the host for the item's menu: it must not stay open.
    wait_for 10 no_host_menu || fail "the host's menu stayed open after a click with button $button: $(host_menus)"
    click_icon "$button"
    wait_for 10 main_window_hidden || fail "a second click with button $button did not hide the window"
    wait_for 10 no_host_menu || fail "the host's menu stayed open after a second click with button $button: $(host_menus)"
done

# Other hosts, on a right click, ask the item to show its context menu
# itself: that is the right button too.
for shown in main_window_shown main_window_hidden; do
    gdbus call --session --timeout 5 --dest "${ITEM%%/*}" --object-path "/${ITEM#*/}" \
        --method org.kde.StatusNotifierItem.ContextMenu 0 0 >/dev/null || fail "the item has no ContextMenu"
    wait_for 10 "$shown" || fail "ContextMenu did not toggle the window ($shown)"
done

if [ "$MODE" = host ]; then
    kill "$PANEL"
    wait "$PANEL" 2>/dev/null || true
    wait_for 15 fallback_window || fail "the icon's own window did not come back when the panel ended"
    click_window "$(fallback_window | head -1)"
    wait_for 10 main_window_shown || fail "a click on the icon's own window did not show the window"
fi
kill -0 "$PROGRAM" || fail "the program ended"
echo ok
