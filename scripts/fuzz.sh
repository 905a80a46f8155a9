#!/usr/bin/env bash
# Builds the libFuzzer targets in build-asan, the sanitizer build
# (clang; AddressSanitizer and UndefinedBehaviorSanitizer, leak checks on;
# scripts/test.sh has built them already), and runs each one listed in
# tests/fuzz/targets.txt over its seed corpus for its number of seconds (a
# first argument overrides every target's time), with its longest input and
# its time allowed per input, and at most 2048 MB of memory. New inputs found go to
# build-asan/corpus/<target>; a crash, leak or timeout fails, its input kept
# as build-asan/<target>-crash-... (or -leak-, -timeout-).
set -euo pipefail
cd "$(dirname "$0")/.."
override=${1:-}

targets=()
while read -r name seconds maxlen timeout; do
  [ -z "$name" ] && continue
  case "$name" in \#*) continue ;; esac
  targets+=("$name:${override:-$seconds}:${maxlen:-4096}:${timeout:-30}")
done < tests/fuzz/targets.txt

source scripts/asan-build.sh
asan_configure
cmake --build build-asan --target "${targets[@]%%:*}"

# Every target runs at once, each for its own time, so the whole run lasts
# as long as the longest target; each one's output goes to its log, shown
# when it fails.
pids=()
for entry in "${targets[@]}"; do
  IFS=: read -r target seconds maxlen timeout <<<"$entry"
  corpus=build-asan/corpus/$target
  mkdir -p "$corpus"
  echo "fuzz: $target for ${seconds}s"
  "build-asan/tests/fuzz/$target" -max_total_time="$seconds" -max_len="$maxlen" -timeout="$timeout" \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-asan/$target-" \
    "$corpus" "tests/fuzz/corpus/${target%_fuzz}" >"build-asan/$target.log" 2>&1 &
  pids+=("$!:$target")
done
failed=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*}
  target=${entry#*:}
  if wait "$pid"; then
    echo "fuzz: $target passed ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build-asan/$target.log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz: $target FAILED, its log follows"
    tail -n 60 "build-asan/$target.log"
    failed=1
  fi
done
exit "$failed"
