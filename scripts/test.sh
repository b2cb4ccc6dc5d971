#!/usr/bin/env bash
# Installs what is missing, then builds and runs every check: the test suite under AddressSanitizer
# and UndefinedBehaviorSanitizer (build-asan/), the fuzz target for a bounded time (build-fuzz/),
# and last the test suite of the normal build (build/), whose CTest summary ends the output.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== Sanitizer build (build-asan/)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCOLVANE_SANITIZE=ON -DCOLVANE_WERROR=ON \
  -DCOLVANE_WITH_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j "$jobs"
# The slow full-colour references of the contrast fix (label "slow") check results, not memory:
# they run in build/ only.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600 \
  -E '^(e2e_|install_)' -LE slow

if [ -f fuzz/CMakeLists.txt ]; then
  echo "== Fuzzing (build-fuzz/)"
  cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCOLVANE_WITH_FUZZ=ON -DCOLVANE_WITH_WINDOW=OFF -DCOLVANE_WITH_TESTS=OFF \
    -DCOLVANE_WITH_BENCHMARKS=OFF -DCOLVANE_WERROR=ON >/dev/null
  cmake --build build-fuzz -j "$jobs"
  ./fuzz/run_fuzz.sh build-fuzz "${COLVANE_FUZZ_SECONDS:-30}"
fi

echo "== Normal build (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOLVANE_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
