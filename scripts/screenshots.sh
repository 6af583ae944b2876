#!/usr/bin/env bash
# Pictures of the window for the documentation, saved by the app itself (--screenshot) after a
# few readings:
#   docs/screenshot-macos-busy.png  the busy developer Mac recorded in demo/macos-busy
#   docs/screenshot-macos-busy-en.png  the same Mac on an English system (LANGUAGE=en)
#   docs/screenshot-linux.png       this machine, read live
#   docs/screenshot-disk.png        the "Disco" tab on this machine, over a home with a few
#                                   growing folders and one the user added
#   docs/screenshot-cleanup.png     the "Pulizia" tab on this machine, over a prepared home
#   docs/screenshot-avvio.png       the "Avvio" tab of this machine over a prepared desktop setup
# Each run has a temporary home, so the user's history and preferences are untouched; the
# function named after the picture fills it first. The pictures are in the program's own
# language, Italian, whatever the system's; PICTURE_LANGUAGE (for one shot) names another.
# Environment: ZORADOZA_BIN (default build/bin/zoradoza), READINGS (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."

bin=$(realpath "${ZORADOZA_BIN:-build/bin/zoradoza}")
readings=${READINGS:-5}
[ -x "$bin" ] || { echo "missing: $bin (build first)" >&2; exit 1; }
mkdir -p docs

# A developer's home with something to clean: two projects untouched for months (one with its
# node_modules, one with Rust's target), a worktree whose branch is merged, caches and a Trash.
# Files are allocated, not written, so the sizes are real and the preparation quick.
cleanup_home() {
    local home=$1 old
    old=$(date -d '8 months ago' '+%Y%m%d%H%M')
    blob() { mkdir -p "$(dirname "$home/$1")"; fallocate -l "$2" "$home/$1"; }
    blob Progetti/negozio-2023/node_modules/react-dom/cjs/react-dom.development.js 310M
    blob Progetti/negozio-2023/node_modules/typescript/lib/typescript.js 120M
    echo '{}' >"$home/Progetti/negozio-2023/package.json"
    blob Progetti/motore/target/debug/deps/libmotore.rlib 640M
    echo '[package]' >"$home/Progetti/motore/Cargo.toml"
    find "$home/Progetti" -exec touch -h -t "$old" {} +
    export GIT_AUTHOR_NAME=Ada GIT_AUTHOR_EMAIL=ada@example.com GIT_COMMITTER_NAME=Ada GIT_COMMITTER_EMAIL=ada@example.com
    git init -q -b main "$home/Progetti/sito"
    echo ciao >"$home/Progetti/sito/index.html"
    git -C "$home/Progetti/sito" add index.html
    git -C "$home/Progetti/sito" commit -q -m primo
    git -C "$home/Progetti/sito" worktree add -q -b correzione "$home/Progetti/sito-correzione"
    blob Progetti/sito-correzione/immagini/copertina.png 24M
    git -C "$home/Progetti/sito-correzione" add immagini
    git -C "$home/Progetti/sito-correzione" commit -q -m copertina
    git -C "$home/Progetti/sito" merge -q correzione
    blob .cache/pip/http/wheels.bin 420M
    blob .npm/_cacache/content-v2/sha512.bin 260M
    blob .cargo/registry/cache/index.crates.io/serde.crate 150M
    blob .local/share/Trash/files/ubuntu-24.04.iso 1500M
}

# A desktop (the user's folder in the home, the system's in XDG_CONFIG_DIRS) that starts a
# few things by itself: this app (running while the picture is taken), a sync client, a
# switched-off vendor updater, a chat app for all users and the desktop's own keyring, which
# the tab leaves out.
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
    local out=$1 prepare=$2
    shift 2
    local home
    home=$(mktemp -d)
    "$prepare" "$home"
    local run=()
    # A real X server when there is one to start; otherwise the app draws off screen by itself.
    if command -v xvfb-run >/dev/null; then
        run=(xvfb-run -a -s "-screen 0 1280x1024x24")
    fi
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LC_ALL -u LC_MESSAGES \
        LANG=C.UTF-8 LANGUAGE="${PICTURE_LANGUAGE:-}" \
        HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
        XDG_RUNTIME_DIR="$home" DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" \
        ZORADOZA_SITE_URL="http://127.0.0.1:9" \
        "${run[@]}" "$bin" "$@" --screenshot "$PWD/$out" --readings "$readings"
    rm -rf "$home"
    echo "$out"
}

shoot docs/screenshot-macos-busy.png true --platform macos --tool-root "$PWD/demo/macos-busy"
PICTURE_LANGUAGE=en shoot docs/screenshot-macos-busy-en.png true --platform macos --tool-root "$PWD/demo/macos-busy"
shoot docs/screenshot-linux.png true --platform linux
shoot docs/screenshot-disk.png disk_home --platform linux --tab 3
shoot docs/screenshot-cleanup.png cleanup_home --platform linux --tab 4
startup_home=$(mktemp -d)
XDG_CONFIG_DIRS="$startup_home/xdg" shoot docs/screenshot-avvio.png startup_desktop --platform linux --tab 5
rm -rf "$startup_home"
