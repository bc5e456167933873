#!/bin/bash
# The package's AppStream metainfo, as software centres read it: valid to
# appstreamcli's pedantic hints, alone and with the package's files around
# it, naming the desktop entry the package installs, in English and
# German, with its developer and homepage, with a release for each
# changelog entry, the newest this one. The developer is written in the form
# this system's AppStream reads, which its pedantic hints hold it to.
# Screenshots are the one remark let pass: they need a hosted picture.
#   metainfo.sh <build dir> <version>
set -euo pipefail
source "$(dirname "$0")/deb.sh"
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$DEB" "$work/root"
id=org.tockmar.tockmar
metainfo=$work/root/usr/share/metainfo/$id.metainfo.xml
[ -f "$metainfo" ] || fail "no $id.metainfo.xml; the package's metainfo: $(dpkg-deb -c "$DEB" | grep -o '[^ ]*metainfo.*' || true)"

# Every issue appstreamcli finds is a line "<severity letter>: <where>: <tag>".
validate() {
    local status=0
    appstreamcli "$@" --pedantic --no-net >"$work/validation" 2>&1 || status=$?
    if [ "$status" -ne 0 ] || grep -E '^[EWIP]: ' "$work/validation" | grep -v -q -i screenshot; then
        cat "$work/validation" >&2
        fail "appstreamcli $1 (exit status $status) has the remarks above"
    fi
}
validate validate "$metainfo"
validate validate-tree "$work/root"

text=$(cat "$metainfo")
[[ "$text" == *"<id>$id</id>"* ]] || fail "the component id is not $id"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ "$launchable" = "$id.desktop" ] && [ -f "$work/root/usr/share/applications/$launchable" ] ||
    fail "the launchable '$launchable' is not the package's desktop entry: $(ls "$work/root/usr/share/applications")"
for words in '<summary xml:lang="de">' '<p xml:lang="de">' '<project_license>MIT</project_license>' \
    '<category>Utility</category>' '<content_rating type="oars-1.1"/>' '<url type="homepage">https://' \
    'the Tockmar developers</'; do
    [[ "$text" == *"$words"* ]] || fail "the metainfo has no $words"
done

releases=$(grep -o '<release version="[^"]*"' "$metainfo" | sed 's/.*"\(.*\)"/\1/')
entries=$(zcat "$work/root/usr/share/doc/tockmar/changelog.gz" | sed -n 's/^tockmar (\([^)]*\)) .*/\1/p')
[ "$releases" = "$entries" ] || fail "the metainfo's releases
$releases
are not the changelog's entries
$entries"
[ "$(sed -n 1p <<<"$releases")" = "$version" ] || fail "the newest release is not $version"
echo "ok: $(tr '\n' ' ' <<<"$releases")"
