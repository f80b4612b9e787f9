#!/usr/bin/env bash
# Installs, builds and starts the game: in a window where there is a display, headless otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUINCE_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running headless for 5 game seconds and writing quince-screenshot.png."
  echo "(Run under xvfb-run, or on a desktop, to get the window.)"
  exec "$build/app/quince" --headless --seconds 5 --screenshot quince-screenshot.png "$@"
fi
exec "$build/app/quince" "$@"
