#!/bin/bash
# Who has the keyboard when the alarm brings the window back under GNOME
# Shell, with an xterm beside the program on the shell's Xwayland; every
# key and click comes through the shell's own virtual devices, as a
# person's do, so that the shell knows of them, and the shell says whose
# the keyboard is. The cases, typing and idle, are told in focus_rounds.sh.
#   focus_at_alarm.sh <tockmar> <source dir> typing|idle [ROUNDS]
set -euo pipefail
TOCKMAR=$1 SOURCE_DIR=$2 CASE=$3 ROUNDS=${4:-1}
MODE=vanilla
TEST_EXTENSION=eval@tockmar.test
source "$(dirname "$0")/namespace.sh"
[ -n "${TOCKMAR_GNOME_STAGE:-}" ] || command -v xterm >/dev/null || skip "xterm is not installed"
gnome_stage tests/desktop/gnome/focus_at_alarm.sh "$@"

source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../at_spi.sh"
source "$(dirname "$0")/../focus_rounds.sh"
source "$(dirname "$0")/shell.sh"

start_gnome_shell
start_shell_keyboard || fail "the shell made no virtual keyboard"
# The shell has started the accessibility bus itself.
accessibility_bus_up || start_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# The shell's word on the program's window and the xterm's.
read_windows() {
    read -r MAIN_FOCUS MAIN_ATTENTION MAIN_WORKSPACE MAIN_SHOWN MAIN_STACK < <(shell_window Tockmar) || return 1
    read -r XTERM_FOCUS _ _ _ XTERM_STACK < <(shell_window "$XTERM_TITLE") || return 1
}
focus_on_xterm() { read_windows && [ "$XTERM_FOCUS" = focused ]; }
focus_on_main() { read_windows && [ "$MAIN_FOCUS" = focused ]; }
focus_above_xterm() {
    read_windows && [ "$MAIN_SHOWN" = shown ] && [ "$MAIN_WORKSPACE" = here ] && ((MAIN_STACK > XTERM_STACK))
}
focus_asks_attention() { read_windows && [ "$MAIN_ATTENTION" = demanding ]; }
focus_seen() {
    echo "the shell's program window: $(shell_window Tockmar); xterm: $(shell_window "$XTERM_TITLE")"
    echo "X focus on $(xdotool getwindowfocus), main $MAIN, xterm $XTERM"
}
focus_enter_time() {
    wait_for 20 focus_on_main || failed "the new window did not get the keyboard"
    focus_press 1 4 : 3 0
    wait_for 10 eval '[ "$(texts)" = $'"'"'14:30\t'"'"' ]' || failed "the field did not get 14:30"
}
focus_press() { shell_keys "$@" || failed "the shell's keyboard did not type"; }
focus_go_to_xterm() {
    geometry "$XTERM"
    pointer $((X + W / 2)) $((Y + H / 2)) 1 || failed "the shell's pointer did not click"
}

focus_rounds "$CASE" "$ROUNDS"
