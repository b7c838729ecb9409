#!/usr/bin/env bash
# Runs every fuzz target with libFuzzer for SECONDS each (default 60), built with the
# fuzz preset: clang, AddressSanitizer and UndefinedBehaviorSanitizer, coverage from the
# engine and game libraries. Usage: scripts/fuzz.sh [SECONDS]
#   FUZZ_JOBS     targets run at the same time, one process (one core) each (default:
#                 number of cores); pin the whole run with taskset to choose the cores
#   FUZZ_TARGETS  space-separated subset of target names (default: all of fuzz/*Fuzz.cpp)
# Each target starts from its seeds in fuzz/corpus/<Target>/ plus what earlier runs
# found (build/fuzz/fuzz-work/<Target>/corpus). A crash, leak or timeout is kept in
# build/fuzz/fuzz-work/<Target>/findings/; add it to fuzz/corpus/<Target>/ once fixed,
# so the suite's short run replays it. Exits non-zero when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="${FUZZ_JOBS:-$(nproc)}"
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  targets=()
  for f in fuzz/*Fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
./scripts/build.sh fuzz "${build_targets[@]}"

work=build/fuzz/fuzz-work
# Allocation stacks are left out of reports (a finding replays with them: run the
# target on the file); unwinding them on every allocation halves the rate.
export ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=0:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_one() {
  local t="$1" dir="$work/$1"
  mkdir -p "$dir/corpus" "$dir/findings"
  "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$dir/findings/" \
    "$dir/corpus" "fuzz/corpus/$t" >"$dir/log" 2>&1
}

echo "fuzz: ${#targets[@]} targets, ${seconds} s each, ${jobs} at a time"
pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  rm -f "$work/$t/log"
  run_one "$t" &
  pids+=($!)
done
status=()
for p in "${pids[@]}"; do
  if wait "$p"; then status+=(0); else status+=($?); fi
done

failed=0
printf '%-20s %12s %8s %7s %7s %7s  %s\n' target executions exec/s cov ft corpus result
for i in "${!targets[@]}"; do
  t="${targets[$i]}" log="$work/${targets[$i]}/log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$last")
  result=ok
  if [ "${status[$i]}" -ne 0 ]; then
    failed=1
    found=$(ls "$work/$t/findings" 2>/dev/null | head -3 | tr '\n' ' ')
    result="FOUND (exit ${status[$i]}): ${found:-see $log}"
  fi
  printf '%-20s %12s %8s %7s %7s %7s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result"
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: findings above; each log is in $work/<target>/log"
  exit 1
fi
