#!/usr/bin/env bash
# Runs every fuzz target with libFuzzer for SECONDS each (default 60), built with the
# fuzz preset: clang, AddressSanitizer and UndefinedBehaviorSanitizer, coverage from the
# engine and game libraries. Usage: scripts/fuzz.sh [SECONDS]
#   FUZZ_JOBS     targets run at the same time (default: number of cores), each with
#                 FUZZ_WORKERS processes of one core; pin the run with taskset to choose cores
#   FUZZ_TARGETS  space-separated subset of target names (default: all of fuzz/*Fuzz.cpp)
#   FUZZ_WORKERS  processes per target (default 1), sharing its corpus folder, so a slow
#                 target gets more executions in the same time; executions and rates in
#                 the table are their sums, coverage the best of them
# Each target starts from its seeds in fuzz/corpus/<Target>/ plus what earlier runs
# found (build/fuzz/fuzz-work/<Target>/corpus). A crash, leak or timeout is kept in
# build/fuzz/fuzz-work/<Target>/findings/; add it to fuzz/corpus/<Target>/ once fixed,
# so the suite's short run replays it. Exits non-zero when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="${FUZZ_JOBS:-$(nproc)}"
workers="${FUZZ_WORKERS:-1}"
[[ "$workers" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: FUZZ_WORKERS is a whole number from 1" >&2; exit 2; }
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
  local t="$1" dir="$work/$1" w status=0 pids=()
  mkdir -p "$dir/corpus" "$dir/findings"
  for ((w = 1; w <= workers; w++)); do
    "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
      -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$dir/findings/" \
      "$dir/corpus" "fuzz/corpus/$t" >"$dir/log.$w" 2>&1 &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || status=$?; done
  return "$status"
}

echo "fuzz: ${#targets[@]} targets, ${seconds} s each, ${jobs} at a time, ${workers} process(es) a target"
pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  rm -f "$work/$t"/log.*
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
  t="${targets[$i]}" execs=0 rate=0 cov=0 ft=0 corp=0
  for log in "$work/$t"/log.*; do
    e=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    r=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
    c=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    f=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    n=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$last")
    execs=$((execs + ${e:-0})) rate=$((rate + ${r:-0}))
    if ((${c:-0} > cov)); then cov=$c; fi
    if ((${f:-0} > ft)); then ft=$f; fi
    if ((${n:-0} > corp)); then corp=$n; fi
  done
  result=ok
  if [ "${status[$i]}" -ne 0 ]; then
    failed=1
    found=$(ls "$work/$t/findings" 2>/dev/null | head -3 | tr '\n' ' ')
    result="FOUND (exit ${status[$i]}): ${found:-see $work/$t/log.*}"
  fi
  printf '%-20s %12s %8s %7s %7s %7s  %s\n' "$t" "$execs" "$rate" "$cov" "$ft" "$corp" "$result"
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: findings above; the logs are in $work/<target>/log.N"
  exit 1
fi
