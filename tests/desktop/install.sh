#!/bin/bash
# `cmake --install` puts the program, its desktop entry and its icon at
# each size in the XDG places under the prefix.
#   install.sh <build dir>
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cmake --install "$1" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/tockmar" ] || fail "no bin/tockmar"
entry=$prefix/share/applications/org.tockmar.tockmar.desktop
[ -f "$entry" ] || fail "no desktop entry"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry" || fail "desktop entry invalid"; fi
grep -qx 'Exec=tockmar %f' "$entry" && grep -qx 'Icon=tockmar' "$entry" || fail "entry does not name the program and icon"
for size in 16 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/tockmar.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    [ "$(/usr/bin/identify -format '%m %wx%h' "$icon")" = "PNG ${size}x${size}" ] || fail "icon is $(identify "$icon")"
done
icon=$prefix/share/icons/hicolor/32x32/apps/tockmar.png
# The picture itself: opaque pixels in the middle, a transparent corner.
[ "$(/usr/bin/convert "$icon" -format '%[fx:p{16,16}.a > 0.5 && p{0,0}.a < 0.5]' info:)" = 1 ] || fail "icon has not the icon's shape"
echo ok
