#!/bin/bash
# Started as from xinit, on a bare X server that resets when its last client
# leaves, the program comes up every time: the server never resets between
# the program's look for it and the toolkit's connection.
#   bare_server.sh <tockmar> <source dir>
TOCKMAR=$1 SOURCE_DIR=$2
source "$(dirname "$0")/lib.sh"
source "$SOURCE_DIR/tests/support/bare_start.sh"

# Each start is a chance for the gap to show, so there are several.
for ((i = 1; i <= 20; i++)); do
    began=$EPOCHREALTIME
    start_bare_server "$WORK" || fail "Xvfb did not start"
    STARTED=("$BARE_XVFB")
    outcome=$(bare_start "$TOCKMAR" "$WORK")
    [ "$outcome" = shown ] || fail "start $i on a fresh server: $outcome"
    stop_bare_server
    step "start $i: $outcome in $(seconds_since "$began") s"
done
echo ok
