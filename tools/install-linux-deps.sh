#!/bin/bash
# Installs what the Linux build needs (and, with "test", what its tests
# need).
set -euo pipefail

packages=(
  cmake g++ make pkg-config dpkg-dev appstream
  qt6-base-dev libsndfile1-dev libasound2-dev libxcb1-dev libxcb-xfixes0-dev libxcb-screensaver0-dev libxkbcommon-dev
)
if [ "${1:-}" = test ]; then
  packages+=(googletest libgtest-dev libgmock-dev xvfb xdotool x11-utils alsa-utils
    openbox trayer imagemagick libfaketime tzdata desktop-file-utils fonts-dejavu-core
    weston qt6-wayland
    dbus-daemon dbus-bin libglib2.0-bin at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    orca speech-dispatcher zenity
    pulseaudio libasound2-plugins
    clang
    dpkg-dev lintian appstream debootstrap
    pulseaudio pulseaudio-utils libasound2-plugins sox
    pipewire wireplumber pipewire-pulse
    gdb
    xfce4-panel xfconf
    tint2 polybar plasma-workspace plasma-desktop-data lxqt-panel
    sway xwayland waybar grim x11-xserver-utils
    gnome-shell gnome-shell-extension-appindicator
    x11-xkb-utils ibus xterm xfwm4 kwin-x11)
  # What differs between Debian releases: Plasma's module daemon (kded5
  # before Plasma 6, kded6 with it), and the sanitizers' and libFuzzer's
  # runtime, which must match the clang that the release installs.
  source /etc/os-release
  case "${VERSION_CODENAME:-}" in
    bookworm) packages+=(kded5) ;;
    *) packages+=(kded6) ;;
  esac
fi

"$(dirname "$0")/install-missing-packages.sh" "${packages[@]}"
if [ "${1:-}" = test ]; then
  clang_major=$(clang -dumpversion | cut -d. -f1)
  "$(dirname "$0")/install-missing-packages.sh" "libclang-rt-$clang_major-dev"
  # pipewire-alsa conflicts with pulseaudio: its plugin and configuration
  # are unpacked, of the installed PipeWire's version, for the sound tests
  # to point ALSA at (tests/support/pulse.sh).
  pipewire_alsa=/usr/local/lib/tockmar-tests/pipewire-alsa-$(dpkg-query -W -f='${Version}' pipewire)
  if [ ! -d "$pipewire_alsa" ]; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "Run this as root to unpack pipewire-alsa into $pipewire_alsa." >&2
      exit 1
    fi
    download=$(mktemp -d)
    chown _apt "$download" 2>/dev/null || true
    (cd "$download" && apt-get download -q "pipewire-alsa=$(dpkg-query -W -f='${Version}' pipewire)")
    mkdir -p "$(dirname "$pipewire_alsa")"
    dpkg-deb -x "$download"/pipewire-alsa_*.deb "$download/unpacked"
    mv "$download/unpacked" "$pipewire_alsa"
    rm -rf "$download"
  fi
fi
