#!/usr/bin/env bash
# Renders the garden's screens in Korean and in English with the headless driver:
#   scripts/screenshots.sh [OUTPUT_FOLDER]     (default: build/screenshots)
# Each language gets its own folder of PNG files, made on fresh gardens from
# tests/e2e/garden_shots.sim (the game's screens in play), tests/e2e/screens.sim (the
# stat popups, the settings and every page of the how-to books),
# tests/e2e/economy_shots.sim (the upgrade, booster and food popups), tests/e2e/shop_shots.sim
# (the shop: loading, the list, a thanks notice, a cancelled purchase) and
# tests/e2e/collection.sim (both books, the detail, the requirements and the notices of new
# cats, upgrades and medals). The game's random numbers start from one seed (VELQUA_SHOTS_SEED,
# default 1), so two builds render the same scenes and their shots can be compared byte for
# byte.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
./scripts/build.sh release velqua-sim
sim="$(pwd)/build/release/app/velqua-sim"
e2e="$(pwd)/tests/e2e"
for lang in ko en; do
    rm -rf "$out/$lang"
    mkdir -p "$out/$lang"
    for script in garden_shots screens economy_shots shop_shots collection; do
        (cd "$out/$lang" && "$sim" --data "$(pwd)/data" --lang "$lang" --seed "${VELQUA_SHOTS_SEED:-1}" \
            --script "$e2e/$script.sim")
        rm -rf "$out/$lang/data"
    done
    ls "$out/$lang" | grep -v '\.json$' | tr '\n' ' ' | sed "s/^/$lang: /"
    echo
done
