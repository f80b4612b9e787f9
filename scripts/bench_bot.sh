#!/usr/bin/env bash
# 1,000 playthroughs of level 30 by the greedy bot, with 1, 4 and all cores (or the --jobs values
# given as arguments): wall time, CPU time, playthroughs per second and, against the 1-job run,
# the parallel efficiency (1-job time / (J x J-job time)).
#   bash scripts/bench_bot.sh [J ...]        (build first; QUINCE=path/to/quince to pick a binary)
#   BOT_ROUNDS=3 bash scripts/bench_bot.sh 1 15   (the job counts in turns, 3 rounds; medians at the end)
# Where the efficiency falls short it says why, in two factors that multiply to it (with the
# 1-job run's own CPU share): "same work" = 1-job CPU / J-job CPU (below 100 %: the workers did
# more work between them: page faults, cache misses, shared state), and "cores used" = J-job CPU /
# (J x wall) (below 100 %: the workers waited, for each other or for cores the machine's other
# work held). The load average before each run says how much other work there was.
set -euo pipefail
cd "$(dirname "$0")/.."
quince=${QUINCE:-build/app/quince}
[ -x "$quince" ] || { echo "bench_bot: $quince is not built" >&2; exit 1; }
jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(1 4 "$(nproc)")
rounds=${BOT_ROUNDS:-1}
times=$(mktemp)
rows=$(mktemp)
trap 'rm -f "$times" "$rows"' EXIT
echo "$(nproc) cores; $rounds round(s); $quince"
printf '%6s %9s %9s %15s %11s %10s %11s %6s\n' jobs seconds cpu-s playthroughs/s efficiency "same work" "cores used" load
for ((r = 1; r <= rounds; r++)); do
  one="" onecpu=""
  for j in "${jobs[@]}"; do
    load=$(cut -d' ' -f1 /proc/loadavg)
    /usr/bin/time -o "$times" -f '%e %U %S' "$quince" bot --level 30 --runs 1000 --policy greedy --jobs "$j" >/dev/null 2>&1
    read -r t user sys < "$times"
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
    [ "$j" = 1 ] && one=$t && onecpu=$cpu
    awk -v j="$j" -v t="$t" -v c="$cpu" -v one="$one" -v onecpu="$onecpu" -v load="$load" -v r="$r" \
      'BEGIN { e = one == "" ? "-" : sprintf("%.0f %%", 100 * one / (j * t));
               w = onecpu == "" ? "-" : sprintf("%.0f %%", 100 * onecpu / c);
               printf "%6d %9.2f %9.1f %15.1f %11s %10s %10.0f %% %6s\n", j, t, c, 1000 / t, e, w, 100 * c / (j * t), load;
               if (one != "") printf "%d %d %f %f %f %f\n", r, j, t, c, one, onecpu > "/dev/stderr" }' 2>>"$rows"
  done
done
if [ "$rounds" -gt 1 ]; then
  echo "medians over $rounds rounds (each J-job run against the 1-job run of its own round):"
  awk '{ k = $2; n[k]++; e[k, n[k]] = 100 * $5 / ($2 * $3); t[k, n[k]] = $3 }
       function median(a, k, m,   i, j, v, x) { for (i = 1; i <= m; i++) v[i] = a[k, i];
         for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (v[j] < v[i]) { x = v[i]; v[i] = v[j]; v[j] = x }
         return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2 }
       END { for (k in n) printf "%6d jobs: %.2f s, efficiency %.0f %%\n", k, median(t, k, n[k]), median(e, k, n[k]) }' "$rows"
fi
