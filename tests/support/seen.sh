# What a script that runs the program on an X server of its own saw, for
# its failure message. Sourced by the desktop tests, the Wine scenarios and
# the benchmarks.

# seconds_since MOMENT: seconds from an $EPOCHREALTIME to now, to the hundredth.
seconds_since() {
    local us=$((${EPOCHREALTIME/[.,]/} - ${1/[.,]/}))
    printf '%d.%02d' $((us / 1000000)) $((us % 1000000 / 10000))
}

# show_seen LOG...: the last lines of each log there is, then the window
# tree of $DISPLAY (the windows with a name or a class).
show_seen() {
    local file
    for file in "$@"; do
        [ -e "$file" ] || continue
        echo "--- last lines of $file:"
        tail -n 30 "$file"
    done
    if [ -n "${DISPLAY:-}" ]; then
        echo "--- xwininfo -root -tree on $DISPLAY, windows with a name or class:"
        timeout 5 xwininfo -root -tree 2>&1 | grep -v -e '(has no name): ()' -e 'child' | head -n 80 || true
    fi
}
