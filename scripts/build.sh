#!/usr/bin/env bash
# Configures and builds everything into build/ (or $QUINCE_BUILD_DIR), with $QUINCE_JOBS parallel
# jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUINCE_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
jobs=${QUINCE_JOBS:-$(nproc)}
cmake --build "$build" -j"$jobs"
