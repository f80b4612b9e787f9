#!/usr/bin/env bash
# A long soak under the sanitizers: random accepted moves over every level, the board checked
# after each (tests/match/soak_test.cpp). Builds the sanitizer build first (scripts/sanitize.sh).
# With several jobs the moves are shared out over that many processes, seeds SEED, SEED+1, ...,
# run side by side; each plays every level. Their logs go to build-san/soak-<seed>.log.
#   bash scripts/soak.sh                 # 100,000 moves over all levels, seed 1, one process
#   bash scripts/soak.sh 100000 1 5      # the same in five processes, seeds 1 to 5
#   QUINCE_SOAK_LEVELS=2,9,17 bash scripts/soak.sh 5000
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/sanitizer-env.sh"
moves=${1:-100000} seed=${2:-1} jobs=${3:-1}
if ! [[ $moves =~ ^[0-9]+$ && $seed =~ ^[0-9]+$ && $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: soak.sh [MOVES] [SEED] [JOBS]   (whole numbers, JOBS at least 1)" >&2
  exit 2
fi
[ -z "${QUINCE_SOAK_NO_BUILD:-}" ] && build_sanitized test_match
export QUINCE_SOAK_LEVELS=${QUINCE_SOAK_LEVELS:-all} QUINCE_RESOURCES=$root/Resources
echo "soak: $moves moves, seeds $seed to $((seed + jobs - 1)), levels $QUINCE_SOAK_LEVELS, $jobs process(es)"

start=$SECONDS
pids=() logs=()
for ((j = 0; j < jobs; ++j)); do
  s=$((seed + j))
  share=$((moves / jobs + (j < moves % jobs ? 1 : 0)))
  log="$build/soak-$s.log"
  QUINCE_SOAK_MOVES=$share QUINCE_SOAK_SEED=$s "$build/tests/test_match" --gtest_filter='SoakTest.*' >"$log" 2>&1 &
  pids+=($!) logs+=("$log")
done

failed=0 played=0
for ((j = 0; j < jobs; ++j)); do
  if wait "${pids[j]}"; then rc=0; else rc=$?; fi
  n=$(sed -n 's/^soak: \([0-9]*\) moves.*/\1/p' "${logs[j]}" | tail -n 1)
  played=$((played + ${n:-0}))
  # A sanitizer report fails the process; the log is checked too, in case one did not.
  if ((rc != 0)) || grep -qE "runtime error|ERROR: (Address|Leak)Sanitizer" "${logs[j]}"; then
    failed=1
    echo "FAILED: seed $((seed + j)) (exit $rc), see ${logs[j]}"
    grep -E "Failure|judged|stuck|runtime error|Sanitizer" "${logs[j]}" | head -n 5 || true
  fi
done
echo "soak: $played of $moves moves played in $((SECONDS - start)) s; $([ $failed = 0 ] && echo "no violation, no report" || echo "FAILED")"
exit $failed
