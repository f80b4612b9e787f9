#!/usr/bin/env bash
# A long soak under the sanitizers: random accepted moves over every level, the board checked
# after each (tests/match/soak_test.cpp). Builds the sanitizer build first (scripts/sanitize.sh).
#   bash scripts/soak.sh                 # 100,000 moves over all levels, seed 1
#   bash scripts/soak.sh 20000 7         # moves, seed
#   QUINCE_SOAK_LEVELS=2,9,17 bash scripts/soak.sh 5000
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUINCE_SAN_BUILD_DIR:-$root/build-san}
if [ -z "${QUINCE_SOAK_NO_BUILD:-}" ]; then
  bash "$root/scripts/setup.sh"
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
    -DQUINCE_SANITIZE=ON -DQUINCE_FUZZ=ON -DQUINCE_WERROR=OFF -DQUINCE_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j"${QUINCE_JOBS:-$(nproc)}" --target test_match
fi
source "$root/scripts/sanitizer-env.sh"
export QUINCE_SOAK_MOVES=${1:-100000} QUINCE_SOAK_SEED=${2:-1} QUINCE_SOAK_LEVELS=${QUINCE_SOAK_LEVELS:-all}
export QUINCE_RESOURCES=$root/Resources
echo "soak: $QUINCE_SOAK_MOVES moves, seed $QUINCE_SOAK_SEED, levels $QUINCE_SOAK_LEVELS"
exec "$build/tests/test_match" --gtest_filter='SoakTest.*'
