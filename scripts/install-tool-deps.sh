#!/usr/bin/env bash
# Installs the Debian 12 packages the asset generators in tools/ need
# (fonts, images and sounds), and Tiled's tmxrasterizer for the level's
# render in docs/. The game and its tests do not need them:
# the generated files are committed.
set -euo pipefail

PACKAGES=(
  python3 python3-fonttools python3-pil python3-numpy
  sox libsox-fmt-all vorbis-tools
  tiled
)

bash "$(dirname "$0")/install-packages.sh" install-tool-deps "${PACKAGES[@]}"
