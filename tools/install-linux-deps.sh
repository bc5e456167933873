#!/bin/bash
# Installs what the Linux build needs (and, with "test", what its tests
# need).
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev libsndfile1-dev libasound2-dev libxcb1-dev libxcb-xfixes0-dev
)
if [ "${1:-}" = test ]; then
  packages+=(googletest libgtest-dev libgmock-dev xvfb xdotool x11-utils alsa-utils
    openbox trayer imagemagick libfaketime tzdata desktop-file-utils fonts-dejavu-core
    weston qt6-wayland
    dbus-daemon libglib2.0-bin at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    pulseaudio libasound2-plugins
    clang libclang-rt-14-dev
    dpkg-dev lintian appstream debootstrap
    pulseaudio pulseaudio-utils libasound2-plugins sox
    xfce4-panel xfconf
    tint2 polybar plasma-workspace plasma-desktop-data kded5 lxqt-panel
    sway xwayland waybar grim x11-xserver-utils
    gnome-shell gnome-shell-extension-appindicator)
fi

exec "$(dirname "$0")/install-missing-packages.sh" "${packages[@]}"
