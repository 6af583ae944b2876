#!/usr/bin/env bash
# Pictures of the window for the documentation, saved by the app itself (--screenshot) after a
# few readings:
#   docs/screenshot-macos-busy.png  the busy developer Mac recorded in demo/macos-busy
#   docs/screenshot-linux.png       this machine, read live
# Each run has a temporary home, so the user's history and preferences are untouched.
# Environment: ZORADOZA_BIN (default build/bin/Zoradoza), READINGS (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."

bin=$(realpath "${ZORADOZA_BIN:-build/bin/Zoradoza}")
readings=${READINGS:-5}
[ -x "$bin" ] || { echo "missing: $bin (build first)" >&2; exit 1; }
mkdir -p docs

shoot() {
    local out=$1
    shift
    local home
    home=$(mktemp -d)
    local run=()
    # A real X server when there is one to start; otherwise the app draws off screen by itself.
    if command -v xvfb-run >/dev/null; then
        run=(xvfb-run -a -s "-screen 0 1280x1024x24")
    fi
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
        XDG_RUNTIME_DIR="$home" DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" \
        ZORADOZA_SITE_URL="http://127.0.0.1:9" \
        "${run[@]}" "$bin" "$@" --screenshot "$PWD/$out" --readings "$readings"
    rm -rf "$home"
    echo "$out"
}

shoot docs/screenshot-macos-busy.png --platform macos --tool-root "$PWD/demo/macos-busy"
shoot docs/screenshot-linux.png --platform linux
