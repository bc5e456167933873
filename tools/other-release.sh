#!/bin/bash
# Runs ./test (or the command given) on a fresh clone of this checkout's
# commit in a clean chroot of the other Debian release: Debian 13 (trixie)
# from Debian 12, Debian 12 (bookworm) from Debian 13. The chroot is a
# minimal debootstrap from deb.debian.org, made fresh each run and removed
# at the end; only the downloaded package archives are kept, in
# /var/cache/tockmar-ci/<release> (TOCKMAR_CI_CACHE), so that a second run
# downloads less; two runs at the same time want caches of their own. Needs
# root and the network.
#   tools/other-release.sh [--release bookworm|trixie] [command...]
set -euo pipefail

mirror=http://deb.debian.org/debian
security_mirror=http://deb.debian.org/debian-security

# unmount_all: lets go of the chroot's mounts, the innermost first.
unmount_all() {
  local target
  for target in $(findmnt -n -l -o TARGET | awk -v r="$root" '$0 == r || index($0, r "/") == 1' | sort -r); do
    umount -l "$target" || true
  done
}

# The second half: what runs in a mount and process namespace of its own,
# so that every mount and every process the run leaves goes with it.
if [ "${1:-}" = --in-namespace ]; then
  shift
  release=$1 root=$2 cache=$3 repo=$4 commit=$5
  shift 5
  log=$root.debootstrap.log

  trap unmount_all EXIT

  started=$SECONDS
  for attempt in 1 2 3; do
    if debootstrap --variant=minbase --cache-dir="$cache/debootstrap" \
      "$release" "$root" "$mirror" >"$log" 2>&1; then
      break
    fi
    echo "debootstrap failed (attempt $attempt): $(tail -n 1 "$log")" >&2
    if [ "$attempt" -eq 3 ]; then
      tail -n 30 "$log" >&2
      exit 1
    fi
    unmount_all
    rm -rf --one-file-system "$root"
    mkdir -m 755 "$root"
    sleep 10
  done
  echo "debootstrap of $release: $((SECONDS - started)) s"

  # What a Debian machine has that a minimal debootstrap lacks: the
  # release's updates and security updates, a machine id, a resolver and a
  # name for localhost. apt retries a mirror that hiccups; no service is
  # started by an install in a chroot.
  cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror $release main
deb $mirror $release-updates main
deb $security_mirror $release-security main
SOURCES
  echo 'Acquire::Retries "5";' >"$root/etc/apt/apt.conf.d/80retries"
  # The chroot goes at the end: dpkg need not wait for each file to reach the disk.
  echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
  tr -d - </proc/sys/kernel/random/uuid >"$root/etc/machine-id"
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  grep -qs localhost "$root/etc/hosts" || printf '127.0.0.1\tlocalhost\n::1\tlocalhost\n' >>"$root/etc/hosts"
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod +x "$root/usr/sbin/policy-rc.d"

  # The chroot's / a mount of its own, as a machine's is: a test's unshare
  # makes its mounts private from / down, which fails on a plain folder.
  mount --bind "$root" "$root"
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
  mount -t tmpfs -o mode=755 tmpfs "$root/run"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  mkdir -p "$cache/apt"
  mount --bind "$cache/apt" "$root/var/cache/apt/archives"

  git clone -q --no-local "$repo" "$root/root/tockmar"
  git -C "$root/root/tockmar" -c advice.detachedHead=false checkout -q "$commit"
  echo "testing $(git -C "$root/root/tockmar" log -1 --format='%h %s') on $release"

  # CI gives no input; a terminal is passed on, for a shell by hand.
  [ -t 0 ] || exec </dev/null
  status=0
  chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 CI=true TERM="${TERM:-dumb}" \
    bash -c 'cd /root/tockmar && exec "$@"' _ "$@" || status=$?
  # The cache keeps only what the mirror still has.
  chroot "$root" apt-get -q autoclean >/dev/null 2>&1 || true
  exit "$status"
fi

release=
if [ "${1:-}" = --release ]; then
  release=$2
  shift 2
fi
if [ -z "$release" ]; then
  source /etc/os-release
  case "${VERSION_CODENAME:-}" in
    trixie) release=bookworm ;;
    *) release=trixie ;;
  esac
fi
[ $# -gt 0 ] || set -- ./test
if [ "$(id -u)" -ne 0 ]; then
  echo "$0: a debootstrap and a chroot need root" >&2
  exit 1
fi

repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)
[ -z "$(git -C "$repo" status --porcelain)" ] ||
  echo "note: changes not committed are not in the chroot; it tests $commit" >&2
cache=${TOCKMAR_CI_CACHE:-/var/cache/tockmar-ci}/$release
mkdir -p "$cache/debootstrap" "$cache/apt"
root=$(mktemp -d "/var/tmp/tockmar-$release.XXXXXX")
# mktemp makes it 0700, which would keep the chroot's own users out of /.
chmod 755 "$root"

# Whatever the namespace's end leaves is let go here too: a process whose
# root is still the chroot, and a mount under it; the removal never leaves
# the chroot's file system.
remove_root() {
  local link pid
  for link in /proc/[0-9]*/root; do
    [ "$(readlink "$link" 2>/dev/null)" = "$root" ] || continue
    pid=${link#/proc/}
    kill -KILL "${pid%/root}" 2>/dev/null || true
  done
  unmount_all
  rm -rf --one-file-system "$root"
  rm -f "$root.debootstrap.log"
}
trap remove_root EXIT

status=0
unshare --mount --propagation private --pid --fork --kill-child --mount-proc \
  "$(realpath "$0")" --in-namespace "$release" "$root" "$cache" "$repo" "$commit" "$@" || status=$?
exit "$status"
