#!/usr/bin/env bash
# Runs every fuzz target (clang's libFuzzer) for SECONDS each (default 30), from seed corpora made of
# the packaged content, the test pictures and the kept regression inputs. A crash, a leak or a
# timeout fails the run; its input is left in build-san/fuzz/found/ and belongs, renamed, under
# tests/fixtures/fuzz/<target>/, where the normal tests read it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
build="${MOSIVO_SANITIZE_DIR:-$root/build-san}"
"$root/scripts/sanitize-build.sh" fuzz_LevelFile fuzz_CollectionHeader fuzz_SettingsDocument fuzz_Picture fuzz_StoreValues

work="$build/fuzz"
mkdir -p "$work/found"
seed() {  # seed TARGET FILES...: copies the files into the target's seed folder
  local folder="$work/seeds/$1"
  shift
  mkdir -p "$folder"
  for f in "$@"; do [ -f "$f" ] && cp -f "$f" "$folder/$(echo "$f" | md5sum | cut -c1-16)"; done
  return 0
}
shopt -s nullglob
seed level-file "$root"/content/Maps/*/Level*/level\ content* "$root"/tests/fixtures/fuzz/level-file/*
seed collection-header "$root"/content/Maps/*/Map\ Content* "$root"/tests/fixtures/fuzz/collection-header/*
seed settings-document "$root"/content/*.json "$root"/tools/content/recipe.json "$root"/tests/fixtures/fuzz/settings-document/*
seed picture "$root"/tests/fixtures/pictures/*.png "$root"/tests/fixtures/pictures/*.jpg "$root"/tests/fixtures/fuzz/picture/*
seed store-values "$root"/tests/fixtures/fuzz/store-values/*
printf '%s' '{"map":0,"level":3,"mode":0,"rule":0,"max_move":0,"moves_remain":0,"max_time":0,"time_remain":0,"move_count":3,"first_move":true,"revive_chance":0,"fingerprint":"17718973528252261542","pieces":[0,3,9,-1,-1,-1]}' \
  >"$work/seeds/store-values/kept-play"
printf '\x01\x04star\x04\x00\x00\x00\x07\x03\x0bLevelInPlay\x02{}' >"$work/seeds/store-values/rows"

export ASAN_OPTIONS="detect_leaks=1"
failed=0
summary=()
for pair in level-file:LevelFile collection-header:CollectionHeader settings-document:SettingsDocument \
            picture:Picture store-values:StoreValues; do
  name=${pair%%:*}
  binary="$build/fuzz_${pair##*:}"
  corpus="$work/corpus/$name"
  mkdir -p "$corpus"
  maxlen=65536
  [ "$name" = level-file ] && maxlen=262144
  log="$work/$name.log"
  if "$binary" "$corpus" "$work/seeds/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
       -max_len="$maxlen" -artifact_prefix="$work/found/$name-" -print_final_stats=1 >"$log" 2>&1; then
    status=ok
  else
    status=FAILED
    failed=1
    tail -n 40 "$log" >&2
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  summary+=("$name: $runs executions in ${seconds} s, $status")
done
printf 'fuzz: %s\n' "${summary[@]}"
if [ "$failed" -ne 0 ]; then
  echo "fuzz: inputs that failed are in $work/found/; add each under tests/fixtures/fuzz/<target>/ and mend the reader" >&2
  exit 1
fi
