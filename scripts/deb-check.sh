#!/usr/bin/env bash
# Builds the Debian package as CI does (as root, no display) with CPack, then makes a clean
# Debian 12 with debootstrap in a temporary folder, installs the package there with
# `apt install ./velqua-garden_*.deb` (apt fetches the dependencies the package names) and
# starts the installed game on SDL's dummy drivers: it must exit 0 having read its content
# from /usr/share/velqua-garden, copied its text content to the data folder and logged no error.
# Needs root, debootstrap, chroot, dpkg-shlibdeps and the Debian mirror; without one of them it
# says which and exits 77 (skipped). Takes a few minutes (the base system is downloaded).
#   scripts/deb-check.sh [BUILD_DIR]   packages BUILD_DIR as built (the test suite passes its
#                                      own build); without it, builds and packages the release
#                                      preset, the package a player gets
#   VELQUA_DEBIAN_MIRROR overrides the mirror; VELQUA_DEBIAN12_BASE=DIR reuses a debootstrapped
#   Debian 12 folder (copied, never changed)
set -euo pipefail
cd "$(dirname "$0")/.."
mirror="${VELQUA_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "needs root (debootstrap and chroot)"
for tool in debootstrap chroot dpkg-shlibdeps cpack mount; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/setup.sh installs debootstrap and dpkg-dev)"
done
if [ -z "${VELQUA_DEBIAN12_BASE:-}" ]; then
    if command -v curl >/dev/null; then
        curl -fsS -m 15 -o /dev/null "$mirror/dists/bookworm/Release" || skip "the Debian mirror $mirror cannot be reached"
    fi
fi

# The package, in CI's setting: from the given build, or from the release build made here.
build="${1:-}"
if [ -z "$build" ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY VELQUA_JOBS="${VELQUA_JOBS:-4}" ./scripts/build.sh release >/dev/null
    build=build/release
fi
[ -x "$build/app/velqua-garden" ] || { echo "FAIL: velqua-garden is not built in $build" >&2; exit 1; }
build=$(cd "$build" && pwd)
rm -f "$build"/package/velqua-garden_*.deb
(cd "$build" && env -u DISPLAY -u WAYLAND_DISPLAY cpack -G DEB >"$build/package-cpack.log" 2>&1) ||
    { tail -30 "$build/package-cpack.log" >&2; echo "FAIL: cpack could not make the package" >&2; exit 1; }
deb=$(ls "$build"/package/velqua-garden_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "package: $deb ($(du -h "$deb" | cut -f1)); Depends: $depends"
case "$depends" in *libsdl2-2.0-0*) ;; *) echo "FAIL: the computed dependencies lack SDL2" >&2; exit 1 ;; esac

work=$(mktemp -d /tmp/velqua-deb-check.XXXXXX)
root="$work/root"
cleanup() {
    for m in dev/pts dev proc sys; do mountpoint -q "$root/$m" 2>/dev/null && umount -l "$root/$m"; done
    # Never into a mount still there (the host's /dev bound into the root).
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT
if [ -n "${VELQUA_DEBIAN12_BASE:-}" ]; then
    cp -a "$VELQUA_DEBIAN12_BASE" "$root"
else
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        { tail -20 "$work/debootstrap.log" >&2; skip "debootstrap could not make Debian 12 (see above)"; }
fi
grep -q '^VERSION_ID="12"' "$root/etc/os-release" || { echo "FAIL: the base is not Debian 12" >&2; exit 1; }
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
in_root apt-get -q update >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends ./$(basename "$deb")" \
    >>"$work/apt.log" 2>&1 || { tail -40 "$work/apt.log" >&2; echo "FAIL: apt install refused the package" >&2; exit 1; }
echo "installed on a clean Debian 12 with $(grep -c '^Setting up' "$work/apt.log") packages set up"
in_root env ASAN_OPTIONS=detect_leaks=0 velqua-garden --version
in_root env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 velqua-garden --quit-after 4 >"$work/game.log" 2>&1 ||
    { cat "$work/game.log" >&2; echo "FAIL: the installed game did not exit 0" >&2; exit 1; }
grep -q "Packaged data: /usr/share/velqua-garden" "$work/game.log" ||
    { cat "$work/game.log" >&2; echo "FAIL: the game did not read /usr/share/velqua-garden" >&2; exit 1; }
data="$root/root/.local/share/velqua-garden"
[ -f "$data/TextAssets/Android" ] && grep -q '"localLang"' "$data/prefs.json" ||
    { cat "$work/game.log" >&2; echo "FAIL: the game set up no garden in $data" >&2; exit 1; }
if grep -q '^\[error\]' "$work/game.log"; then cat "$work/game.log" >&2; echo "FAIL: the game logged errors" >&2; exit 1; fi
[ -f "$root/usr/share/applications/org.velqua.garden.desktop" ] || { echo "FAIL: no menu entry" >&2; exit 1; }
echo "PASS: $(basename "$deb") installs on a clean Debian 12 with apt and the game starts on its installed content"
