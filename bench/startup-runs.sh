#!/usr/bin/env bash
# The home screen's readiness against the bare catalogue read, each in fresh processes: run k of
# one is paired with run k of the other, back to back (the order alternating), so a machine that
# is busier for a moment weighs on both of a pair. Prints each pair's ratio, then the medians.
#   bench/startup-runs.sh [RUNS=10] [STARTUP_BENCH=build-rel/bench/startup_bench]
set -euo pipefail
runs="${1:-10}"
bench="${2:-$(cd "$(dirname "$0")/.." && pwd)/build-rel/bench/startup_bench}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The measured time of one benchmark, in milliseconds, from a process of its own.
one() { "$bench" --benchmark_filter="$1" --benchmark_format=csv 2>/dev/null | awk -F, 'END { print $3 }'; }
maps=() bares=()
printf '%4s %10s %10s %7s\n' run "map ms" "bare ms" ratio
for ((k = 1; k <= runs; k++)); do
  if ((k % 2)); then map=$(one BM_MapReady/); bare=$(one BM_ReadCatalogueBare/)
  else bare=$(one BM_ReadCatalogueBare/); map=$(one BM_MapReady/); fi
  maps+=("$map") bares+=("$bare")
  awk -v k="$k" -v m="$map" -v b="$bare" 'BEGIN { printf "%4d %10.2f %10.2f %7.2f\n", k, m, b, m / b }'
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
m=$(median "${maps[@]}") b=$(median "${bares[@]}")
awk -v m="$m" -v b="$b" 'BEGIN { printf "median %8.2f %10.2f %7.2f\n", m, b, m / b }'
