#!/usr/bin/env bash
# Builds with AddressSanitizer + UndefinedBehaviorSanitizer (clang, into build-san/ or
# $QUINCE_SAN_BUILD_DIR; the fuzz targets are built there too) and runs the whole test suite in it.
# Any report fails the run: undefined behaviour stops the program, leaks fail at exit, and only
# the leaks named in scripts/lsan.supp (outside libraries) are let through.
#   bash scripts/sanitize.sh            # build + every test
#   bash scripts/sanitize.sh -R Soak    # extra arguments go to ctest
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/sanitizer-env.sh"
build_sanitized
cd "$build"
ctest --output-on-failure -j"${QUINCE_JOBS:-$(nproc)}" "$@"
