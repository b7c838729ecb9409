#!/usr/bin/env bash
# Plays the game window with the mouse under Xvfb, as a player would: start, the free seed,
# the coin tree, one drag along the top row of fruits and the notices of its first catches,
# the shop from the coin counter and a
# pack of 500 coins bought on the store's purchase sheet, then the back key twice (the tree
# returns to the pot, the pot asks) and "OK" on the quit question. The record the window saved on quitting is then read back with the
# headless driver and must hold the harvested coins and the pack's, granted once.
#   scripts/window-check.sh [preset]       (default release; build it first)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
game="$(pwd)/build/$preset/app/velqua-garden"
sim="$(pwd)/build/$preset/app/velqua-sim"
[ -x "$game" ] && [ -x "$sim" ] || { echo "build it first: scripts/build.sh $preset velqua-garden velqua-sim" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "xdotool is missing: scripts/setup.sh installs it" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$game" --data "$work/data" >"$work/game.log" 2>&1 &
pid=$!
window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
sleep 3
eval "$(xdotool getwindowgeometry --shell "$window")"
# The design (1080 x 1920) is fitted into the window and centred.
at() {
    awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$1" -v y="$2" 'BEGIN {
        s = w / 1080 < h / 1920 ? w / 1080 : h / 1920
        printf "%d %d\n", (w - 1080 * s) / 2 + x * s, (h - 1920 * s) / 2 + y * s }'
}
click() {
    read -r cx cy < <(at "$1" "$2")
    xdotool mousemove --window "$window" "$cx" "$cy" click 1
    sleep "${3:-1.5}"
}
click 540 1750 0.5          # too early: the title waits a second
click 540 1750 2            # start
click 335 1160 2            # the free seed
click 975 900 2             # to the coin tree
read -r ax ay < <(at 40 530)
read -r bx _ < <(at 1040 530)
xdotool mousemove --window "$window" "$ax" "$ay" mousedown 1
for i in $(seq 1 24); do
    xdotool mousemove --window "$window" $((ax + (bx - ax) * i / 24)) "$ay"
    sleep 0.03
done
xdotool mouseup 1
sleep 3                     # the coins land
# The first catches bring their notices one after another: OK on each (a new cat or a
# medal at y 1360, an unlocked upgrade at y 1260; on the bare trunk the taps do nothing).
for i in $(seq 1 8); do
    click 540 1360 0.8
    click 540 1260 0.8
done
click 480 90 2              # the coin counter's "+": the shop
click 235 1294 1.5          # the smallest coin pack: the purchase sheet
click 730 1175 3            # "Buy"; the pack's coins fly to the counter and land
click 990 150 1.5           # close the shop
xdotool key --window "$window" Escape
sleep 1.5                   # back from the tree to the pot
xdotool key --window "$window" Escape
sleep 1.5                   # on the pot, back asks whether to quit
click 730 1210 2            # "OK" on the quit question
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the window is still open after the quit question" >&2
    kill "$pid"
    exit 1
fi
printf 'wait 0.1s\ndump %s/record.json\n' "$work" >"$work/read.sim"
"$sim" --data "$work/data" --script "$work/read.sim" >/dev/null 2>&1
coins=$(grep -o '"_nNyangCoin": *[0-9]*' "$work/record.json" | grep -o '[0-9]*$')
ledger="$work/data/localdata/uid_uid/data/PurchaseLedger.json"
granted=$(grep -c '"granted"' "$ledger" 2>/dev/null || true)
if [ "${coins:-0}" -gt 500 ] && [ "${granted:-0}" -eq 1 ]; then
    echo "PASS: the window was played with the mouse, bought a coin pack and saved $coins coins on quitting"
else
    echo "FAIL: coins ${coins:-none}, granted orders ${granted:-0}; the game's log:" >&2
    cat "$work/game.log" >&2
    exit 1
fi
