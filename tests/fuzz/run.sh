#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer + AddressSanitizer +
# UndefinedBehaviorSanitizer) and runs each for a number of seconds.
#
#   tests/fuzz/run.sh [SECONDS] [--parallel] [NAME...]
#
# SECONDS defaults to 600 per target. NAMEs pick targets (fuzz_<NAME>);
# without them every target runs. --parallel runs the targets at once.
# JOBS sets the build's parallel jobs (default: every core).
# Adding a target: drop tests/fuzz/fuzz_<name>.cpp defining
# LLVMFuzzerTestOneInput, and optionally tests/fuzz/seeds_<name>.cpp, a
# program that writes start inputs into the folder given as argv[1].
# Output: build/fuzz/ (logs/<name>.log, corpus/<name>/, crashes/<name>/).
# The exit status is non-zero when a target found a crash or failed to run.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
OUT="$ROOT/build/fuzz"
SECONDS_EACH=600
PARALLEL=0
NAMES=()
for arg in "$@"; do
  case "$arg" in
    --parallel) PARALLEL=1 ;;
    ''|*[!0-9]*) NAMES+=("${arg#fuzz_}") ;;
    *) SECONDS_EACH="$arg" ;;
  esac
done

cmake -S "$HERE" -B "$OUT/build" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
# A target that does not build fails the run, but the others still run.
status=0
cmake --build "$OUT/build" -j "${JOBS:-$(nproc)}" -- -k 0 || status=1

if ((${#NAMES[@]} == 0)); then
  for src in "$HERE"/fuzz_*.cpp; do
    n="$(basename "$src" .cpp)"
    NAMES+=("${n#fuzz_}")
  done
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_one() {  # run_one <name>: 0 when the target ran its time without a finding
  local name="$1" bin="$OUT/build/bin/fuzz_$1"
  local corpus="$OUT/corpus/$name" crashes="$OUT/crashes/$name" log="$OUT/logs/$name.log"
  mkdir -p "$corpus" "$crashes" "$OUT/logs"
  if [ ! -x "$bin" ]; then
    echo "fuzz_$name: no such target" >&2
    return 1
  fi
  if [ -x "$OUT/build/bin/seeds_$name" ]; then
    "$OUT/build/bin/seeds_$name" "$corpus"
  fi
  if "$bin" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -artifact_prefix="$crashes/" \
      "$corpus" >"$log" 2>&1; then
    echo "fuzz_$name: ok, $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs in ${SECONDS_EACH}s"
    return 0
  fi
  echo "fuzz_$name: FAILED (see $log and $crashes/)"
  return 1
}

if ((PARALLEL)); then
  pids=()
  for n in "${NAMES[@]}"; do
    run_one "$n" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || status=1; done
else
  for n in "${NAMES[@]}"; do run_one "$n" || status=1; done
fi
exit $status
