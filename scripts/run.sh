#!/usr/bin/env bash
# The first command: set up, build only the program, then open it; without a display, print
# the diagnosis.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --app
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "${BUILD_DIR:-build}/bin/zoradoza" "$@"
fi
echo "Nessun display disponibile: ecco la diagnosi di questa macchina (Zoradoza report)." >&2
exec "${BUILD_DIR:-build}/bin/zoradoza" report "$@"
