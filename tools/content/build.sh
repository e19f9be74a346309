#!/usr/bin/env bash
# Rebuilds the packaged content in content/ from tools/content/recipe.json: builds mosivo-author, cuts
# every level into a scratch data folder, checks the result and copies what it produced (Maps/,
# jsonData.json, CREDITS.md) into content/. Everything else in content/ (sounds, fonts…) stays as it is.
#
#   tools/content/build.sh [--pictures DIR]
# MOSIVO_BUILD_DIR picks the build folder (default: build/), MOSIVO_JOBS the number of compile jobs;
# MOSIVO_AUTHOR runs a mosivo-author that is already built instead of building one.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
author="${MOSIVO_AUTHOR:-}"
if [ -z "$author" ]; then
  build="${MOSIVO_BUILD_DIR:-$root/build}"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  ninja -C "$build" ${MOSIVO_JOBS:+-j "$MOSIVO_JOBS"} mosivo-author
  author="$build/mosivo-author"
fi

scratch="$(mktemp -d "${TMPDIR:-/tmp}/mosivo-content.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
start=$(date +%s)
"$author" build-content "$root/tools/content/recipe.json" --data "$scratch" "$@"
"$author" check "$scratch/Resources"

mkdir -p "$root/content"
for entry in "$scratch/Resources"/*; do
  name="$(basename "$entry")"
  rm -rf "$root/content/$name"
  cp -R "$entry" "$root/content/$name"
done
"$author" check "$root/content"
echo "content rebuilt in $(( $(date +%s) - start )) s: $(du -sh "$root/content/Maps" | cut -f1) of collections"
