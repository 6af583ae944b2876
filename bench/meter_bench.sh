#!/usr/bin/env bash
# The meter against `du -skx` and `gdu` over the same generated tree, warm cache, in one run.
#
#   bench/meter_bench.sh [TREE_DIR] [RUNS]
#
# Installs gdu (Debian package) when it is missing. Builds the benchmark in build/ when needed.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v gdu >/dev/null; then
    if [ "$(id -u)" = 0 ]; then apt-get install -y gdu >/dev/null; else sudo apt-get install -y gdu >/dev/null; fi
fi
if [ ! -x build/bin/meter_bench ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORADOZA_BUILD_BENCH=ON >/dev/null
    cmake --build build --target meter_bench
fi
exec build/bin/meter_bench "$@"
