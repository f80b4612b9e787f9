# Sourced by the scripts that build or run the sanitizer build (sanitize.sh, fuzz.sh, soak.sh).
root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
build=${QUINCE_SAN_BUILD_DIR:-$root/build-san}

# Configures build-san/ (clang, AddressSanitizer + UndefinedBehaviorSanitizer, the fuzz targets)
# and builds the given targets, or everything.
build_sanitized() {
  bash "$root/scripts/setup.sh"
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
    -DQUINCE_SANITIZE=ON -DQUINCE_FUZZ=ON -DQUINCE_WERROR=OFF -DQUINCE_BUILD_BENCH=OFF >/dev/null
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$build" -j"${QUINCE_JOBS:-$(nproc)}" "${targets[@]}"
}

# What the sanitizers report and how.
export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
