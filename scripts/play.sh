#!/usr/bin/env bash
# Sets everything up, builds the game and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh release velqua-garden
exec ./build/release/app/velqua-garden "$@"
