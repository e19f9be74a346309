#!/usr/bin/env bash
# The home screen's readiness against the bare catalogue read, each in a fresh process: every map
# run sits between two bare runs and is set against their mean, so a machine that is busier for a
# moment weighs on both sides of a ratio. Prints each run's ratio, then the medians.
#   bench/startup-runs.sh [RUNS=10] [STARTUP_BENCH=build-rel/bench/startup_bench]
set -euo pipefail
runs="${1:-10}"
bench="${2:-$(cd "$(dirname "$0")/.." && pwd)/build-rel/bench/startup_bench}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The measured time of one benchmark, in milliseconds, from a process of its own.
one() { "$bench" --benchmark_filter="$1" --benchmark_format=csv 2>/dev/null | awk -F, 'END { print $3 }'; }
maps=() bares=() ratios=()
printf '%4s %10s %10s %7s\n' run "map ms" "bare ms" ratio
before=$(one BM_ReadCatalogueBare/)
for ((k = 1; k <= runs; k++)); do
  map=$(one BM_MapReady/)
  after=$(one BM_ReadCatalogueBare/)
  bare=$(awk -v a="$before" -v b="$after" 'BEGIN { print (a + b) / 2 }')
  ratio=$(awk -v m="$map" -v b="$bare" 'BEGIN { print m / b }')
  maps+=("$map") bares+=("$bare") ratios+=("$ratio")
  awk -v k="$k" -v m="$map" -v b="$bare" -v r="$ratio" 'BEGIN { printf "%4d %10.2f %10.2f %7.2f\n", k, m, b, r }'
  before=$after
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
awk -v m="$(median "${maps[@]}")" -v b="$(median "${bares[@]}")" -v r="$(median "${ratios[@]}")" \
  'BEGIN { printf "median %8.2f %10.2f %7.2f (median of the runs'"'"' ratios; medians %.2f)\n", m, b, r, m / b }'
