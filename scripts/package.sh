#!/usr/bin/env bash
# Builds the Debian package: a Release build of the program alone (no tests, no benchmarks) in
# build-package/, installed under /usr by CPack's DEB generator, which lets dpkg-shlibdeps work
# out the dependencies from the linked libraries. Prints the package's path as its last line.
# Install it with `sudo apt-get install ./zoradoza_<version>_<arch>.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-package
# setup.sh installs what the build needs, fetches the fonts and configures; --app builds the
# program, the rest of `all` (icons, manual page) follows. Without its fonts no package is made.
REQUIRE_FONTS=1 BUILD_DIR=$build BUILD_TYPE=Release UNITY=ON \
    CMAKE_ARGS="-DCMAKE_INSTALL_PREFIX=/usr -DZORADOZA_BUILD_TESTS=OFF -DZORADOZA_BUILD_BENCH=OFF" \
    scripts/setup.sh --app >&2
cmake --build "$build" -j "$(nproc)" >&2
rm -f "$build"/zoradoza_*.deb
(cd "$build" && cpack -G DEB >&2)
package=$(ls "$build"/zoradoza_*.deb)
if ! dpkg-deb -c "$package" | grep '/zoradoza/fonts/.*\.ttf$' >/dev/null; then
    echo "error: $package holds no fonts" >&2
    exit 1
fi
realpath "$package"
