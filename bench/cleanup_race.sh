#!/bin/sh
# The race between the scan and the click, for as long as asked: builds a home, scans, changes
# the disk at random, cleans and checks that nothing but the ticked objects moved and that
# every success shown is true. As root it also mounts volumes inside candidates, in a mount
# namespace of its own.
#   bench/cleanup_race.sh [SEED] [ITERATIONS] [BUILD_DIR]
seed=${1:-$(date +%s)}
iterations=${2:-1000}
build=${3:-build}
mounts=
[ "$(id -u)" = 0 ] && mounts=--mounts
echo "seed $seed, $iterations iterations $mounts"
exec "$build/bin/cleanup_race" --seed "$seed" --iterations "$iterations" $mounts
