#!/usr/bin/env bash
# Builds the game if needed and plays it. Any arguments go to the game (see `--help`).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" mosivo >&2
exec "${MOSIVO_BUILD_DIR:-$root/build}/mosivo" "$@"
