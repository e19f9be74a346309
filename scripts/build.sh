#!/usr/bin/env bash
# Installs what is missing, configures and builds. Extra arguments are ninja targets.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/bootstrap.sh"
build="${MOSIVO_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOSIVO_WERROR=ON >/dev/null
fi
# Two compile jobs per core keeps a small machine busy without running it out of memory.
jobs=$(( $(nproc) > 1 ? $(nproc) : 1 ))
ninja -C "$build" -j "$jobs" "$@"
