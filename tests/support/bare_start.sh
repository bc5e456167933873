# Starting the program on a bare X server: one that resets whenever its last
# client leaves, with no window manager and no other client. Shared by the
# desktop test and the benchmark that start the program there many times.
# Needs seen.sh's seconds_since, and sets DISPLAY.

BARE_XVFB=
# Server and program share one processor: the server then handles the
# probe's leaving and the toolkit's arrival in one go, the closest they come.
BARE_CPU=$(taskset -pc $$ | sed 's/.*: //; s/[,-].*//')

# start_bare_server WORK: the server, without -noreset.
start_bare_server() {
    local work=$1 began=$EPOCHREALTIME
    : >"$work/display"
    # Xvfb writes its display's number once it takes clients, the line's end
    # last; it reads nothing from the pipe, so no client is needed to know.
    taskset -c "$BARE_CPU" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    BARE_XVFB=$!
    until [ "$(wc -l <"$work/display")" -ge 1 ]; do
        kill -0 "$BARE_XVFB" 2>/dev/null || { echo "Xvfb ended: $(cat "$work/xvfb.log")" >&2; return 1; }
        (($(seconds_since "$began" | cut -d. -f1) < 30)) || { echo "Xvfb gave no display number" >&2; return 1; }
        sleep 0.05
    done
    export DISPLAY=":$(head -n 1 "$work/display")"
}

# end_within SECONDS PID: ends a child of this shell with TERM and reaps it,
# with KILL if it is still there after SECONDS; says so on standard error,
# as a process that ignores TERM is a finding, not a reason to hang.
end_within() {
    local seconds=$1 pid=$2 began=$EPOCHREALTIME
    kill "$pid" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null && [ -z "$(ps -o stat= -p "$pid" | grep Z)" ]; do
        if (($(seconds_since "$began" | cut -d. -f1) >= seconds)); then
            echo "process $pid ($(cat /proc/"$pid"/comm 2>/dev/null)) still there $seconds s after TERM: killed" >&2
            kill -KILL "$pid" 2>/dev/null || true
            break
        fi
        sleep 0.05
    done
    wait "$pid" 2>/dev/null
}

stop_bare_server() {
    [ -n "$BARE_XVFB" ] || return 0
    end_within 10 "$BARE_XVFB" || true
    BARE_XVFB=
}

# The toolkit's X connection reads events in a thread of that name; it is
# there once the toolkit has connected, and looking needs no X client.
toolkit_connected() { grep -qx QXcbEventQueue /proc/"$1"/task/*/comm 2>/dev/null; }

# bare_start TOCKMAR WORK: starts the program on the bare server and prints
# how that ended: "shown" once its window is mapped (the program is then
# ended, and the server resets as it leaves), "aborted (signal N)",
# "ended (exit N)", or "hung" after 30 s. The program's output goes to
# WORK/program.log.
bare_start() {
    local tockmar=$1 work=$2 pid status began=$EPOCHREALTIME
    taskset -c "$BARE_CPU" "$tockmar" >"$work/program.log" 2>&1 </dev/null &
    pid=$!
    # Nothing else touches the server until the toolkit is on it: an extra
    # client would hide the moment when the program is the server's only one.
    until toolkit_connected "$pid"; do
        if ! kill -0 "$pid" 2>/dev/null; then
            status=0
            wait "$pid" || status=$?
            if ((status > 128)); then echo "aborted (signal $((status - 128)))"; else echo "ended (exit $status)"; fi
            return 0
        fi
        (($(seconds_since "$began" | cut -d. -f1) < 30)) || break
        sleep 0.01
    done
    local outcome=hung
    while (($(seconds_since "$began" | cut -d. -f1) < 30)) && kill -0 "$pid" 2>/dev/null; do
        # Bounded: a client can block on a server that is busy resetting.
        if timeout -k 2 10 xdotool search --onlyvisible --name '^Tockmar$' >/dev/null 2>&1; then
            outcome=shown
            break
        fi
        sleep 0.05
    done
    status=0
    end_within 10 "$pid" || status=$?
    # A program that went away by itself says how.
    if [ "$outcome" = hung ] && ((status != 143)); then
        if ((status > 128)); then outcome="aborted (signal $((status - 128)))"; else outcome="ended (exit $status)"; fi
    fi
    echo "$outcome"
}
