# Sourced by scripts/test.sh and scripts/fuzz.sh: configures build-asan, the
# sanitizer build (clang; AddressSanitizer with leak checks and
# UndefinedBehaviorSanitizer) from which both the sanitizer tests and the
# libFuzzer targets come.
asan_configure() {
  # A directory configured earlier with another compiler starts afresh:
  # changing the compiler of a configured build drops the other settings.
  if [ -f build-asan/CMakeCache.txt ] &&
     ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' build-asan/CMakeCache.txt; then
    rm -rf build-asan/CMakeCache.txt build-asan/CMakeFiles
  fi
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQB_SANITIZE=ON -DQB_FUZZ=ON -DQB_BUILD_BENCH=OFF >/dev/null
}
