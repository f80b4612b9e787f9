#!/usr/bin/env bash
# 1,000 playthroughs of level 30 by the greedy bot, with 1, 4 and all cores (or the --jobs values
# given as arguments): wall time and playthroughs per second for each.
#   bash scripts/bench_bot.sh [J ...]        (build first; QUINCE=path/to/quince to pick a binary)
set -euo pipefail
cd "$(dirname "$0")/.."
quince=${QUINCE:-build/app/quince}
[ -x "$quince" ] || { echo "bench_bot: $quince is not built" >&2; exit 1; }
jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(1 4 "$(nproc)")
printf '%6s %10s %16s\n' jobs seconds playthroughs/s
for j in "${jobs[@]}"; do
  start=$(date +%s.%N)
  "$quince" bot --level 30 --runs 1000 --policy greedy --jobs "$j" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v j="$j" -v s="$start" -v e="$end" 'BEGIN { t = e - s; printf "%6d %10.2f %16.1f\n", j, t, 1000 / t }'
done
