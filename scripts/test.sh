#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and runs every test headless.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs=$(( $(nproc) > 1 ? $(nproc) : 1 ))
ctest --test-dir "${MOSIVO_BUILD_DIR:-$root/build}" --output-on-failure -j "$jobs" "$@"
