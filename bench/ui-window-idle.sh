#!/usr/bin/env bash
# Whole-process measurement: CPU of the UI demo window under Xvfb over 10 s once it has
# settled, with the once-a-second countdown (one redraw a second) and fully still.
# Usage: bench/ui-window-idle.sh [preset]   (default release; build velqua-ui-demo first)
set -euo pipefail
cd "$(dirname "$0")/.."
demo="build/${1:-release}/tools/ui-demo/velqua-ui-demo"
[ -x "$demo" ] || { echo "build it first: scripts/build.sh ${1:-release} velqua-ui-demo" >&2; exit 2; }
measure() {
    "$demo" --seconds 16 "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep 4
    local t0 t1 tck
    t0=$(awk '{print $14+$15}' "/proc/$pid/stat")
    sleep 10
    t1=$(awk '{print $14+$15}' "/proc/$pid/stat")
    tck=$(getconf CLK_TCK)
    echo "$* : $((t1 - t0)) CPU ticks in 10 s = $(awk -v d=$((t1 - t0)) -v t="$tck" 'BEGIN{printf "%.1f", d*100/(10*t)}') % of a core"
    wait "$pid"
}
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1080x1920x24" "$0" "$@"
fi
measure
measure --still
