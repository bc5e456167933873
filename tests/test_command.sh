#!/bin/bash
# The test command's bookkeeping: every preset runs whatever an earlier one
# did, each failure is named at the end (the preset, and its failed tests
# or the step that failed), ctest's own output stays, and the exit says
# whether anything failed. `./test` is run from a copy of its own, with
# cmake and ctest replaced by stand-ins that fail where a case says and the
# package installers by ones that do nothing.
#   test_command.sh <source dir>
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/support/case_verdict.sh"

mkdir -p "$work/tree/tools" "$work/tree/tests/wine" "$work/bin"
cp "$source_dir/test" "$work/tree/test"
printf '#!/bin/sh\nexit 0\n' | tee "$work/tree/tools/install-linux-deps.sh" >"$work/tree/tests/wine/install-deps.sh"
chmod +x "$work/tree/tools/install-linux-deps.sh" "$work/tree/tests/wine/install-deps.sh"

# FAIL names what fails: "PRESET:configure", "PRESET:build",
# "PRESET:tests=A,B" (ctest fails and lists A and B), "PRESET:crash" (ctest
# fails and lists nothing).
cat >"$work/bin/cmake" <<'SHIM'
#!/bin/bash
if [ "$1" = --build ]; then step=build preset=$3; else step=configure preset=$2; fi
echo "$step $preset" >>"$CALLS"
[[ " $FAIL " != *" $preset:$step "* ]]
SHIM
cat >"$work/bin/ctest" <<'SHIM'
#!/bin/bash
preset=$2
list=build/$preset/Testing/Temporary/LastTestsFailed.log
echo "ctest summary of $preset"
for failure in $FAIL; do
  case "$failure" in
    "$preset:tests="*)
      mkdir -p "$(dirname "$list")"
      tr , '\n' <<<"${failure#*=}" | nl -w1 -s: >"$list"
      exit 8 ;;
    "$preset:crash") exit 8 ;;
  esac
done
exit 0
SHIM
chmod +x "$work/bin/cmake" "$work/bin/ctest"

# STALE: a list an earlier run left, which must not be taken for this one's.
stale() {
  mkdir -p "$work/tree/build/$1/Testing/Temporary"
  echo "7:desktop.from_an_earlier_run" >"$work/tree/build/$1/Testing/Temporary/LastTestsFailed.log"
}

failed=0
# case NAME FAIL STALE EXIT EXPECTED-FAILURE-LINES...
check() {
  local name=$1 fail=$2 stale_preset=$3 want_exit=$4
  shift 4
  rm -rf "$work/tree/build"
  [ -z "$stale_preset" ] || stale "$stale_preset"
  local output status=0
  : >"$work/calls"
  output=$(cd "$work/tree" && FAIL=$fail CALLS=$work/calls PATH="$work/bin:$PATH" ./test 2>&1) || status=$?
  local problems=()
  [ "$status" -eq "$want_exit" ] || problems+=("exit $status, not $want_exit")
  local preset
  for preset in linux linux-asan windows; do
    grep -qx "== $preset" <<<"$output" || problems+=("preset $preset did not run")
    grep -qx "configure $preset" "$work/calls" || problems+=("$preset was not configured")
  done
  # What follows the failure heading, and nothing else, is what was expected.
  local told
  told=$(sed -n '/^== failed$/,$p' <<<"$output" | tail -n +2)
  [ "$told" = "$(printf '%s\n' "$@")" ] || problems+=("failures told: '$told', expected: '$(printf '%s|' "$@")'")
  if [ "$want_exit" -eq 0 ]; then
    grep -qx "== every preset passed" <<<"$output" || problems+=("no word that every preset passed")
  fi
  # A preset whose build went through had its ctest run and its summary shown.
  for preset in linux linux-asan windows; do
    [[ " $fail " == *" $preset:configure "* || " $fail " == *" $preset:build "* ]] && continue
    grep -qx "ctest summary of $preset" <<<"$output" || problems+=("ctest's output for $preset is missing")
  done
  verdict "$name" "$output"
}

check "all pass" "" "" 0
check "tests fail in the first preset" "linux:tests=desktop.icon,package.lintian" "" 1 \
  "linux: desktop.icon package.lintian"
check "a build fails in the middle" "linux-asan:build" "" 1 \
  "linux-asan: build failed"
check "the last configure fails" "windows:configure" "" 1 \
  "windows: configure failed"
check "each preset fails its own way" "linux:configure linux-asan:tests=fuzz.field_text windows:crash" "" 1 \
  "linux: configure failed" "linux-asan: fuzz.field_text" "windows: ctest failed without naming a test"
check "an earlier run's list, all pass now" "" linux 0
check "an earlier run's list, a crash now" "linux:crash" linux 1 \
  "linux: ctest failed without naming a test"
exit "$failed"
