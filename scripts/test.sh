#!/usr/bin/env bash
# Sets everything up and runs the whole test suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# The sanitized build takes a few gigabytes; say how much room there is so a
# full disk is plain in the log.
df -h . | sed 's/^/test: /'
./scripts/build.sh asan
jobs="${VELQUA_JOBS:-$(nproc)}"
ctest --preset asan -j "$jobs" --timeout 600
# The libFuzzer build (clang, sanitizers, coverage in every library) is built too, so
# it keeps compiling; only the fuzz targets and what they link, then each replays its
# seed corpus once. Long runs: scripts/fuzz.sh.
fuzz_targets=()
for f in fuzz/*Fuzz.cpp; do fuzz_targets+=("fuzz_$(basename "$f" .cpp)"); done
./scripts/build.sh fuzz "${fuzz_targets[@]}"
for t in "${fuzz_targets[@]}"; do
  "build/fuzz/fuzz/$t" -runs=0 "fuzz/corpus/${t#fuzz_}" 2>&1 | tail -1 | sed "s/^/test: $t: /"
done
