#!/bin/bash
# Runs one fuzz target from its seeds with the given libFuzzer options and
# says how many inputs it tried; what it found is shown byte by byte. The
# inputs it adds go to <work dir>/corpus, started afresh unless --keep.
#   run.sh [--keep] <fuzz target> <seed dir> <work dir> [libFuzzer option...]
set -euo pipefail
keep=false
if [ "$1" = --keep ]; then keep=true; shift; fi
target=$1 seeds=$2 work=$3
shift 3
[ -x "$target" ] || { echo "FAIL: no fuzz target $target" >&2; exit 1; }
$keep || rm -rf "$work/corpus"
rm -rf "$work/found"
mkdir -p "$work/corpus" "$work/found"
log=$work/log
export UBSAN_OPTIONS=print_stacktrace=1
status=0
"$target" -print_final_stats=1 -artifact_prefix="$work/found/" "$@" "$work/corpus" "$seeds" >"$log" 2>&1 || status=$?
if [ $status -ne 0 ] || [ -n "$(ls -A "$work/found")" ]; then
  echo "FAIL: $(basename "$target") exited with $status; its report ($log):" >&2
  # From the sanitizer's or the property's first words, then the input.
  first=$(grep -n -m1 -E 'ERROR|FAULT|runtime error' "$log" | cut -d: -f1 || true)
  sed -n "${first:-1},$((${first:-1} + 30))p" "$log" >&2
  echo ... >&2
  tail -n 12 "$log" >&2
  for input in "$work/found"/*; do
    [ -e "$input" ] || continue
    echo "-- $input:" >&2
    od -A d -c "$input" | sed -n 1,20p >&2
  done
  exit 1
fi
grep -E '^(Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+.*DONE)' "$log" || true
echo "$(basename "$target"): nothing found; corpus $(ls "$work/corpus" | wc -l) inputs besides $(ls "$seeds" | wc -l) seeds"
