#!/usr/bin/env bash
# Installs a built tree into a temporary prefix as `cmake --install` does for a player, checks
# the menu entry and the AppStream description with the desktop's own validators, checks the
# icons are there at every size, and starts the installed game on its installed content with
# SDL's dummy video and audio drivers (no display needed): it must find its content under
# <prefix>/share/velqua-garden, copy its text content into the data folder, keep its
# preferences on quitting, log no error and exit 0.
#   scripts/install-check.sh [BUILD_DIR]        (default build/release)
# Exit status 0 passed, 1 failed, 2 not built, 77 skipped (a validator is missing).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
[ -x "$build/app/velqua-garden" ] || { echo "build it first: velqua-garden is missing in $build" >&2; exit 2; }
# Without the desktop's validators the check cannot be made: skipped (77), saying which.
for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/setup.sh installs it)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
fail() { echo "FAIL: $*" >&2; exit 1; }

app=org.velqua.garden
desktop="$prefix/share/applications/$app.desktop"
metainfo="$prefix/share/metainfo/$app.metainfo.xml"
[ -x "$prefix/bin/velqua-garden" ] || fail "no bin/velqua-garden"
[ -x "$prefix/bin/velqua-notify" ] || fail "no bin/velqua-notify next to the game"
[ -f "$prefix/share/velqua-garden/TextAssets/Android" ] || fail "no packaged text content under share/velqua-garden"
desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli refused $metainfo"
for size in 16 24 32 48 64 128 256 512; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png"
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    # The PNG header holds the width and height as big-endian numbers at bytes 16 to 23.
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
    [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$app.svg" ] || fail "no scalable icon"

# The installed game, away from the build tree, on a fresh data folder.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/velqua-garden" --data "$work/data" --quit-after 4 \
    >"$work/game.log" 2>&1) || { cat "$work/game.log" >&2; fail "the installed game did not exit 0"; }
grep -q "Packaged data: $prefix/share/velqua-garden" "$work/game.log" ||
    { cat "$work/game.log" >&2; fail "the installed game did not take its content from the prefix"; }
# Its text content copied into the data folder, its language chosen and its window's place
# kept on quitting, and nothing went wrong on the way.
[ -f "$work/data/TextAssets/Android" ] || fail "the installed game did not copy its text content"
grep -q '"localLang"' "$work/data/prefs.json" && grep -q '"windowPlacement"' "$work/data/prefs.json" ||
    { cat "$work/data/prefs.json" >&2; fail "the installed game kept no preferences"; }
if grep -q '^\[error\]' "$work/game.log"; then cat "$work/game.log" >&2; fail "the installed game logged errors"; fi
echo "PASS: installed into a prefix ($(du -sh "$prefix" | cut -f1)), menu entry and AppStream description valid, icons at 8 sizes, the installed game started on its installed content and kept its preferences"
