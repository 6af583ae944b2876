#!/usr/bin/env bash
# The main job: set up, build, then open the app; without a display, print the diagnosis.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/Zoradoza "$@"
fi
echo "Nessun display disponibile: ecco la diagnosi di questa macchina (Zoradoza report)." >&2
exec build/bin/Zoradoza report "$@"
