#!/usr/bin/env bash
# Pictures of the window for the documentation, saved by the app itself (--screenshot) after a
# few readings:
#   docs/screenshot-macos-busy.png  the busy developer Mac recorded in demo/macos-busy
#   docs/screenshot-linux.png       this machine, read live
#   docs/screenshot-disk.png        the "Disco" tab on this machine, over a home with a few
#                                   growing folders and one the user added
# Each run has a temporary home, so the user's history and preferences are untouched.
# Environment: ZORADOZA_BIN (default build/bin/Zoradoza), READINGS (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."

bin=$(realpath "${ZORADOZA_BIN:-build/bin/Zoradoza}")
readings=${READINGS:-5}
[ -x "$bin" ] || { echo "missing: $bin (build first)" >&2; exit 1; }
mkdir -p docs

# A home with something in its folders: caches, downloads, the Trash and a watched project.
# The files take real blocks (du counts blocks), allocated rather than written.
disk_home() {
    local home=$1
    mkdir -p "$home/.cache/thumbnails" "$home/.npm/_cacache" "$home/Downloads" \
        "$home/.local/share/Trash/files" "$home/Progetti/sito" "$home/.config/Zoradoza"
    fallocate -l 1400M "$home/.cache/thumbnails/large.bin"
    fallocate -l 600M "$home/.npm/_cacache/index.bin"
    fallocate -l 3200M "$home/Downloads/installer.iso"
    fallocate -l 300M "$home/.local/share/Trash/files/vecchio.zip"
    fallocate -l 800M "$home/Progetti/sito/build.tar"
    printf '[General]\nwatched=%s\n' "$home/Progetti" >"$home/.config/Zoradoza/Zoradoza.conf"
}

shoot() {
    local out=$1
    shift
    local home
    home=$(mktemp -d)
    if [ "$out" = docs/screenshot-disk.png ]; then
        disk_home "$home"
    fi
    local run=()
    # A real X server when there is one to start; otherwise the app draws off screen by itself.
    if command -v xvfb-run >/dev/null; then
        run=(xvfb-run -a -s "-screen 0 1280x1024x24")
    fi
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
        XDG_RUNTIME_DIR="$home" DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" \
        ZORADOZA_SITE_URL="http://127.0.0.1:9" \
        "${run[@]}" "$bin" "$@" --screenshot "$PWD/$out" --readings "$readings"
    rm -rf "$home"
    echo "$out"
}

shoot docs/screenshot-macos-busy.png --platform macos --tool-root "$PWD/demo/macos-busy"
shoot docs/screenshot-linux.png --platform linux
shoot docs/screenshot-disk.png --platform linux --tab 3
