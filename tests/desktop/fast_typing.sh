#!/bin/bash
# Fast typing into the field, read back through AT-SPI: see fast_typing.py.
#   fast_typing.sh <tockmar> <source dir> [ROUNDS]
TOCKMAR=$1 SOURCE_DIR=$2
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/at_spi.sh"

start_x 1024 768
start_wm
start_accessibility
/usr/bin/python3 "$SOURCE_DIR/tests/desktop/fast_typing.py" "${3:-1}" >"$WORK/fast_typing.log" 2>&1 &
READER=$!
STARTED+=("$READER")
wait_for 30 grep -q listening "$WORK/fast_typing.log" || fail "the typing script did not start: $(cat "$WORK/fast_typing.log")"
start_program
code=0
wait "$READER" || code=$?
cat "$WORK/fast_typing.log"
[ "$code" -eq 0 ] || fail "the typing script failed ($code)"
