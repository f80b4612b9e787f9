#!/usr/bin/env bash
# Runs each libFuzzer target of fuzz/ for a while, starting from its seed corpus (the game's own
# levels, goal lists and scenarios, plus fuzz/seeds/). Builds them first (scripts/sanitize.sh's
# build, ASan + UBSan). A crash, a sanitizer report or a leak fails the run and leaves the input
# as build-san/fuzz/crash-* (replay it: build-san/fuzz/fuzz_<target> <file>).
#   bash scripts/fuzz.sh                 # 20 seconds per target
#   bash scripts/fuzz.sh 300             # 5 minutes per target
#   bash scripts/fuzz.sh --runs 1000000  # a number of runs per target (the long mode)
#   QUINCE_FUZZ_TARGETS="record prefs_file" bash scripts/fuzz.sh 60   # some targets only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
limit=(-max_total_time=20)
case "${1:-}" in
  --runs) limit=(-runs="$2") ;;
  "") ;;
  *) limit=(-max_total_time="$1") ;;
esac

source "$root/scripts/sanitizer-env.sh"
[ -z "${QUINCE_FUZZ_NO_BUILD:-}" ] && build_sanitized fuzz_level_text fuzz_goal_list fuzz_player_record fuzz_prefs_file fuzz_scenario fuzz_picture

seeds() {
  case "$1" in
    level_text) echo "$root/Resources/Levels" ;;
    goal_list) echo "$root/Resources/Targets" ;;
    player_record) echo "$root/fuzz/seeds/record" ;;
    prefs_file) echo "$root/fuzz/seeds/prefs" ;;
    scenario) echo "$root/docs/scenarios" ;;
    picture) echo "$root/fuzz/seeds/picture" ;;
  esac
}

targets=${QUINCE_FUZZ_TARGETS:-level_text goal_list player_record prefs_file scenario picture}
status=0
for t in $targets; do
  work="$build/fuzz/corpus-$t"  # what the fuzzer learns; kept between runs
  mkdir -p "$work"
  dict=()
  memory=()
  unwind=""
  case "$t" in
    level_text) ;;
    picture) dict=(-dict="$root/fuzz/picture.dict")
      memory=(-malloc_limit_mb=80)  # one decode of the largest picture allowed takes 16 MB a copy
      unwind="fast_unwind_on_malloc=0:" ;;  # the SVG loader's leaks (lsan.supp) are seen as its own
    *) dict=(-dict="$root/fuzz/json.dict") ;;
  esac
  echo "== fuzz_$t ${limit[*]}"
  if ! (cd "$build/fuzz" && ASAN_OPTIONS="$unwind$ASAN_OPTIONS" "./fuzz_$t" "${limit[@]}" "${dict[@]}" "${memory[@]}" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "$work" "$(seeds "$t")" 2>"$build/fuzz/fuzz_$t.log"); then
    echo "fuzz_$t FAILED; see $build/fuzz/fuzz_$t.log" >&2
    tail -40 "$build/fuzz/fuzz_$t.log" >&2
    status=1
  else
    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$build/fuzz/fuzz_$t.log" | tail -2
  fi
done
exit $status
