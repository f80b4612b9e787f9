#!/usr/bin/env bash
# Builds with AddressSanitizer + UndefinedBehaviorSanitizer (clang, into build-san/ or
# $QUINCE_SAN_BUILD_DIR; the fuzz targets are built there too) and runs the whole test suite in it.
# Any report fails the run: undefined behaviour stops the program, leaks fail at exit, and only
# the leaks named in scripts/lsan.supp (outside libraries) are let through.
#   bash scripts/sanitize.sh            # build + every test
#   bash scripts/sanitize.sh -R Soak    # extra arguments go to ctest
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUINCE_SAN_BUILD_DIR:-$root/build-san}
jobs=${QUINCE_JOBS:-$(nproc)}
bash "$root/scripts/setup.sh"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
  -DQUINCE_SANITIZE=ON -DQUINCE_FUZZ=ON -DQUINCE_WERROR=OFF -DQUINCE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs"
source "$root/scripts/sanitizer-env.sh"
cd "$build"
ctest --output-on-failure -j"$jobs" "$@"
