#!/usr/bin/env bash
# A long soak under the sanitizers: random accepted moves over every level, the board checked
# after each (tests/match/soak_test.cpp). Builds the sanitizer build first (scripts/sanitize.sh).
#   bash scripts/soak.sh                 # 100,000 moves over all levels, seed 1
#   bash scripts/soak.sh 20000 7         # moves, seed
#   QUINCE_SOAK_LEVELS=2,9,17 bash scripts/soak.sh 5000
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/sanitizer-env.sh"
[ -z "${QUINCE_SOAK_NO_BUILD:-}" ] && build_sanitized test_match
export QUINCE_SOAK_MOVES=${1:-100000} QUINCE_SOAK_SEED=${2:-1} QUINCE_SOAK_LEVELS=${QUINCE_SOAK_LEVELS:-all}
export QUINCE_RESOURCES=$root/Resources
echo "soak: $QUINCE_SOAK_MOVES moves, seed $QUINCE_SOAK_SEED, levels $QUINCE_SOAK_LEVELS"
exec "$build/tests/test_match" --gtest_filter='SoakTest.*'
