#!/usr/bin/env bash
# Pictures of the window for the documentation, saved by the app itself (--screenshot) after a
# few readings:
#   docs/screenshot-macos-busy.png  the busy developer Mac recorded in demo/macos-busy
#   docs/screenshot-linux.png       this machine, read live
#   docs/screenshot-avvio.png       the "Avvio" tab of this machine over a prepared desktop setup
# Each run has a temporary home, so the user's history and preferences are untouched; `prepare`
# names a function that fills it first.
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
    if [ -n "${prepare:-}" ]; then
        "$prepare" "$home"
    fi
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

# A desktop (the user's folder in the home, the system's in XDG_CONFIG_DIRS) that starts a few things by itself: this app (running while the picture is taken),
# a sync client, a switched-off vendor updater, a chat app for all users and the desktop's own
# keyring, which the tab leaves out.
startup_desktop() {
    local home=$1
    local system=$XDG_CONFIG_DIRS/autostart
    mkdir -p "$home/.config/autostart" "$system"
    printf '[Desktop Entry]\nType=Application\nName=Zoradoza\nExec=%s --hidden\n' "$bin" \
        >"$home/.config/autostart/zoradoza.desktop"
    printf '[Desktop Entry]\nType=Application\nName=Syncthing\nExec=/usr/bin/syncthing serve --no-browser\n' \
        >"$home/.config/autostart/syncthing-start.desktop"
    printf '[Desktop Entry]\nType=Application\nName=Updater\nExec=/opt/logi/updater --background\nHidden=true\n' \
        >"$home/.config/autostart/logi-updater.desktop"
    printf '[Desktop Entry]\nType=Application\nName=Slack\nExec=/usr/bin/slack --startup\n' \
        >"$system/slack.desktop"
    printf '[Desktop Entry]\nType=Application\nName=Keyring\nExec=/usr/bin/gnome-keyring-daemon\n' \
        >"$system/gnome-keyring-ssh.desktop"
}
startup_home=$(mktemp -d)
prepare=startup_desktop XDG_CONFIG_DIRS="$startup_home/xdg" shoot docs/screenshot-avvio.png --platform linux --tab 5
rm -rf "$startup_home"
