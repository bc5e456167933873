#!/bin/bash
# What a Debian user does: `apt-get install ./tockmar_*.deb`, then starts
# tockmar from the path on an X server and sees its window; then the
# package is removed again. Needs root; skipped (77) without.
#   deb_install.sh <build dir> <version> <source dir>
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing the package needs root"
    exit 77
fi
source "$(dirname "$0")/deb.sh"
# Someone's own install is left alone.
if [ "$(dpkg-query -W -f='${Status}' tockmar 2>/dev/null || true)" = "install ok installed" ]; then
    echo "SKIP: tockmar is installed on this machine already; apt-get remove tockmar to run this test"
    exit 77
fi
apt_log=$(mktemp)
remove_package() { apt-get -o DPkg::Lock::Timeout=300 remove -y -q tockmar >>"$apt_log" 2>&1; }
export DEBIAN_FRONTEND=noninteractive
started=$SECONDS
if ! apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "$(realpath "$DEB")" >"$apt_log" 2>&1; then
    cat "$apt_log" >&2
    fail "apt-get install failed"
fi
echo "installed in $((SECONDS - started)) s"

TOCKMAR=$(command -v tockmar) || { remove_package; fail "no tockmar on the path after installing"; }
[ "$TOCKMAR" = /usr/bin/tockmar ] || { remove_package; fail "tockmar is $TOCKMAR"; }
SOURCE_DIR=$3
source "$SOURCE_DIR/tests/desktop/lib.sh"
installed() { [ "$(dpkg-query -W -f='${Status}' tockmar 2>/dev/null || true)" = "install ok installed" ]; }
trap 'stop_all; installed && remove_package; rm -f "$apt_log"' EXIT

start_x 1024 768
started=$SECONDS
tockmar >"$WORK/program.log" 2>&1 &
PROGRAM=$!
STARTED+=("$PROGRAM")
wait_for 30 main_window_shown || fail "no window \"Tockmar\" after $((SECONDS - started)) s.
The program's output: $(cat "$WORK/program.log")
The X server's windows: $(xwininfo -root -tree)
The X server's log: $(tail -n 20 "$WORK/xvfb.log")"
echo "window after $((SECONDS - started)) s"
kill "$PROGRAM"
wait "$PROGRAM" 2>/dev/null || true

started=$SECONDS
remove_package || { cat "$apt_log" >&2; fail "apt-get remove failed"; }
echo "removed in $((SECONDS - started)) s"
[ ! -e /usr/bin/tockmar ] || fail "/usr/bin/tockmar is still there after removing"
! installed || fail "the package is still installed"
echo ok
