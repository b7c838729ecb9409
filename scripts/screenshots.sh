#!/usr/bin/env bash
# Renders the garden's screens in Korean and in English with the headless driver:
#   scripts/screenshots.sh [OUTPUT_FOLDER]     (default: build/screenshots)
# Each language gets its own folder of PNG files, made from tests/e2e/garden_shots.sim on
# a fresh garden.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
./scripts/build.sh release velqua-sim
sim="$(pwd)/build/release/app/velqua-sim"
script="$(pwd)/tests/e2e/garden_shots.sim"
for lang in ko en; do
    rm -rf "$out/$lang"
    mkdir -p "$out/$lang"
    (cd "$out/$lang" && "$sim" --data "$(pwd)/data" --lang "$lang" --script "$script")
    rm -rf "$out/$lang/data"
    echo "$lang: $(ls "$out/$lang" | tr '\n' ' ')"
done
