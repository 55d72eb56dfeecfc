#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz: clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them.
#
#   scripts/fuzz.sh build                 configure and build into $PLIX_FUZZ_BUILD_DIR
#   scripts/fuzz.sh run <target> [secs]   run one target for secs (default $PLIX_FUZZ_SECONDS or 30)
#   scripts/fuzz.sh all [secs]            build, then run every target one after the other
#
# Each target starts from its seed corpus in tests/fuzz/corpus/<target> and
# keeps what it finds new in $PLIX_FUZZ_BUILD_DIR/corpus/<target>. A finding
# (crash, sanitizer report, broken property, hang over 10 s) fails the run
# and is saved as $PLIX_FUZZ_BUILD_DIR/findings/<target>-<kind>-<hash>.
# A longer run of one target: scripts/fuzz.sh run fuzz_configfile 3600
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PLIX_FUZZ_BUILD_DIR:-${PLIX_BUILD_DIR:-$top/build}/fuzz}
seconds_default=${PLIX_FUZZ_SECONDS:-30}
targets=(fuzz_configfile fuzz_versionfile fuzz_launchurl fuzz_enginedata fuzz_base64 fuzz_stringcipher fuzz_rsakeys)

build_targets() {
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  fi
  cmake --build "$build" -j "${PLIX_FUZZ_BUILD_JOBS:-2}"
}

run_target() {
  local target=$1 seconds=${2:-$seconds_default}
  local seeds=("$top/tests/fuzz/corpus/$target") dictionary=""
  # The shipped files seed the targets of their formats; a dictionary of the
  # format's tokens helps the mutations.
  case "$target" in
    fuzz_configfile) seeds+=("$top/resources/configuration") dictionary=xml ;;
    fuzz_versionfile) dictionary=xml ;;
    fuzz_enginedata) seeds+=("$top/engine/data") dictionary=json ;;
    fuzz_launchurl) dictionary=url ;;
  esac
  mkdir -p "$build/corpus/$target" "$build/findings"
  local extra=()
  [ -n "$dictionary" ] && extra+=(-dict="$top/tests/fuzz/$dictionary.dict")
  # The engine reports every refused file on stderr; libFuzzer keeps its own
  # and the sanitizers' reports.
  [ "$target" = fuzz_enginedata ] && extra+=(-close_fd_mask=2)
  echo "fuzz: $target for $seconds s"
  # Leaks of libraries that are not ours, with the reason in each file.
  local suppressions="$top/tests/fuzz/lsan.supp"
  [ -f "$top/tests/fuzz/lsan-$target.supp" ] && suppressions="$top/tests/fuzz/lsan-$target.supp"
  export LSAN_OPTIONS="suppressions=$suppressions${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$target-" "${extra[@]}" \
    "$build/corpus/$target" "${seeds[@]}"
}

case "${1:-all}" in
  build) build_targets ;;
  run) run_target "$2" "${3:-}" ;;
  all)
    build_targets
    for t in "${targets[@]}"; do run_target "$t" "${2:-}"; done
    ;;
  *) echo "usage: $0 build | run <target> [seconds] | all [seconds]" >&2; exit 2 ;;
esac
