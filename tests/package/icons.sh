#!/bin/bash
# The .deb holds the icon at every size the icon theme gets, each the
# program's own icon scaled pixel for pixel; at 32 pixels, the size it is
# drawn at, its pixels are the icon resource's. ImageMagick reads the
# committed .ico, which the stand-in's decoder never sees.
#   icons.sh <build dir> <version> <source dir>
set -euo pipefail
source "$(dirname "$0")/deb.sh"
source_dir=$3
ico=$source_dir/src/resources/tock32.ico
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$DEB" "$work/root"

# Counts the pixels that differ, alpha included; prints ImageMagick's error
# instead where it cannot compare.
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

[ "$(differing_pixels "$ico" "$work/root/usr/share/icons/hicolor/32x32/apps/tockmar.png")" = 0 ] ||
    fail "the 32-pixel icon is not the program's: $(differing_pixels "$ico" "$work/root/usr/share/icons/hicolor/32x32/apps/tockmar.png") pixels differ"
for size in 16 32 48 64 128 256; do
    png=$work/root/usr/share/icons/hicolor/${size}x${size}/apps/tockmar.png
    [ -f "$png" ] || fail "no ${size}x${size} icon; the package's icons: $(dpkg-deb -c "$DEB" | grep -o '[^ ]*icons/.*png')"
    format=$(identify -format '%m %wx%h' "$png")
    [ "$format" = "PNG ${size}x${size}" ] || fail "the ${size}x${size} icon is $format"
    # A point filter takes, for each pixel, the source pixel under its centre.
    convert "$ico" -filter point -resize "${size}x${size}" "$work/expected.png"
    differing=$(differing_pixels "$work/expected.png" "$png")
    [ "$differing" = 0 ] || fail "the ${size}x${size} icon is not the icon scaled pixel for pixel: $differing pixels differ"
    echo "${size}x${size}: the icon, scaled pixel for pixel"
done
echo ok
