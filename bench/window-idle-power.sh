#!/usr/bin/env bash
# Whole-process measurement: CPU of the game window under Xvfb while the player does nothing,
# over 30 s, in the normal frame loop and in the settings' low-power mode (a few frames a
# second once nothing has been pressed for a moment): on the title (its start button pulsing)
# and on the flower pot after start and the free seed. Each run starts on a fresh garden,
# waits 8 s after the last tap, then reads the process's user+system ticks from
# /proc/PID/stat 30 s apart; the game's own count of frames stepped and drawn over its whole
# run (48 s) is printed from its log.
# Usage: bench/window-idle-power.sh [preset] [cpu]   (default release, cpu 2; build velqua-garden first)
set -euo pipefail
cd "$(dirname "$0")/.."
game="$(pwd)/build/${1:-release}/app/velqua-garden"
cpu="${2:-2}"
[ -x "$game" ] || { echo "build it first: scripts/build.sh ${1:-release} velqua-garden" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
measure() {  # name, low power 0 or 1, title or pot
    local data="$work/$1"
    mkdir -p "$data"
    printf '{"windowLowPower": {"type": "int", "value": %d}}\n' "$2" >"$data/prefs.json"
    taskset -c "$cpu" "$game" --data "$data" --size 540x960 --quit-after 48 >"$work/$1.log" 2>&1 &
    local pid=$!
    local window
    window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
    sleep 2
    if [ "$3" = pot ]; then
        # The design is fitted into the 540 x 960 window at half size.
        sleep 1
        xdotool mousemove --window "$window" 270 875 click 1   # start
        sleep 2
        xdotool mousemove --window "$window" 167 580 click 1   # the free seed
    fi
    sleep 8
    local t0 t1 tck
    t0=$(awk '{print $14+$15}' "/proc/$pid/stat")
    sleep 30
    t1=$(awk '{print $14+$15}' "/proc/$pid/stat")
    tck=$(getconf CLK_TCK)
    wait "$pid" || true
    echo "$1: $((t1 - t0)) CPU ticks in 30 s = $(awk -v d=$((t1 - t0)) -v t="$tck" 'BEGIN{printf "%.1f", d*100/(30*t)}') % of a core; $(grep -o 'closed after.*' "$work/$1.log")"
}
measure title-normal 0 title
measure title-low-power 1 title
measure pot-normal 0 pot
measure pot-low-power 1 pot
