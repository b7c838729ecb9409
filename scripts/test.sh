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
