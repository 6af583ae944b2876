#!/usr/bin/env bash
# Prepares a fresh Debian 12 machine and builds the project into build/ (or $BUILD_DIR):
# missing Debian packages, the two fonts from npm, configure and build. With --app only the
# program is built (no tests, no benchmarks): the quick first run.
set -euo pipefail
cd "$(dirname "$0")/.."
app_only=false
[ "${1:-}" = "--app" ] && app_only=true

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qcoro-qt6-dev
    qtkeychain-qt6-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
    dbus-x11 lsof procps htop desktop-file-utils appstream prometheus-node-exporter prometheus
    docker.io busybox-static qt6-l10n-tools qt6-translations-l10n dpkg-dev lintian stress-ng fio)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# npm may come with a Node.js of another origin; the Debian package is only needed without one.
command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Fonts (OFL) from npm, copied into assets/fonts; the app falls back to system fonts without them.
# With REQUIRE_FONTS=1 (the package build) a missing font ends the setup with an error instead.
fonts=assets/fonts
have_fonts() { ls "$fonts"/BricolageGrotesque_*.ttf "$fonts"/JetBrainsMono_*.ttf >/dev/null 2>&1; }
if ! have_fonts; then
    mkdir -p "$fonts"
    tmp=$(mktemp -d)
    if (cd "$tmp" && npm pack --silent @expo-google-fonts/bricolage-grotesque@0.4.1 \
            @expo-google-fonts/jetbrains-mono@0.4.1 >/dev/null 2>&1); then
        for archive in "$tmp"/*.tgz; do
            tar -xzf "$archive" -C "$tmp" --wildcards 'package/*/*.ttf'
            find "$tmp/package" -name '*.ttf' ! -name '*Italic*' -exec cp {} "$fonts"/ \;
            rm -rf "$tmp/package"
        done
    elif [ "${REQUIRE_FONTS:-0}" != 1 ]; then
        echo "Fonts could not be fetched from npm; the system fonts will be used." >&2
    fi
    rm -rf "$tmp"
fi
if [ "${REQUIRE_FONTS:-0}" = 1 ] && ! have_fonts; then
    echo "error: the fonts are missing from $fonts (fetched from npm, which could not be reached);" \
        "a package must not be built without them" >&2
    exit 1
fi

# A unity build (each target's files compiled in a few batches) builds from scratch in half the
# time; a developer rebuilding one file at a time may prefer UNITY=OFF. Line tables (-g1) are
# all that profiles and sanitizer reports need, and compile a third faster than full debug
# information.
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    -DCMAKE_UNITY_BUILD="${UNITY:-ON}" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_DEBUG="-g1" ${CMAKE_ARGS:-} >/dev/null
if $app_only; then
    cmake --build "$build" -j "$(nproc)" --target Zoradoza
else
    cmake --build "$build" -j "$(nproc)"
fi
