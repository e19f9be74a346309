#!/usr/bin/env bash
# Builds the services tests alone under ThreadSanitizer (the advert client, the downloads and the
# event journals report from worker threads) and runs them. Build folder: build-tsan/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/bootstrap.sh"
build="${MOSIVO_TSAN_BUILD_DIR:-$root/build-tsan}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOSIVO_WERROR=ON \
        -DMOSIVO_TSAN_SERVICES=ON >/dev/null
fi
jobs=$(( $(nproc) > 1 ? $(nproc) : 1 ))
ninja -C "$build" -j "$jobs" services_tests
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
"$build/tests/services_tests" --gtest_brief=1
