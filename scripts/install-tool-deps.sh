#!/usr/bin/env bash
# Installs the Debian 12 packages the asset generators in tools/ need
# (fonts, images and sounds). The game and its tests do not need them:
# the generated files are committed.
set -euo pipefail

PACKAGES=(
  python3 python3-fonttools python3-pil
  sox libsox-fmt-all vorbis-tools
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
echo "install-tool-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
