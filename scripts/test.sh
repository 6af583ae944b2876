#!/usr/bin/env bash
# The whole test suite: set up, build, run every test through CTest; then the same suite once
# more under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
(cd build && ctest --output-on-failure -j 2)
BUILD_DIR=build-asan BUILD_TYPE=Debug CMAKE_ARGS="-DZORADOZA_SANITIZE=ON -DZORADOZA_BUILD_BENCH=OFF" scripts/setup.sh
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j 2)
