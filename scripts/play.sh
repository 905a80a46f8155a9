#!/usr/bin/env bash
# Builds the game and runs it (it finds its assets and manifest in the
# project wherever it runs). Extra arguments go to the game, for example
# --window-width=1280 --window-height=720.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=true
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
source scripts/usable-cpus.sh
cmake --build build -j "$(usable_cpus)" --target quillbramble
exec ./build/source/quillbramble "$@"
