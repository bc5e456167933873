#!/bin/bash
# Installs those of the given Debian packages that are not there yet, so
# that a second run costs nothing. Needs root only when something is
# missing. Packages of another architecture ("wine32:i386") bring that
# architecture in first.
#   install-missing-packages.sh PACKAGE...
set -euo pipefail

missing=()
for package in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them (sudo apt-get install ${missing[*]}) or run this as root." >&2
  exit 1
fi
for package in "${missing[@]}"; do
  case "$package" in
    *:*)
      architecture=${package#*:}
      dpkg --print-foreign-architectures | grep -qx "$architecture" || dpkg --add-architecture "$architecture"
      ;;
  esac
done
export DEBIAN_FRONTEND=noninteractive
# Another install that runs at the same time is waited for, not failed; a
# mirror that hiccups is asked again.
apt-get -o DPkg::Lock::Timeout=900 -o Acquire::Retries=5 update -q
apt-get -o DPkg::Lock::Timeout=900 -o Acquire::Retries=5 install -y -q --no-install-recommends "${missing[@]}"
