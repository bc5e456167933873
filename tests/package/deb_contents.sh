#!/bin/bash
# The .deb as Debian's tools see it: its fields, its files, the program in
# it, and a dependency for every library the program loads.
#   deb_contents.sh <build dir> <version> <built program> <source dir>
set -euo pipefail
# No pipe here ends early (grep -q, head, awk's exit): with pipefail the
# writer's SIGPIPE would fail it at random.
source "$(dirname "$0")/deb.sh"
source "$(dirname "$0")/licence.sh"
version=$2 program=$3 source_dir=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = tockmar ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@]+@[^@]+\>$ ]] || fail "maintainer '$(field Maintainer)'"
description=$(field Description)
# A synopsis and at least two lines of long description.
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "description: $description"

# Each library the program loads comes from a package it depends on: those
# the loader brings in, and those it loads itself on their first use, which
# it names by their sonames.
# The relations one a line, their alternatives one a line, and the
# package names alone, one a line.
relations=$(field Depends | tr ',' '\n' | sed 's/^ *//')
alternatives=$(tr '|' '\n' <<<"$relations" | sed 's/^ *//')
depends=$(awk '{ print $1 }' <<<"$alternatives")
# Sets owner, the package that holds the library.
depended_on() {
    local library=$1 path=$2
    owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | sed -n '1s/:.*//p') ||
        owner=$(dpkg -S "$path" | sed -n '1s/:.*//p')
    grep -q -x -F "$owner" <<<"$depends" || fail "$library is in $owner, which Depends lacks: $(field Depends)"
}

needed=$(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }')
for library in $needed; do
    # "name => path (address)", or the loader's "path (address)".
    path=$(ldd "$program" | awk -v l="$library" '$1 == l { print $3 } { n = split($1, p, "/"); if (p[n] == l) print $1 }' | sed -n 1p)
    [ -n "$path" ] || fail "ldd does not find $library"
    depended_on "$library" "$path"
done
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for library in $(strings -a "$program" | grep -E '^lib[A-Za-z0-9_+.-]*\.so\.[0-9]+$' | sort -u); do
    grep -q -x -F "$library" <<<"$needed" && continue
    path=$(ldconfig -p | awk -v l="$library" -v m="/$multiarch/" '$1 == l && index($NF, m) { print $NF }' | sed -n 1p)
    [ -n "$path" ] || fail "the program loads $library, which the loader's cache lacks for $multiarch"
    depended_on "$library" "$path"
    # At the version its package's shlibs file names, as for a linked one.
    relation=$(awk -v o="$owner" '$1 == o && $2 == "(>=" && NF == 3' <<<"$alternatives")
    [ -n "$relation" ] || fail "$library is in $owner, which Depends names with no lowest version: $(field Depends)"
    echo "loaded on first use: $library, depended on: $relation"
done

# Every relation names a package of the release the .deb was built on, at
# a version that release has: one of its alternatives is installed here,
# where it was built, and meets it. A name or version of another release
# fails here.
architecture=$(dpkg --print-architecture)
installed_version() {
    { dpkg-query -W -f='${Status} ${Version}\n' "$1:$architecture" 2>/dev/null ||
        dpkg-query -W -f='${Status} ${Version}\n' "$1" 2>/dev/null || true; } | sed -n 's/^install ok installed //p'
}
met() {
    local name operator version installed
    read -r name operator version <<<"$1"
    installed=$(installed_version "$name")
    [ -n "$installed" ] || return 1
    [ -z "$operator" ] || dpkg --compare-versions "$installed" "${operator#(}" "${version%)}"
}
while read -r relation; do
    unmet=()
    while read -r alternative; do
        met "$alternative" && continue 2
        unmet+=("$alternative: $(installed_version "${alternative%% *}" | sed -n 1p)")
    done < <(tr '|' '\n' <<<"$relation" | sed 's/^ *//')
    fail "Depends asks for $relation, which this $(. /etc/os-release && echo "$PRETTY_NAME") does not meet (installed: ${unmet[*]})"
done <<<"$relations"

# Exactly these files, owned by root, the program executable.
dpkg-deb -c "$DEB" >"$work/list"
files=$(awk '$1 !~ /^d/ { print $6 }' "$work/list" | sort)
expected="./usr/bin/tockmar
./usr/share/applications/org.tockmar.tockmar.desktop
./usr/share/doc/tockmar/changelog.gz
./usr/share/doc/tockmar/copyright
./usr/share/icons/hicolor/128x128/apps/tockmar.png
./usr/share/icons/hicolor/16x16/apps/tockmar.png
./usr/share/icons/hicolor/256x256/apps/tockmar.png
./usr/share/icons/hicolor/32x32/apps/tockmar.png
./usr/share/icons/hicolor/48x48/apps/tockmar.png
./usr/share/icons/hicolor/64x64/apps/tockmar.png
./usr/share/man/man1/tockmar.1.gz
./usr/share/metainfo/org.tockmar.tockmar.metainfo.xml"
[ "$files" = "$expected" ] || fail "files in the package:
$files
expected:
$expected"
grep -q -E '^-rwxr-xr-x root/root .* \./usr/bin/tockmar$' "$work/list" || fail "$(grep bin/tockmar "$work/list")"
! awk '$2 != "root/root"' "$work/list" | grep . || fail "files not owned by root"

# The program is the one built, stripped; the entry is the source's.
dpkg-deb -x "$DEB" "$work/root"
build_id() { readelf -n "$1" | sed -n 's/.*Build ID: //p'; }
[ -n "$(build_id "$program")" ] && [ "$(build_id "$work/root/usr/bin/tockmar")" = "$(build_id "$program")" ] ||
    fail "the packaged program is not the built one (build ids $(build_id "$work/root/usr/bin/tockmar") and $(build_id "$program"))"
sections=$(readelf -S "$work/root/usr/bin/tockmar")
! grep -q '\.debug_info' <<<"$sections" || fail "the packaged program is not stripped"
cmp "$work/root/usr/share/applications/org.tockmar.tockmar.desktop" "$source_dir/src/resources/org.tockmar.tockmar.desktop"
same_licence "$source_dir/LICENSE" "$work/root/usr/share/doc/tockmar/copyright"
changelog=$(zcat "$work/root/usr/share/doc/tockmar/changelog.gz")
[[ "$changelog" == "tockmar ($version) "* ]] || fail "the changelog's first entry is not version $version: $changelog"
manual=$(zcat "$work/root/usr/share/man/man1/tockmar.1.gz")
[[ "$manual" == ".TH TOCKMAR 1 "*" \"Tockmar $version\" "* ]] || fail "the manual page's title is not of version $version: $(sed -n 1p <<<"$manual")"

echo "ok: $DEB"
