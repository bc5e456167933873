#!/bin/bash
# lintian has nothing to say of the .deb, down to its pedantic and
# informational remarks.
#   lintian.sh <build dir> <version>
set -euo pipefail
source "$(dirname "$0")/deb.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Its own complaint about running as root goes to standard error.
status=0
lintian --pedantic --display-info --display-experimental --fail-on error,warning,info,pedantic "$DEB" >"$work/out" 2>"$work/err" || status=$?
if [ "$status" -ne 0 ] || [ -s "$work/out" ]; then
    cat "$work/out" "$work/err" >&2
    fail "lintian (exit status $status) has the remarks above"
fi
echo "ok: lintian has nothing to say of $DEB"
