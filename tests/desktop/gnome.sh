#!/bin/bash
# The notification icon under GNOME Shell, run headless on Wayland with the
# program on its Xwayland, as a new user meets it.
#   appindicator: with the AppIndicator extension the window hides at the
#     start and the icon on the top bar alone stands for it; a left and a
#     right click on the icon, twice each, toggle the window, and no menu
#     stays open.
#   later: the extension is switched on while the icon's own window stands
#     for the countdown; the top bar takes the icon over, and then as above.
#   vanilla: no extension; the icon's own window stands for the countdown
#     and a click on it brings the window back.
# Each ends with a countdown of a minute, at whose end the window comes
# back and the icon goes.
#   gnome.sh <tockmar> <source dir> appindicator|later|vanilla

set -euo pipefail
TOCKMAR=$1 SOURCE_DIR=$2 MODE=$3
APPINDICATOR=ubuntu-appindicators@ubuntu.com
TEST_EXTENSION=eval@tockmar.test
source "$(dirname "$0")/gnome/namespace.sh"

[ -n "${TOCKMAR_GNOME_STAGE:-}" ] || [ "$MODE" = vanilla ] || [ -d "/usr/share/gnome-shell/extensions/$APPINDICATOR" ] ||
    skip "the AppIndicator extension is not installed"
gnome_stage tests/desktop/gnome.sh "$@"

source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/gnome/shell.sh"

start_gnome_shell
start_program
type_keys "30"
press Return
wait_for 20 main_window_hidden || fail "the window did not hide when the countdown started"

if [ "$MODE" = vanilla ]; then
    wait_for 20 fallback_window || fail "no icon window without the extension"
    ! top_bar_indicators | grep -q . || fail "an indicator on the top bar without the extension: $(top_bar_indicators)"
    click_window "$(fallback_window | head -1)"
    wait_for 20 main_window_shown || fail "a click on the icon's own window did not show the window"
else
    if [ "$MODE" = later ]; then
        wait_for 20 fallback_window || fail "no icon window before the extension is on"
        enable_extensions "$TEST_EXTENSION" "$APPINDICATOR"
        wait_for 30 sni_host_registered || fail "the extension's watcher did not come"
    fi
    wait_for 30 program_item || fail "no item registered with the watcher: $(watcher_property RegisteredStatusNotifierItems)"
    ITEM=$(program_item)
    wait_for 30 icon_on_top_bar || fail "the item is not on the top bar: $(top_bar_indicators)"
    wait_for 20 no_fallback_window || fail "the icon's own window stayed beside the top bar's icon"
    wait_for 20 icon_ready || fail "the icon's menu was not read: $(top_bar_indicators)"
    # Whatever reading the item and its menu set off has happened by now.
    sleep 1
    main_window_hidden || fail "the window came back as the icon came on the top bar"
    for button in 1 3; do
        for shown in main_window_shown main_window_hidden; do
            click_icon "$button"
            wait_for 20 "$shown" || fail "a click with button $button on the icon: $shown"
            pointer_away
            wait_for 20 no_menu_open || fail "a menu stayed open after a click with button $button: $(open_menus)"
            # Still closed once the item is back from hiding its menu.
            sleep 1.5
            no_menu_open || fail "a menu opened again after a click with button $button: $(open_menus)"
        done
    done
    click_icon 1
    wait_for 20 main_window_shown || fail "a last click on the icon did not show the window"
    pointer_away
fi

# An edit offers a new start: a minute from the Enter that hides the window.
press BackSpace BackSpace BackSpace BackSpace 1 Return
entered=$SECONDS
wait_for 20 main_window_hidden || fail "the window did not hide when the last countdown started"
wait_for $((60 + 60 - (SECONDS - entered))) main_window_shown ||
    fail "the window did not come back $((SECONDS - entered)) s after a countdown of 60 s started"
((SECONDS - entered >= 59)) || fail "the window came back $((SECONDS - entered)) s after a countdown of 60 s started"
if [ "$MODE" = vanilla ]; then
    wait_for 20 no_fallback_window || fail "the icon's own window stayed after the alarm"
else
    wait_for 20 icon_gone || fail "the icon stayed on the top bar after the alarm: $(top_bar_indicators)"
fi
kill -0 "$PROGRAM" || fail "the program ended"
echo ok
