#!/usr/bin/env bash
# Plays the game window with the mouse under Xvfb, as a player would: start, the free seed,
# the coin tree, one drag along the top row of fruits and the notices of its first catches,
# the shop from the coin counter and a
# pack of 500 coins bought on the store's purchase sheet, then the back key twice (the tree
# returns to the pot, the pot asks) and "OK" on the quit question. The record the window saved on quitting is then read back with the
# headless driver and must hold the harvested coins and the pack's, granted once.
# The desktop habits are checked on the way, under a window manager (openbox) as on a desktop:
# the window resized and moved, F11 to full screen (the whole screen) and back (the old size),
# minimising pauses the game (the garden is saved as when leaving) and restoring resumes it, a
# second start on the same data folder while a cover window hides the first brings the first
# to the front and exits 0 leaving the garden's files as they were, and after quitting the
# next start opens at the size and place the window had.
#   scripts/window-check.sh [preset]       (default release; build it first)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
game="$(pwd)/build/$preset/app/velqua-garden"
sim="$(pwd)/build/$preset/app/velqua-sim"
[ -x "$game" ] && [ -x "$sim" ] || { echo "build it first: scripts/build.sh $preset velqua-garden velqua-sim" >&2; exit 2; }
for tool in xdotool xprop openbox; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/setup.sh installs it" >&2; exit 2; }
done
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
work=$(mktemp -d)
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
others=()
trap 'kill "${others[@]}" "$wm" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
fail() {
    echo "FAIL: $*" >&2
    echo "--- the game's log:" >&2
    cat "$work/game.log" >&2
    exit 1
}
# Where the inside of the window is on the screen (xwininfo's absolute corner: xdotool's own
# position is off under a window manager that frames windows).
place_of() { xwininfo -id "$1" | awk -F: '/Absolute upper-left X/{x=$2+0} /Absolute upper-left Y/{y=$2+0} END{print x, y}'; }
size_of() { xdotool getwindowgeometry --shell "$1" | awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print w "x" h}'; }
wait_size() {  # window, wanted size: true once the window has it (up to 5 s)
    for _ in $(seq 1 50); do [ "$(size_of "$1")" = "$2" ] && return 0; sleep 0.1; done
    return 1
}
# The garden's files: what a second start must leave exactly as they are.
garden_sums() { find "$work/data" -type f ! -name velqua-garden.lock -print0 | sort -z | xargs -0 md5sum; }
"$game" --data "$work/data" >"$work/game.log" 2>&1 &
pid=$!
others+=("$pid")
window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
sleep 2
screen=$(xdotool getdisplaygeometry | tr ' ' x)
xdotool windowsize "$window" 450 800
# Moved as a player drags it: by the window manager's frame around it.
frame=$(xwininfo -id "$window" -tree | awk '/Parent window id/{print $4}')
xdotool windowmove "$frame" 120 60
wait_size "$window" 450x800 || fail "the window did not take 450x800 (it is $(size_of "$window"))"
sleep 1
read -r placed_x placed_y < <(place_of "$window")
# F11: the whole screen, and back to the window's size.
xdotool key --window "$window" F11
wait_size "$window" "$screen" || fail "F11 did not make the window full screen ($(size_of "$window"), screen $screen)"
xdotool key --window "$window" F11
wait_size "$window" 450x800 || fail "F11 again did not bring the 450x800 window back ($(size_of "$window"))"
echo "ok: F11 made the 450x800 window full screen ($screen) and back"
sleep 1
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
# Minimising pauses the game as leaving it does: the garden is saved at once.
record="$work/data/localdata/uid_uid/data/CommonData.dat"
before=$(stat -c %Y.%s "$record" 2>/dev/null || echo none)
sleep 1.1
xdotool windowminimize "$window"
sleep 1.5
grep -q "Window: minimised, the game pauses" "$work/game.log" || fail "minimising did not pause the game"
after=$(stat -c %Y.%s "$record" 2>/dev/null || echo none)
[ "$after" != none ] && [ "$after" != "$before" ] || fail "minimising did not save the garden ($before, $after)"
xdotool windowactivate "$window" 2>/dev/null || xdotool windowmap "$window"
sleep 1.5
grep -q "Window: shown again, the game resumes" "$work/game.log" || fail "restoring the window did not resume the game"
echo "ok: minimising paused the game and saved the garden; restoring resumed it"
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
# A second start on the same garden while another window covers the first: the first comes to
# the front, the second exits 0 at once and the garden's files stay as they were.
"$game" --data "$work/cover" >"$work/cover.log" 2>&1 &
others+=("$!")
cover=$(xdotool search --sync --onlyvisible --pid "$!" | head -1)
sleep 2
top() { xprop -root _NET_CLIENT_LIST_STACKING | awk -F'# ' '{n=split($2, a, ", "); print a[n]}'; }
hex() { printf '0x%x' "$1"; }
[ "$(top)" = "$(hex "$cover")" ] || fail "the cover window is not on top ($(top))"
# The first is held still while the second runs, so whatever changes in the garden's files
# meanwhile is the second start's doing; the request waits in the FIFO until the first goes on.
kill -STOP "$pid"
sums=$(garden_sums)
set +e
timeout 20 "$game" --data "$work/data" >"$work/second.log" 2>&1
second=$?
set -e
after=$(garden_sums)
kill -CONT "$pid"
[ "$second" -eq 0 ] || { cat "$work/second.log" >&2; fail "the second start exited $second"; }
grep -q "brought it to the front" "$work/second.log" || { cat "$work/second.log" >&2; fail "the second start did not reach the first"; }
[ "$sums" = "$after" ] ||
    fail "the second start changed the garden's files: $(diff <(echo "$sums") <(echo "$after") | grep '^[<>]')"
sleep 1.5
grep -q "Window: brought to the front for a second start" "$work/game.log" || fail "the first window was not asked to come forward"
[ "$(top)" = "$(hex "$window")" ] || fail "the first window is not on top after the second start ($(top), first $(hex "$window"))"
echo "ok: a second start brought the first window over the cover, exited 0 and left the garden's files alone"
kill "${others[1]}"
sleep 1
xdotool windowactivate "$window" 2>/dev/null || true
sleep 0.5
xdotool key --window "$window" Escape
sleep 1.5                   # back from the tree to the pot
xdotool key --window "$window" Escape
sleep 1.5                   # on the pot, back asks whether to quit
click 730 1210 2            # "OK" on the quit question
if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    fail "the window is still open after the quit question"
fi
printf 'wait 0.1s\ndump %s/record.json\n' "$work" >"$work/read.sim"
"$sim" --data "$work/data" --script "$work/read.sim" >/dev/null 2>&1
coins=$(grep -o '"_nNyangCoin": *[0-9]*' "$work/record.json" | grep -o '[0-9]*$')
ledger="$work/data/localdata/uid_uid/data/PurchaseLedger.json"
granted=$(grep -c '"granted"' "$ledger" 2>/dev/null || true)
if [ "${coins:-0}" -le 500 ] || [ "${granted:-0}" -ne 1 ]; then
    fail "coins ${coins:-none}, granted orders ${granted:-0}"
fi
# The next start opens where and as large as the window was, and closing it untouched keeps
# that place as it was (no creeping by the frame's size from start to start).
stored_place() { grep -A2 '"windowPlacement"' "$work/data/prefs.json" | grep -o '"value": *"[^"]*"'; }
kept=$(stored_place)
"$game" --data "$work/data" >"$work/game2.log" 2>&1 &
pid=$!
others+=("$pid")
window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
sleep 2
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r X Y < <(place_of "$window")
kill "$pid"
wait "$pid" 2>/dev/null || true
[ "${WIDTH}x${HEIGHT}" = 450x800 ] || { cat "$work/game2.log" >&2; fail "the next start opened at ${WIDTH}x${HEIGHT}, not 450x800"; }
dx=$((X - placed_x)) dy=$((Y - placed_y))
[ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ] || fail "the next start opened at $X,$Y, not $placed_x,$placed_y (stored: $(grep -A2 windowPlacement "$work/data/prefs.json" | tr -d ' \n'))"
[ "$(stored_place)" = "$kept" ] || fail "the place kept moved from $kept to $(stored_place) over a start"
echo "ok: the next start opened at 450x800 at $X,$Y as the window was left, and kept that place"
echo "PASS: the window was played with the mouse, bought a coin pack and saved $coins coins on quitting; its desktop habits hold"
