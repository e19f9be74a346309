#!/usr/bin/env bash
# Runs the test suite and a short autoplay under AddressSanitizer and UndefinedBehaviorSanitizer.
# The kill tests are left to the plain build: they measure a game being killed, not its memory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MOSIVO_SANITIZE_DIR:-$root/build-san}"
"$root/scripts/sanitize-build.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
jobs=${MOSIVO_JOBS:-$(( $(nproc) > 1 ? $(nproc) : 1 ))}
ctest --test-dir "$build" --output-on-failure -j "$jobs" -E 'CrashTest'
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$build/mosivo" --headless --autoplay --levels 3 --seconds 120 --seed 7 --data-dir "$data" >"$data/wins.txt"
wins=$(wc -l <"$data/wins.txt")
if [ "$wins" -ne 3 ]; then
  echo "sanitize: autoplay won $wins levels, not 3" >&2
  exit 1
fi
echo "sanitize: suite and a 3-level autoplay clean under ASan and UBSan"
