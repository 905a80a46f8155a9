#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer, leak checks on) in build-fuzz and runs each over
# its seed corpus for the given number of seconds (default 60). New inputs
# found go to build-fuzz/corpus/<target>; a crash, leak or timeout fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DQB_FUZZ=ON -DQB_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target unserializer_fuzz

run() {
  local target=$1
  local corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  echo "fuzz: $target for ${seconds}s"
  "build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=30 \
    -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "tests/fuzz/corpus/${target%_fuzz}"
}

run unserializer_fuzz
