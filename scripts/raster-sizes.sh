#!/usr/bin/env bash
# Lists the sizes the game rasterizes its pictures at, for the atlas pages of the content build:
# runs every scenario of tests/e2e in both languages at the window's size (540x960) and the
# driver's (1080x1920) with VELQUA_RASTER_LOG set, and writes content/raster_sizes.txt.
#   scripts/raster-sizes.sh [preset]     (default release)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
root="$(pwd)"
sim="$root/build/$preset/app/velqua-sim"
[ -x "$sim" ] || { echo "build it first: scripts/build.sh $preset velqua-sim" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out="$work/all.txt"
: > "$out"
for size in 1080x1920 540x960; do
    log="$work/$size.txt"
    : > "$log"
    for script in tests/e2e/*.sim; do
        for lang in en ko; do
            mkdir -p "$work/run"
            (cd "$work/run" && VELQUA_RASTER_LOG="$log" "$sim" --data "$work/run/data" --size "$size" \
                --lang "$lang" --script "$root/$script" >/dev/null 2>&1 || true)
            rm -rf "$work/run"
        done
    done
    sed "s/\$/\t$size/" "$log" >> "$out"
done
{
    sed -n '1,/^[^#]/p' content/raster_sizes.txt | grep '^#'
    sort -u "$out"
} > "$work/new.txt"
mv "$work/new.txt" content/raster_sizes.txt
echo "content/raster_sizes.txt: $(grep -vc '^#' content/raster_sizes.txt) sizes"
