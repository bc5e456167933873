#!/bin/bash
# Runs each fuzz target for longer than ./test does, from the committed
# seeds and what earlier runs here found (kept in build/fuzz/), and says
# how many inputs each tried.
#   tools/fuzz.sh [seconds per target, default 300]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
tools/install-linux-deps.sh test
cmake --preset linux-asan -DTOCKMAR_TESTS=ON >/dev/null
cmake --build --preset linux-asan -j8 --target tockmar_fuzz >/dev/null
for target in field_text command_line sound_reader; do
  echo "== $target, $seconds s"
  bash tests/fuzz/run.sh --keep build/linux-asan/tests/fuzz/${target}_fuzz tests/fuzz/corpus/$target \
    build/fuzz/$target -max_total_time="$seconds"
done
