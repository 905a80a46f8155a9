#!/usr/bin/env bash
# Installs the Debian 12 packages the game, its tests and its tools need.
# Safe to run again: it installs only what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  libsdl2-dev libgl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libgles-dev
  libpng-dev libfreetype-dev libpugixml-dev nlohmann-json3-dev zlib1g-dev
  libpcre2-dev libopenal-dev libsndfile1-dev
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
