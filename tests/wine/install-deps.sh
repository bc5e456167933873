#!/bin/bash
# Installs what the Windows build and its Wine tests need: the MinGW-w64
# cross toolchain for 32-bit Windows, Wine with its 32-bit half, an X server
# without a screen, and the tools that drive and inspect the program.
set -euo pipefail

packages=(
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386
  xvfb xdotool x11-utils icoutils unzip
  pulseaudio pulseaudio-utils sox imagemagick
)

exec "$(dirname "$0")/../../tools/install-missing-packages.sh" "${packages[@]}"
