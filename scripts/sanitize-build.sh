#!/usr/bin/env bash
# Configures and builds the sanitizer build (clang, AddressSanitizer + UndefinedBehaviorSanitizer,
# libFuzzer coverage, -O1) in its own folder, build-san/ (MOSIVO_SANITIZE_DIR sets another). Extra
# arguments are ninja targets; without any, everything but the benchmarks (the tests, the programs
# they run, the fuzz targets).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/bootstrap.sh"
build="${MOSIVO_SANITIZE_DIR:-$root/build-san}"
# Warnings are the plain build's business (gcc, as errors); clang's own extra ones do not stop this one.
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize \
    -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -g1" -DMOSIVO_SANITIZE=ON -DMOSIVO_FUZZ=ON -DMOSIVO_WERROR=OFF \
    -DMOSIVO_BENCH=OFF >/dev/null
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(all)  # no benchmarks: they are off in this build
fi
jobs=${MOSIVO_JOBS:-$(( $(nproc) > 1 ? $(nproc) : 1 ))}
ninja -C "$build" -j "$jobs" "${targets[@]}"
