#!/bin/sh
# The race between the scan and the click, for as long as asked: builds a home, scans, changes
# the disk at random (before the cleaning and at its last moment), cleans and checks that
# nothing but the ticked objects moved and that every success and every failure shown is true.
# As root it runs twice: with mounts, in a namespace of its own, on an ext4 disk with 128-byte
# inodes; then as the user "nobody", to whom closed folders are really closed.
#   bench/cleanup_race.sh [SEED] [ITERATIONS] [BUILD_DIR]
seed=${1:-$(date +%s)}
iterations=${2:-1000}
build=${3:-build}
race="$build/bin/cleanup_race"
if [ "$(id -u)" != 0 ]; then
    echo "seed $seed, $iterations iterations as $(id -un)"
    exec "$race" --seed "$seed" --iterations "$iterations"
fi
echo "seed $seed, $iterations iterations as root with mounts"
"$race" --seed "$seed" --iterations "$iterations" --mounts || exit $?
echo "seed $seed, $iterations iterations as nobody"
exec setpriv --reuid=65534 --regid=65534 --clear-groups env -u XDG_CONFIG_HOME HOME=/tmp \
    "$race" --seed "$seed" --iterations "$iterations"
