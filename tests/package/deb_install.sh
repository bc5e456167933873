#!/bin/bash
# What a Debian user does, on a clean system of the release the .deb was
# built on (this machine's): in a minimal debootstrap of that release from
# deb.debian.org, in a folder of the test's own,
# `apt-get install ./tockmar_*.deb`; then tockmar, found on the path, shows
# its window on an X server and rings, and its desktop entry and metainfo
# are where desktops look; then a purge leaves none of the package's files.
# The machine's own package system is not touched. Needs root and the
# network; skipped (77) without root.
#   deb_install.sh <build dir> <version> <source dir>
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: a debootstrap and a chroot need root"
    exit 77
fi
source "$(dirname "$0")/deb.sh"
build_dir=$(realpath "$1") SOURCE_DIR=$3
MIRROR=http://deb.debian.org/debian
# The package's Depends are this release's names and versions.
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$release" ] || fail "/etc/os-release names no VERSION_CODENAME: $(cat /etc/os-release)"
root=$(mktemp -d /var/tmp/tockmar-install.XXXXXX)

# Whatever is mounted in the chroot (debootstrap mounts /proc and /sys while
# it works) is let go before the folder goes, and the removal never leaves
# its file system.
remove_root() {
    local mount
    for mount in $(findmnt -n -l -o TARGET | grep -F "$root/" | sort -r); do
        umount -l "$mount" || true
    done
    rm -rf --one-file-system "$root"
}

# The package archives debootstrap fetches are kept for the next run.
cache=$build_dir/debootstrap-cache
mkdir -p "$cache/$release"
log=$build_dir/deb_install.log
: >"$log"
trap remove_root EXIT
started=$SECONDS
for attempt in 1 2 3; do
    if debootstrap --variant=minbase --cache-dir="$cache/$release" "$release" "$root" "$MIRROR" >>"$log" 2>&1; then
        break
    fi
    [ "$attempt" -lt 3 ] || { tail -n 30 "$log" >&2; fail "debootstrap failed three times (above)"; }
    echo "debootstrap failed (attempt $attempt): $(tail -n 1 "$log"); again" >&2
    remove_root
    mkdir -p "$root"
done
echo "debootstrap of $release in $((SECONDS - started)) s"

# What a machine of the release updates from, all on the one mirror.
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $MIRROR $release main
deb $MIRROR $release-updates main
deb ${MIRROR}-security $release-security main
SOURCES
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }
# A mirror in the middle of an update can fail a whole run; a later one
# finds it whole.
apt_in_root() {
    local attempt
    for attempt in 1 2 3; do
        in_root apt-get -q -o Acquire::Retries=5 "$@" >>"$log" 2>&1 && return 0
        echo "apt-get $* failed (attempt $attempt): $(tail -n 1 "$log")" >&2
        sleep 10
    done
    tail -n 30 "$log" >&2
    fail "apt-get $* failed three times (above)"
}
cp "$DEB" "$root/tmp/"
started=$SECONDS
apt_in_root update
apt_in_root install -y --no-install-recommends "/tmp/$(basename "$DEB")"
echo "installed in $((SECONDS - started)) s"
status() { in_root dpkg-query -W -f='${Status} ${Version}' tockmar 2>/dev/null || true; }
[ "$(status)" = "install ok installed $2" ] || fail "tockmar $2 is not installed: $(status)"
[ "$(in_root sh -c 'command -v tockmar')" = /usr/bin/tockmar ] || fail "tockmar on the path is '$(in_root sh -c 'command -v tockmar' || true)'"
# The libraries it loads itself on first use, which it names by their
# sonames, came with it.
loader_cache=$(in_root ldconfig -p)
for library in $(strings -a "$root/usr/bin/tockmar" | grep -E '^lib[A-Za-z0-9_+.-]*\.so\.[0-9]+$' | sort -u); do
    [ -n "$(awk -v l="$library" '$1 == l' <<<"$loader_cache")" ] || fail "$library, which tockmar loads, is not on the clean system"
done
desktop-file-validate "$root/usr/share/applications/org.tockmar.tockmar.desktop" || fail "the installed desktop entry is not valid"
[ -f "$root/usr/share/metainfo/org.tockmar.tockmar.metainfo.xml" ] || fail "no metainfo installed"

# The program as the user starts it, on an X server of the test's own; the
# chroot reaches it through the server's abstract socket.
TOCKMAR=$root/usr/bin/tockmar
source "$SOURCE_DIR/tests/desktop/lib.sh"
trap 'stop_all; remove_root' EXIT
start_x 1024 768
start_wm
# What it plays goes, through the clean system's own ALSA, into a wave file
# of the device's format; nothing reaches the machine's speakers.
cat >"$root/tmp/asound.conf" <<END
pcm.!default {
    type file
    slave.pcm { type null }
    file "/tmp/played.wav"
    format wav
}
END
played=$root/tmp/played.wav
started=$SECONDS
chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root DISPLAY="$DISPLAY" ALSA_CONFIG_PATH=/tmp/asound.conf \
    tockmar >"$WORK/program.log" 2>&1 &
PROGRAM=$!
STARTED+=("$PROGRAM")
wait_for 60 main_window_shown || fail "no window \"Tockmar\" after $((SECONDS - started)) s"
echo "window after $((SECONDS - started)) s"
MAIN=$(main_window_shown | head -1)

# A countdown of no minutes rings at once, with the built-in chime: what
# was played, brought back to the chime's 8-bit mono at 11,025 Hz, is
# every sample of it.
sox "$SOURCE_DIR/src/resources/klang.wav" -t raw "$WORK/chime.raw"
heard() { sox -q -D "$played" -t raw -e unsigned -b 8 -c 1 -r 11025 "$WORK/heard.raw" 2>/dev/null; }
rung() { heard && cmp -s "$WORK/chime.raw" "$WORK/heard.raw"; }
type_keys 0
press Return
wait_for 30 rung || fail "the chime was not played: $(stat -c %s "$played" 2>/dev/null || echo no) bytes played ($(soxi "$played" 2>&1 | tr '\n' ' ')), the chime's $(stat -c %s "$WORK/chime.raw") samples"
echo "rung: the chime's $(stat -c %s "$WORK/chime.raw") samples played, as $(soxi -b "$played")-bit samples at $(soxi -r "$played") Hz"
kill "$PROGRAM"
wait "$PROGRAM" 2>/dev/null || true

files=$(dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
started=$SECONDS
apt_in_root purge -y tockmar
echo "purged in $((SECONDS - started)) s"
# Purged, dpkg forgets the package or keeps it as not installed.
[[ "$(status)" == "" || "$(status)" == *" not-installed "* ]] || fail "tockmar is still there: $(status)"
for file in $files; do
    [ ! -e "$root$file" ] || fail "$file is still there after the purge"
done
echo ok
