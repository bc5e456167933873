#!/bin/bash
# Installs what the Linux build needs (and, with "test", what its tests
# need), skipping packages already present. Needs root only when something
# is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev libsndfile1-dev libasound2-dev libxcb1-dev libxcb-xfixes0-dev
)
if [ "${1:-}" = test ]; then
  packages+=(googletest libgtest-dev libgmock-dev xvfb xdotool x11-utils alsa-utils
    openbox trayer imagemagick libfaketime desktop-file-utils fonts-dejavu-core)
fi

missing=()
for package in "${packages[@]}"; do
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
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
