#!/usr/bin/env bash
# The performance table in one command: builds the release tree (and its benchmarks), then
# measures every figure and prints it beside its target. Window figures run on Xvfb servers
# of their own (no display needed); a few minutes in all.
#   scripts/bench.sh [--runs N] [--idle-runs N] [--idle-seconds S] [--cpus 4-6] [--only idle,first,...]
# Parts: idle (idle CPU and peak RSS of the window), first (start to first frame), start
# (headless start to first dump), rss (headless peak RSS), frames (busiest frames of the
# driver at 540x960), decode (record decode against Mono's BinaryFormatter), save (save and
# load of the record), growth (tearing down many components).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${VELQUA_BENCH_PRESET:-release}"
if [ "${VELQUA_BENCH_NO_BUILD:-}" != 1 ]; then
    VELQUA_JOBS="${VELQUA_JOBS:-4}" ./scripts/build.sh "$preset" velqua-garden velqua-sim velqua_content \
        bench_PlayerRecordBench bench_SchedulerBench >/dev/null
fi
exec python3 bench/bench.py --preset "$preset" "$@"
