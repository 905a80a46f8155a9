#!/usr/bin/env bash
# Builds everything and runs the whole test suite, headless: a normal build,
# then a build with AddressSanitizer + UndefinedBehaviorSanitizer (leak
# checks on), then the bounded fuzz runs of that build's fuzz targets.
# Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true CCACHE_SLOPPINESS=time_macros
# As many jobs as the CPUs this run may use (its affinity, a CPU quota).
source scripts/usable-cpus.sh
jobs=$(usable_cpus)
# The suite runs where OpenGL and a display are promised: tests that need
# them fail instead of skipping.
export QB_REQUIRE_GL=1

# Xvfb for the tests that need a real window and OpenGL.
source scripts/xvfb.sh

phase() { echo "== $1 (at ${SECONDS}s)"; }

phase "build (RelWithDebInfo)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
phase "tests"
ctest --test-dir build --output-on-failure -j "$jobs"

phase "build (sanitizers and fuzz targets)"
source scripts/asan-build.sh
asan_configure
cmake --build build-asan -j "$jobs"
phase "tests (sanitizers)"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

if [ -x scripts/fuzz.sh ]; then
  phase "fuzzing (bounded)"
  bash scripts/fuzz.sh
fi
echo "== done in ${SECONDS}s"
