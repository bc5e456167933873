#!/bin/bash
# CI's command, .ci/run: the leg on this machine and the leg in the other
# release's chroot both run whatever the first gave, with no input and
# CI=true; the summary names each leg's verdict and what it said failed;
# the exit is non-zero if either failed. .ci/run is run from a copy of its
# own, with ./test and tools/other-release.sh replaced by stand-ins that
# fail where a case says.
#   ci_command.sh <source dir>
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/support/case_verdict.sh"

source /etc/os-release
here=${VERSION_CODENAME:-this machine}
case "$here" in
  trixie) other=bookworm ;;
  *) other=trixie ;;
esac

mkdir -p "$work/tree/.ci" "$work/tree/tools"
cp "$source_dir/.ci/run" "$work/tree/.ci/run"
# Each stand-in notes its call, its CI variable and any input it was given,
# and then does what its LEG_* variable says: "pass", "tests" (./test's own
# list of failures) or "dies" (last words, no list).
stand_in() {
  cat >"$work/tree/$1" <<SHIM
#!/bin/bash
echo "$1 \$* CI=\$CI input=\$(cat)" >>"\$CALLS"
echo "output of $1"
case "\$$2" in
  pass) exit 0 ;;
  tests) printf '== failed\nlinux: desktop.icon package.lintian\nwindows: build failed\n'; exit 1 ;;
  dies) echo "debootstrap failed three times"; exit 2 ;;
esac
SHIM
  chmod +x "$work/tree/$1"
}
stand_in test LEG_HERE
stand_in tools/other-release.sh LEG_OTHER

failed=0
# check NAME HERE OTHER EXIT EXPECTED-SUMMARY-LINES...: a summary line
# expected is a pattern (grep -E) that one line must match, in order.
check() {
  local name=$1 leg_here=$2 leg_other=$3 want_exit=$4
  shift 4
  : >"$work/calls"
  rm -rf "$work/tree/build"
  local output status=0
  output=$(echo "a line a leg must not read" |
    env -u CI LEG_HERE="$leg_here" LEG_OTHER="$leg_other" CALLS="$work/calls" bash "$work/tree/.ci/run" 2>&1) || status=$?
  local problems=()
  [ "$status" -eq "$want_exit" ] || problems+=("exit $status, not $want_exit")
  grep -qx "test  CI=true input=" "$work/calls" || problems+=("./test was not run once with CI=true and no input")
  grep -qx "tools/other-release.sh --release $other ./test CI=true input=" "$work/calls" ||
    problems+=("the $other leg was not run with CI=true and no input")
  [ "$(wc -l <"$work/calls")" -eq 2 ] || problems+=("legs run: $(cat "$work/calls")")
  grep -qx "output of test" <<<"$output" || problems+=("the first leg's output is not shown")
  grep -qx "output of tools/other-release.sh" <<<"$output" || problems+=("the second leg's output is not shown")
  local summary
  summary=$(sed -n '/^==== summary/,$p' <<<"$output" | tail -n +2)
  if [ "$(wc -l <<<"$summary")" -ne $# ]; then
    problems+=("the summary has $(wc -l <<<"$summary") lines, not $#")
  else
    local line pattern
    local -i index=1
    for pattern in "$@"; do
      line=$(sed -n "${index}p" <<<"$summary")
      [[ "$line" =~ ^$pattern$ ]] || problems+=("summary line $index is '$line', not /$pattern/")
      index+=1
    done
  fi
  verdict "$name" "$output" calls "$work/calls"
}

took='[0-9]+ min [0-9]+ s'
check "both pass" pass pass 0 \
  "$here: passed in $took" "$other: passed in $took"
check "the first leg's tests fail, the second runs" tests pass 1 \
  "$here: FAILED \(exit 1\) after $took" "  linux: desktop.icon package.lintian" "  windows: build failed" \
  "$other: passed in $took"
check "the chroot dies before its tests" pass dies 1 \
  "$here: passed in $took" "$other: FAILED \(exit 2\) after $took" \
  "  output of tools/other-release.sh" "  debootstrap failed three times"
check "both fail" tests tests 1 \
  "$here: FAILED \(exit 1\) after $took" "  linux: desktop.icon package.lintian" "  windows: build failed" \
  "$other: FAILED \(exit 1\) after $took" "  linux: desktop.icon package.lintian" "  windows: build failed"
exit "$failed"
