#!/usr/bin/env bash
# Kills a process that saves the player record in a loop N times (default 1000), with
# SIGKILL at a random moment 0..VELQUA_CRASH_MAX_MS ms (default 50) after its start, and
# reads the record and its backup back after every kill with the game's reader: each
# must be a whole record, coins never going down, nothing set aside. With Mono
# installed, every surviving record is then also read by .NET's BinaryFormatter into
# classes with the record's members (tests/nrbf/interop), which refuses any member the
# class does not have. Built with the asan preset. Usage: scripts/crash-test.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-1000}"
./scripts/build.sh asan test_save

work="$(mktemp -d "${TMPDIR:-/tmp}/velqua-crash-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
keep=""
if command -v mcs >/dev/null && command -v mono >/dev/null; then keep="$work"; fi
start=$(date +%s)
status=0
ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  VELQUA_CRASH_KILLS="$kills" VELQUA_CRASH_KEEP="${keep:+$keep/records}" \
  build/asan/tests/test_save --gtest_filter='CrashTestDriver.*' >"$work/log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || ! grep -q '^crash-test: .* kills in' "$work/log"; then
  cat "$work/log"
  echo "crash-test: FAILED"
  exit 1
fi
grep '^crash-test:' "$work/log"

if [ -n "$keep" ]; then
  mcs -nologo -warn:0 -out:"$keep/Assembly-CSharp.exe" tests/nrbf/interop/NrbfInterop.cs
  if ! mono "$keep/Assembly-CSharp.exe" read "$keep/records" >"$keep/read.txt"; then
    grep REFUSED "$keep/read.txt" | head -5
    echo "crash-test: FAILED: the .NET reader refused $(grep -c REFUSED "$keep/read.txt") records"
    exit 1
  fi
  # Coins in kill order, as .NET read them, must never go down either.
  if ! awk '{ if ($2 < last) { print "coins went down at " $1; bad = 1 } last = $2 } END { exit bad }' \
    "$keep/read.txt"; then
    echo "crash-test: FAILED"
    exit 1
  fi
  echo "crash-test: .NET's BinaryFormatter read all $(wc -l <"$keep/read.txt") surviving records, coins never went down"
else
  echo "crash-test: Mono not installed, the .NET read-back is skipped (scripts/setup.sh installs it)"
fi
echo "crash-test: $kills kills, $(($(date +%s) - start)) s"
