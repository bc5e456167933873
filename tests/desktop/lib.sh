# Shared by the desktop tests: each test brings up its own X server, a
# window manager and, when it wants one, a tray; the program runs on it
# with a silent sound device. Everything started here is stopped on exit.
set -euo pipefail

TOCKMAR=${TOCKMAR:?the program to test}
SOURCE_DIR=${SOURCE_DIR:?the source tree}
WORK=$(mktemp -d)
source "$SOURCE_DIR/tests/support/session.sh"
# Everything the test starts, ended the last first.
declare -n STARTED=SESSION_PIDS
export ALSA_CONFIG_PATH="$SOURCE_DIR/tests/alsa/silent.conf"
# The sanitizer build's leak report is for the unit tests; here the
# program is ended from outside.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:verify_asan_link_order=0"
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No desktop session of the machine's: no session bus, no Wayland. The bus
# is named, where none runs unless the test starts one, since with none
# named the D-Bus library has dbus-launch start one for the X display, which
# outlives the test.
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
export TZ=UTC
# The window manager's own configuration, not the user's.
export XDG_CONFIG_HOME="$WORK/config"
# A KDE program that crashes shows in its log, with no crash dialog that
# goes looking for KDE's bug tracker.
export KDE_DEBUG=1

# strays: the processes of this test that it did not start itself, known
# by the runtime folder of the test's own in their environment (one that a
# crash handler started, say), but the test's shell.
strays() {
    grep -lszxF "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" /proc/[0-9]*/environ | sed 's|^/proc/\([0-9]*\)/environ$|\1|' |
        grep -vx "$$" || true
}
# stop_strays [PID...]: kills them but those given.
stop_strays() {
    local pid
    for pid in $(strays); do
        [[ " $* " == *" $pid "* ]] || kill -KILL "$pid" 2>/dev/null || true
    done
}
# The strays first, while the display they may hold is still there, then
# what the test started, then what came of that.
stop_all() {
    stop_strays "${STARTED[@]}"
    session_stop
    stop_strays
    rm -rf "$WORK"
}
trap stop_all EXIT

source "$SOURCE_DIR/tests/support/contract.sh"
BEGAN=$EPOCHREALTIME

# Each step, as it ends, with how long it took: the output of a test that
# is killed for taking too long still shows where it stood.
# They go to the test's own standard error even from a command whose
# errors are silenced.
exec {STEPS}>&2
step() { echo "[$(seconds_since "$BEGAN") s] $*" >&"$STEPS"; }

# What the test saw, so that a failure names its cause: every log of the
# test's own (the program's standard error, the X server's, the window
# manager's, the tray's), the window tree, and the steps above.
fail() {
    step "FAIL: $*"
    show_seen "$WORK"/*.log >&2
    # What a test knows more of what it saw, where it says.
    ! declare -F test_seen >/dev/null || test_seen >&2 || true
    if [ -n "${PROGRAM:-}" ] && [ -d "/proc/$PROGRAM" ]; then
        echo "--- the program's threads, and where each waits in the kernel:" >&2
        local task
        for task in /proc/"$PROGRAM"/task/*; do
            echo "$(cat "$task/comm" 2>/dev/null): $(cat "$task/wchan" 2>/dev/null)" >&2
        done
    fi
    exit 1
}

# start_x WIDTH HEIGHT: an X server of that size; sets DISPLAY.
start_x() {
    session_x "$WORK" "$1" "$2" 2>>"$WORK/session.log" || fail "Xvfb did not start"
    SCREEN_WIDTH=$1
    SCREEN_HEIGHT=$2
}

wm_running() { session_wm_named; }

# A settled openbox; one that is still starting as the window is mapped
# has tests of its own.
start_wm() { session_wm "$WORK" 2>>"$WORK/session.log" || fail "openbox did not start"; }

# An XEmbed tray at the bottom right, as a panel would have.
start_tray() {
    session_tray "$WORK" --edge bottom --align right --widthtype request --height 24 --SetDockType true \
        --SetPartialStrut true --transparent false 2>>"$WORK/session.log" || fail "trayer did not start"
}

# start_program [ENV=VALUE...]: the program, with PROGRAM_ARGS as its
# arguments, and its main window mapped; sets MAIN to the window's id.
PROGRAM_ARGS=()
start_program() {
    env "$@" "$TOCKMAR" "${PROGRAM_ARGS[@]}" >"$WORK/program.log" 2>&1 &
    PROGRAM=$!
    STARTED+=("$PROGRAM")
    wait_for 30 main_window_shown || fail "the main window did not appear"
    MAIN=$(main_window_shown | head -1)
}

# The program's window by its title; from GNOME 44 on, mutter draws the
# frames in a client of its own, whose frame window bears the same title.
main_window_shown() {
    local id found=1
    for id in $(xdotool search --onlyvisible --name '^Tockmar$'); do
        xprop -id "$id" WM_CLASS 2>/dev/null | grep -q '"mutter-x11-frames"' && continue
        echo "$id"
        found=0
    done
    return "$found"
}
main_window_hidden() { ! xwininfo -id "$MAIN" | grep -q IsViewable; }
fallback_window() { xdotool search --onlyvisible --name '^Tockmar l.+uft$'; }
no_fallback_window() { ! fallback_window; }

# The icon the tray embedded: a window of the program's inside the tray.
tray_icon_window() {
    local id
    for id in $(xdotool search --onlyvisible --classname '^tockmar$'); do
        [ "$id" = "$MAIN" ] && continue
        xwininfo -id "$id" | grep -q '"Tockmar' && continue
        echo "$id"
        return 0
    done
    return 1
}
no_tray_icon_window() { ! tray_icon_window; }

# geometry ID: sets X Y W H, the window's own area on the screen.
geometry() {
    local info
    info=$(xwininfo -id "$1")
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    W=$(sed -n 's/.*Width: *//p' <<<"$info")
    H=$(sed -n 's/.*Height: *//p' <<<"$info")
}

# timed COMMAND...: runs COMMAND and says how long it took.
timed() {
    local began=$EPOCHREALTIME status=0
    "$@" || status=$?
    step "$*: $(seconds_since "$began") s$( ((status == 0)) || echo ", exit status $status")"
    return "$status"
}

# A real click of the pointer in the middle of a window.
click_window() {
    geometry "$1"
    local x=$((X + W / 2)) y=$((Y + H / 2))
    # mousemove --sync waits for the pointer to move, some 15 s when it is
    # already there.
    if [ "$(xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | tr '\n' ' ')" = "$x $y " ]; then
        timed xdotool click "${2:-1}"
    else
        timed xdotool mousemove --sync "$x" "$y" click "${2:-1}"
    fi
}

# click_at X Y [BUTTON]. The pointer leaves first: a move with --sync to
# where it already is waits for a motion that never comes.
click_at() {
    xdotool mousemove 0 0 mousemove --sync "$1" "$2" click "${3:-1}"
}

# Keys as a person types them, into the program's window. They go where the
# X server's focus is, which may come a little after the window manager
# names the window active; a manager that never answers is not waited for
# beyond a bound.
main_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$MAIN" ]; }
focus_main() {
    timed timeout 10 xdotool windowactivate --sync "$MAIN" 2>/dev/null || true
    wait_for 10 main_has_focus || step "typing without the focus on the window: it is on $(xdotool getwindowfocus 2>&1)"
}
type_keys() {
    focus_main
    timed xdotool type --delay 30 "$1"
}
press() {
    focus_main
    timed xdotool key --delay 30 "$@"
}

# screenshot NAME: the main window and a little around it, as a PNG.
screenshot() {
    mkdir -p "$SCREENSHOTS"
    local left right top bottom
    read -r left right top bottom < <(frame_extents "$MAIN")
    geometry "$MAIN"
    import -window root -crop "$((W + left + right + 16))x$((H + top + bottom + 16))+$((X - left - 8))+$((Y - top - 8))" \
        +repage "$SCREENSHOTS/$1.png"
}

# frame_extents ID: left right top bottom of the window manager's frame.
frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',' 
}

# The one libfaketime the system has, to start the program at a given time.
faketime_library() {
    local library
    for library in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
        [ -e "$library" ] && { echo "$library"; return 0; }
    done
    return 1
}

# A sound device that plays in real time, for tests that look at what
# happens while a sound plays; in place of the silent one.
start_pulse() { session_pulse "$WORK" || fail "no sound server"; }

# A session bus of the test's own; sets DBUS_SESSION_BUS_ADDRESS. The
# services it starts on demand (the panel's settings daemon) inherit this
# environment, the test's configuration directory with it.
start_session_bus() { session_bus "$WORK" 2>>"$WORK/session.log" || fail "the session bus did not start"; }

# watcher_property NAME: a property of the StatusNotifierItem watcher, as
# gdbus prints it.
watcher_property() {
    gdbus call --session --timeout 5 --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher "$1"
}
sni_host_registered() { watcher_property IsStatusNotifierHostRegistered | grep -q true; }
# The items registered with the watcher, one "bus-name/path" a line.
sni_items() { watcher_property RegisteredStatusNotifierItems | grep -o "'[^']*'" | tr -d "'"; }

# Xfce's panel along the bottom, holding only its notification area (a
# StatusNotifierItem host and watcher, and an XEmbed tray); needs
# start_session_bus. Sets PANEL to its process.
start_panel() {
    local settings="$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
    mkdir -p "$settings"
    cp "$SOURCE_DIR/tests/desktop/xfce/xfce4-panel.xml" "$settings/"
    xfce4-panel --disable-wm-check >>"$WORK/panel.log" 2>&1 &
    PANEL=$!
    STARTED+=("$PANEL")
    wait_for 30 sni_host_registered || fail "the panel's notification area did not start: $(tail -20 "$WORK/panel.log")"
}

# --- Window managers that come and go -------------------------------------

# launch_wm [OPTION...]: openbox in the background, not waited for; sets WM.
launch_wm() {
    openbox --sm-disable "$@" >>"$WORK/openbox.log" 2>&1 &
    WM=$!
    STARTED+=("$WM")
}

# The window that names the running window manager; none while none runs.
wm_check_window() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p'; }
wm_other_than() { local now; now=$(wm_check_window); [ -n "$now" ] && [ "$now" != "$1" ]; }

# launch_program [ENV=VALUE...]: the program in the background, not waited
# for; sets PROGRAM.
launch_program() {
    env "$@" "$TOCKMAR" >>"$WORK/program.log" 2>&1 &
    PROGRAM=$!
    STARTED+=("$PROGRAM")
}

# stop PID: ends a process started here and waits for it.
stop() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# The top-level window the program shows with that title, mapped or not.
program_window_named() {
    local id
    id=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"$1\": (\"tockmar\".*/\1/p" | head -1)
    [ -n "$id" ] && echo "$id"
}
viewable() { [ -n "$1" ] && xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# outer_geometry ID: sets OUTER_X OUTER_Y OUTER_W OUTER_H, the window with
# the window manager's frame; fails while it has no frame.
outer_geometry() {
    local left right top bottom
    read -r left right top bottom < <(frame_extents "$1")
    [ -n "$bottom" ] || return 1
    geometry "$1"
    OUTER_X=$((X - left)) OUTER_Y=$((Y - top)) OUTER_W=$((W + left + right)) OUTER_H=$((H + top + bottom))
}

# Framed, the program's size outside and centred on the screen.
placed_as_asked() {
    outer_geometry "$1" &&
        [ "$OUTER_W x $OUTER_H" = "$MAIN_WINDOW_WIDTH x $MAIN_WINDOW_HEIGHT" ] &&
        [ "$OUTER_X,$OUTER_Y" = "$(((SCREEN_WIDTH - MAIN_WINDOW_WIDTH) / 2)),$(((SCREEN_HEIGHT - MAIN_WINDOW_HEIGHT) / 2))" ]
}
kept_above() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
