#!/usr/bin/env bash
# Installs the Debian 12 packages the game, its tests and its tools need
# (python3 for the test that regenerates the level from its sources).
# Safe to run again: it installs only what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  libsdl2-dev libgl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libgles-dev
  libpng-dev libfreetype-dev libpugixml-dev nlohmann-json3-dev zlib1g-dev
  libpcre2-dev libopenal-dev libsndfile1-dev
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev lld
  xvfb xauth xdotool
  # The install test checks the desktop entry with desktop-file-validate.
  desktop-file-utils
  # The window tests: their screen pictures, window facts, and a window
  # manager for the full-screen test.
  python3-pil x11-utils openbox
  python3
  # Run-time: the save export and import dialogs, and opening web pages.
  zenity xdg-utils
)

bash "$(dirname "$0")/install-packages.sh" install-deps "${PACKAGES[@]}"
