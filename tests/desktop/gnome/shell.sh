# GNOME Shell for gnome.sh: a headless shell on a session bus of the test's
# own, its top bar read and clicked through org.gnome.Shell.Eval, which the
# test's own extension unlocks. Sourced after lib.sh, as the user the shell
# runs as.

GNOME_DIR=$(dirname "${BASH_SOURCE[0]}")
GNOME_WAYLAND_DISPLAY=tockmar-gnome
# An empty place on the desktop, away from the top bar and the window.
POINTER_REST="100 600"

# The shell finds its settings, extensions and state under these; the
# session bus's services inherit them, so they are set before it starts.
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/data" XDG_CACHE_HOME="$WORK/cache" XDG_STATE_HOME="$WORK/state"
mkdir -p "$HOME" "$XDG_DATA_HOME/gnome-shell/extensions" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME"
# The shell's own version picks the extension's format: GNOME Shell 45 and
# later load only modules, earlier ones only scripts.
GNOME_SHELL_MAJOR=$(gnome-shell --version | sed -n 's/^GNOME Shell \([0-9]*\).*/\1/p')
[ -n "$GNOME_SHELL_MAJOR" ] || fail "no version from gnome-shell --version: $(gnome-shell --version 2>&1)"
if ((GNOME_SHELL_MAJOR >= 45)); then TEST_EXTENSION_SOURCE=eval-45; else TEST_EXTENSION_SOURCE=eval-43; fi
cp -r "$GNOME_DIR/$TEST_EXTENSION_SOURCE" "$XDG_DATA_HOME/gnome-shell/extensions/$TEST_EXTENSION"

# What the shell saw and what went over the bus, in a failure's report:
# lib.sh's fail shows every log in $WORK.
eval "$(declare -f fail | sed '1s/^fail/lib_fail/')"
fail() {
    [ -n "${GNOME_SHELL:-}" ] && {
        echo "top bar: $(top_bar_indicators 2>&1)"
        echo "open menus: $(open_menus 2>&1)"
        echo "pointer: $(shell_eval 'global.get_pointer().slice(0, 2).join(" ")' 2>&1)"
    } >"$WORK/top-bar.log" 2>&1 || true
    # The item's part of the bus: each call and signal on a line.
    grep -E 'member=' "$WORK/dbus-monitor.log" | grep -E 'StatusNotifier|/Menu|dbusmenu' |
        tail -n 80 >"$WORK/item-bus.log" 2>/dev/null || true
    lib_fail "$@"
}

# shell_eval JS: what the expression gives, as JSON, with no quotes around.
shell_eval() {
    local out
    out=$(gdbus call --session --timeout 10 --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.gnome.Shell.Eval "$1") || return 1
    [[ $out == "(true, "* ]] || { echo "$out" >&2; return 1; }
    out=${out#(true, \'}
    out=${out%\')}
    echo "${out//\"/}"
}
shell_ready() { [ "$(shell_eval '!Main.layoutManager._startingUp')" = true ]; }
# The shell starts in its overview, which holds the pointer and keyboard:
# the user leaves it for the desktop first.
desktop_shown() { [ "$(shell_eval 'Main.overview.hide(), !Main.overview.visible && Main.modalCount === 0')" = true ]; }

enable_extensions() {
    local list
    list=$(printf "'%s', " "$@")
    gsettings set org.gnome.shell enabled-extensions "[${list%, }]"
}

xwayland_auth() { compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" | head -1; }
x_reachable() { xwininfo -root >/dev/null; }

start_gnome_shell() {
    start_session_bus
    dbus-monitor --session >"$WORK/dbus-monitor.log" 2>&1 &
    STARTED+=($!)
    # An empty system bus: no login manager, accounts or network service.
    : >"$WORK/system-bus"
    dbus-daemon --config-file="$GNOME_DIR/system-bus.conf" --nofork \
        --address="unix:path=$XDG_RUNTIME_DIR/system-bus" --print-address=3 \
        3>"$WORK/system-bus" >"$WORK/system-bus.log" 2>&1 &
    STARTED+=($!)
    wait_for 30 session_display_written "$WORK/system-bus" || fail "the system bus did not start"
    export DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$WORK/system-bus")

    local extensions=("$TEST_EXTENSION")
    [ "$MODE" = appindicator ] && extensions+=("$APPINDICATOR")
    enable_extensions "${extensions[@]}"
    gsettings set org.gnome.shell disable-user-extensions false
    gsettings set org.gnome.shell welcome-dialog-last-shown-version "'99'"
    gsettings set org.gnome.desktop.interface enable-animations false
    gsettings set org.gnome.desktop.session idle-delay 0
    [[ $(gsettings get org.gnome.shell enabled-extensions) == *"$TEST_EXTENSION"* ]] ||
        fail "the settings were not kept: $(gsettings get org.gnome.shell enabled-extensions)"

    XDG_SESSION_TYPE=wayland gnome-shell --headless --virtual-monitor 1280x800 --wayland \
        --wayland-display="$GNOME_WAYLAND_DISPLAY" >"$WORK/shell.log" 2>&1 &
    GNOME_SHELL=$!
    STARTED+=("$GNOME_SHELL")
    wait_for 90 shell_ready || fail "GNOME Shell did not start"
    wait_for 30 desktop_shown || fail "the shell's overview did not close"
    wait_for 30 xwayland_auth || fail "no Xwayland"
    export DISPLAY=:0 XAUTHORITY=$(xwayland_auth)
    wait_for 60 x_reachable || fail "Xwayland did not start"
    SCREEN_WIDTH=1280 SCREEN_HEIGHT=800
    if [ "$MODE" = appindicator ]; then
        wait_for 30 sni_host_registered || fail "the extension's watcher did not come"
    fi
}

# The program's own item: the one registered under its bus connection.
program_item() { sni_items | grep -m1 '/StatusNotifierItem$'; }

# The extension's indicators on the top bar, one a line: its key, whether it
# is shown, where (x y width height), how many entries its menu has and
# whether the pointer is over it.
INDICATORS_JS='Object.entries(Main.panel.statusArea).filter(([k]) => k.startsWith("appindicator-")).map(([k, a]) => {
    const [x, y] = a.get_transformed_position(); const [w, h] = a.get_transformed_size();
    return [k, a.visible && a.mapped ? "shown" : "hidden", Math.round(x), Math.round(y), Math.round(w), Math.round(h),
        a.menu.numMenuItems, a.hover ? "hovered" : "-"].join(" ");
}).join(";")'
top_bar_indicators() { shell_eval "$INDICATORS_JS" | tr ';' '\n'; }
# The program's item's indicator, shown; sets ICON_X ICON_Y to its middle,
# ICON_ENTRIES and ICON_HOVER.
icon_on_top_bar() {
    local key state x y w h
    read -r key state x y w h ICON_ENTRIES ICON_HOVER < <(top_bar_indicators | grep -F "${ITEM%%/*}" | head -1) || return 1
    [ "$state" = shown ] && ((w > 0 && h > 0)) || return 1
    ICON_X=$((x + w / 2)) ICON_Y=$((y + h / 2))
}
# The extension opens the menu for either button, and only one with an
# entry: each time the icon comes back it reads the menu anew.
icon_ready() { icon_on_top_bar && ((ICON_ENTRIES > 0)); }
icon_hovered() { icon_on_top_bar && [ "$ICON_HOVER" = hovered ]; }
icon_gone() { ! top_bar_indicators | grep -q -F "${ITEM%%/*}"; }

# The open menus of the top bar and of the shell's other menus.
open_menus() {
    shell_eval '[Main.panel.menuManager.activeMenu].concat(Object.values(Main.panel.statusArea).map(a => a.menu))
        .filter(m => m && m.isOpen).map(m => m.constructor.name + (m.sourceActor ? " of " + m.sourceActor.constructor.name : "")).join(";")'
}
no_menu_open() { [ -z "$(open_menus)" ]; }

# pointer X Y [BUTTON]: the shell's own pointer moves there and, with a
# button, clicks.
pointer() {
    shell_eval "(() => {
        const Clutter = imports.gi.Clutter;
        if (!globalThis.tockmarPointer)
            globalThis.tockmarPointer = Clutter.get_default_backend().get_default_seat()
                .create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
        const p = globalThis.tockmarPointer;
        p.notify_absolute_motion(Clutter.CURRENT_TIME, $1, $2);
        if ($3 > 0) {
            p.notify_button(Clutter.CURRENT_TIME, $3, Clutter.ButtonState.PRESSED);
            p.notify_button(Clutter.CURRENT_TIME, $3, Clutter.ButtonState.RELEASED);
        }
        return true;
    })()" >/dev/null
}

# click_icon BUTTON: a click on the program's icon on the top bar once it is
# there with its menu read, by a pointer that has come to rest over it.
# Two clicks come no closer than a person's, which the shell would take as
# a double click. The pointer stays: the shell may take the click in after
# a later move, which would then land elsewhere.
LAST_CLICK=0
click_icon() {
    wait_for 20 icon_ready || fail "the icon is not on the top bar with its menu to click: $(top_bar_indicators)"
    local since=$((${EPOCHREALTIME/[.,]/} - LAST_CLICK))
    ((since >= 800000)) || sleep "0.$(printf '%06d' $((800000 - since)))"
    pointer "$ICON_X" "$ICON_Y" 0 || fail "the shell's pointer did not move"
    wait_for 10 icon_hovered || fail "the pointer is not over the icon: $(top_bar_indicators)"
    step "click with button $1 at $ICON_X,$ICON_Y"
    pointer "$ICON_X" "$ICON_Y" "$1" || fail "the shell's pointer did not click"
    LAST_CLICK=${EPOCHREALTIME/[.,]/}
}

# The pointer leaves the icon for an empty place on the desktop, once the
# click has had its effect.
pointer_at_rest() { [ "$(shell_eval 'global.get_pointer().slice(0, 2).join(" ")')" = "$POINTER_REST" ]; }
pointer_away() {
    # shellcheck disable=SC2086
    pointer $POINTER_REST 0 || fail "the shell's pointer did not move"
    wait_for 10 pointer_at_rest || fail "the shell's pointer did not come to rest"
}

# The shell's virtual keyboard, made once the shell is up, in a call of its
# own and before anything is typed: keys sent in the call that made it were
# lost.
start_shell_keyboard() {
    shell_eval "(() => {
        globalThis.tockmarKeyboard = imports.gi.Clutter.get_default_backend().get_default_seat()
            .create_virtual_device(imports.gi.Clutter.InputDeviceType.KEYBOARD_DEVICE);
        return true;
    })()" >/dev/null
}

# shell_keys KEY...: the shell's own virtual keyboard presses and releases
# each key, named by its keysym (a character stands for its own), to
# whichever window has the shell's keyboard focus, as a person's keys go.
shell_keys() {
    local key syms=()
    for key in "$@"; do
        case "$key" in
        Return) syms+=(0xff0d) ;;
        Escape) syms+=(0xff1b) ;;
        BackSpace) syms+=(0xff08) ;;
        ?) syms+=("$(printf '%d' "'$key")") ;;
        *) fail "no keysym known for $key" ;;
        esac
    done
    shell_eval "(() => {
        const Clutter = imports.gi.Clutter;
        const k = globalThis.tockmarKeyboard;
        for (const sym of [$(IFS=,; echo "${syms[*]}")]) {
            k.notify_keyval(Clutter.CURRENT_TIME, sym, Clutter.KeyState.PRESSED);
            k.notify_keyval(Clutter.CURRENT_TIME, sym, Clutter.KeyState.RELEASED);
        }
        return true;
    })()" >/dev/null
}

# shell_window TITLE: what the shell knows of its window of that title, on a
# line: whether it has the keyboard, whether it demands attention, whether it
# is on the current workspace, shown, and its place in the stack (higher is
# above); nothing without one.
shell_window() {
    shell_eval "(() => {
        const actors = global.get_window_actors();
        const i = actors.findIndex(a => a.meta_window.get_title() === '$1');
        if (i < 0) return '';
        const w = actors[i].meta_window;
        const active = global.workspace_manager.get_active_workspace();
        return [w.has_focus() ? 'focused' : 'unfocused', w.demands_attention ? 'demanding' : 'quiet',
            w.located_on_workspace(active) ? 'here' : 'elsewhere', w.minimized || w.is_hidden() ? 'hidden' : 'shown',
            i].join(' ');
    })()"
}
