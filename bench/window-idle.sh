#!/usr/bin/env bash
# Whole-process measurement of the game window under Xvfb: the time from process start to
# the first frame of the title screen, and the CPU used over 10 s while the title screen
# sits idle. Usage: bench/window-idle.sh [preset]   (default release)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
game="build/$preset/app/velqua-garden"
[ -x "$game" ] || { echo "build it first: scripts/build.sh $preset velqua-garden" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1080x1920x24" "$0" "$@"
fi
data=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$data" "$log"' EXIT
"$game" --data "$data" --quit-after 16 2>"$log" &
pid=$!
sleep 5
t0=$(awk '{print $14+$15}' "/proc/$pid/stat")
sleep 10
t1=$(awk '{print $14+$15}' "/proc/$pid/stat")
tck=$(getconf CLK_TCK)
wait "$pid" || true
grep -o 'first frame drawn [0-9]* ms after start' "$log" || echo "no first-frame line in the log"
echo "idle title screen: $((t1 - t0)) CPU ticks in 10 s = $(awk -v d=$((t1 - t0)) -v t="$tck" 'BEGIN{printf "%.1f", d*100/(10*t)}') % of a core"
