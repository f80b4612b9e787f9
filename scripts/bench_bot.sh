#!/usr/bin/env bash
# 1,000 playthroughs of level 30 by the greedy bot, with 1, 4 and all cores (or the --jobs values
# given as arguments): wall time, CPU time, playthroughs per second and, against the 1-job run,
# the parallel efficiency (throughput with J jobs / (J x throughput with 1)), with the machine's
# load average before each run (other work on the machine takes cores from the workers).
#   bash scripts/bench_bot.sh [J ...]        (build first; QUINCE=path/to/quince to pick a binary)
set -euo pipefail
cd "$(dirname "$0")/.."
quince=${QUINCE:-build/app/quince}
[ -x "$quince" ] || { echo "bench_bot: $quince is not built" >&2; exit 1; }
jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(1 4 "$(nproc)")
times=$(mktemp)
trap 'rm -f "$times"' EXIT
printf '%6s %10s %10s %16s %11s %6s\n' jobs seconds cpu-s playthroughs/s efficiency load
one=""
for j in "${jobs[@]}"; do
  load=$(cut -d' ' -f1 /proc/loadavg)
  /usr/bin/time -o "$times" -f '%e %U %S' "$quince" bot --level 30 --runs 1000 --policy greedy --jobs "$j" >/dev/null 2>&1
  read -r t user sys < "$times"
  [ "$j" = 1 ] && one=$t
  awk -v j="$j" -v t="$t" -v c="$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')" -v one="$one" -v load="$load" \
    'BEGIN { e = one == "" ? "-" : sprintf("%.0f %%", 100 * one / (j * t));
             printf "%6d %10.2f %10.1f %16.1f %11s %6s\n", j, t, c, 1000 / t, e, load }'
done
