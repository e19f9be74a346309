#!/usr/bin/env bash
# Builds the game for a phone's browser (WebAssembly, Debian's emscripten) into build/web/:
# index.html, mosivo.js, mosivo.wasm, the packaged content, and the web app's manifest, icons and
# service worker (its offline start).
#
#   scripts/web.sh            build (installs emscripten with apt-get when missing)
#   scripts/web.sh --test     build, then play it in headless Chromium (scripts/web-test.py)
#   scripts/web.sh --serve    build, then serve build/web on http://127.0.0.1:8080/ until Ctrl-C
#
# SDL2, SDL2_image, SDL2_ttf, freetype and SDL2_mixer are compiled once from the upstream release
# tarballs (in MOSIVO_WEB_DEPS, else ../shared/vendor beside the clone) into a cache outside the clone,
# ~/.cache/mosivo/web-deps/KEY (MOSIVO_WEB_CACHE sets another root), KEY being the checksum of the
# tarballs, the emscripten version and the recipe below. MOSIVO_WEB_BUILD_DIR sets the build folder
# (default build/web-cmake), MOSIVO_JOBS the number of compile jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode="${1:-build}"
case "$mode" in build|--test|--serve) ;; *) echo "usage: scripts/web.sh [--test|--serve]" >&2; exit 2 ;; esac

# ---- packages
packages=(emscripten cmake ninja-build python3 fonts-comfortaa fonts-font-awesome)
[ "$mode" = --test ] && packages+=(chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
export NODE_PATH=/usr/share/nodejs   # Debian's emscripten finds its JavaScript tools (acorn) there
# emcc is a Python program started for every compile and for every check while configuring; the
# system's Python starts faster than a version manager's shim in front of it.
[ -x /usr/bin/python3 ] && export EMSDK_PYTHON="${EMSDK_PYTHON:-/usr/bin/python3}"
jobs=${MOSIVO_JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8

# ---- the libraries, built once per tarball set, emscripten version and recipe
vendor="${MOSIVO_WEB_DEPS:-}"
if [ -z "$vendor" ]; then
  # ../shared/vendor beside the clone; a git worktree looks beside its main clone too.
  for candidate in "$root/../shared/vendor" \
                   "$(git -C "$root" rev-parse --path-format=absolute --git-common-dir 2>/dev/null)/../../shared/vendor"; do
    if [ -f "$candidate/SDL2-2.26.5.tar.gz" ]; then vendor="$(cd "$candidate" && pwd)"; break; fi
  done
fi
tarballs=(SDL2-2.26.5 freetype-2.12.1 SDL2_image-2.6.3 SDL2_ttf-2.20.1 SDL2_mixer-2.6.2)
for t in "${tarballs[@]}"; do
  if [ -z "$vendor" ] || [ ! -f "$vendor/$t.tar.gz" ]; then
    echo "web: $t.tar.gz not found; put the upstream sources in ../shared/vendor or name their folder in MOSIVO_WEB_DEPS" >&2
    exit 1
  fi
done

build_deps() {  # PREFIX WORKDIR
  local P="$1" W="$2"
  mkdir -p "$W" && cd "$W"
  for t in "${tarballs[@]}"; do tar -xzf "$vendor/$t.tar.gz"; done
  local common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$P"
                "-DCMAKE_C_FLAGS_RELEASE=-Os -DNDEBUG" -Wno-dev)  # not CMAKE_C_FLAGS: its checks would link with -Os
  # The companions must find this SDL2, not emscripten's own SDL port (whose cache is frozen).
  local find=(-DCMAKE_PREFIX_PATH="$P" -DCMAKE_FIND_ROOT_PATH="$P" -DSDL2_DIR="$P/lib/cmake/SDL2")
  # Only what the game uses: video, render, events, audio, timers, threads and files.
  emcmake cmake -S SDL2-2.26.5 -B b-sdl "${common[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
    -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_LOADSO=OFF -DSDL_DISKAUDIO=OFF -DSDL_OFFSCREEN=OFF >/dev/null
  ninja -C b-sdl -j "$jobs" install >/dev/null
  emcmake cmake -S freetype-2.12.1 -B b-ft "${common[@]}" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON >/dev/null
  ninja -C b-ft -j "$jobs" install >/dev/null
  # JPEG and PNG only, through stb_image (no outside decoder).
  local noFormats=()
  for f in AVIF BMP GIF JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do noFormats+=("-DSDL2IMAGE_$f=OFF"); done
  emcmake cmake -S SDL2_image-2.6.3 -B b-img "${common[@]}" "${find[@]}" -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF "${noFormats[@]}" >/dev/null
  ninja -C b-img -j "$jobs" install >/dev/null
  emcmake cmake -S SDL2_ttf-2.20.1 -B b-ttf "${common[@]}" "${find[@]}" -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF >/dev/null
  ninja -C b-ttf -j "$jobs" install >/dev/null
  # WAV built in, Ogg through stb_vorbis; nothing else.
  emcmake cmake -S SDL2_mixer-2.6.2 -B b-mix "${common[@]}" "${find[@]}" -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF >/dev/null
  ninja -C b-mix -j "$jobs" install >/dev/null
}

emversion="$(emcc --version 2>/dev/null | head -1)"
key="$( { for t in "${tarballs[@]}"; do sha256sum "$vendor/$t.tar.gz" | cut -d' ' -f1; done
          echo "$emversion"; declare -f build_deps; } | sha256sum | cut -c1-16)"
cacheRoot="${MOSIVO_WEB_CACHE:-$HOME/.cache/mosivo}/web-deps"
deps="$cacheRoot/$key"
mkdir -p "$cacheRoot"
exec 9>"$cacheRoot/.lock-$key"
flock 9   # two builds on one machine: the second waits for the first's libraries
if [ ! -f "$deps/.complete" ]; then
  echo "web: building SDL2 and its companions for WebAssembly into $deps (once)"
  start=$(date +%s)
  work="$(mktemp -d "${TMPDIR:-/tmp}/mosivo-web-deps.XXXXXX")"
  rm -rf "$deps"
  if ! ( build_deps "$deps" "$work" ); then
    rm -rf "$work" "$deps"
    echo "web: building the libraries failed" >&2
    exit 1
  fi
  rm -rf "$work"
  touch "$deps/.complete"
  echo "web: libraries built in $(( $(date +%s) - start )) s"
fi
exec 9>&-
# ---- the game
build="${MOSIVO_WEB_BUILD_DIR:-$root/build/web-cmake}"
out="$root/build/web"
# Warnings are errors in the desktop build (GCC); this compiler (clang) warns about more, and its
# warnings are shown here without stopping the build.
if [ ! -f "$build/build.ninja" ] || ! grep -q "MOSIVO_WEB_PREFIX:PATH=$deps\$" "$build/CMakeCache.txt" 2>/dev/null ||
   grep -q "MOSIVO_WERROR:BOOL=ON" "$build/CMakeCache.txt"; then
  emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOSIVO_WERROR=OFF \
    -DMOSIVO_WEB_PREFIX:PATH="$deps" >/dev/null
fi
ninja -C "$build" -j "$jobs" mosivo

# ---- the icons, drawn from the content by the desktop build's tool
native="${MOSIVO_BUILD_DIR:-$root/build}"
if [ ! -f "$native/build.ninja" ]; then
  "$root/scripts/bootstrap.sh"
  cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
ninja -C "$native" -j "$jobs" mosivo-icons >/dev/null

# ---- the page and its content packages
# content-base: what the first screens need (fonts, the sound effects, settings, every collection's
# header, icon and level files, and the first level's picture). After start-up the page fetches
# content-music, then the first collection's pictures a level or two ahead of the player
# (content-map-000-LLL) and the daily collection, and each further collection's pictures
# (content-map-NNN) when the player is halfway through the collection before it (all of them at once
# on Wi-Fi).
stage="$(mktemp -d "${TMPDIR:-/tmp}/mosivo-web-stage.XXXXXX")"
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/base/content" "$stage/base/usr/share/fonts/truetype"
cp -a "$root/content/." "$stage/base/content/"
for font in /usr/share/fonts/truetype/comfortaa /usr/share/fonts/truetype/font-awesome; do
  [ -d "$font" ] && cp -aL "$font" "$stage/base/usr/share/fonts/truetype/"
done
mkdir -p "$stage/content-music/content/sounds"
mv "$stage/base/content/sounds"/music_* "$stage/content-music/content/sounds/"
later=(content-music)
table=('{"name":"content-music"}')
first=(content-music)
count0=$(find "$stage/base/content/Maps/Map 000" -mindepth 1 -maxdepth 1 -name 'Level *' | wc -l)
for level in "$stage/base/content/Maps/Map 000"/Level\ *; do
  name="$(basename "$level")"               # "Level 003"
  [ "$name" = "Level 000" ] && continue
  pkg="content-map-000-${name#Level }"
  mkdir -p "$stage/$pkg/content/Maps/Map 000/$name"
  mv "$level"/picture.* "$stage/$pkg/content/Maps/Map 000/$name/"
  later+=("$pkg")
  table+=("{\"name\":\"$pkg\",\"map\":0,\"level\":$((10#${name#Level })),\"levels\":$count0}")
  case "$pkg" in content-map-000-001|content-map-000-002) first+=("$pkg") ;; esac
done
for map in "$stage/base/content/Maps"/Map\ *; do
  name="$(basename "$map")"                 # "Map 001"
  [ "$name" = "Map 000" ] && continue
  pkg="content-map-${name#Map }"
  mkdir -p "$stage/$pkg/content/Maps/$name"
  ( cd "$map" && find . -path './Level */picture.*' -print0 | while IFS= read -r -d '' f; do
      mkdir -p "$stage/$pkg/content/Maps/$name/$(dirname "$f")"
      mv "$f" "$stage/$pkg/content/Maps/$name/$f"
    done )
  later+=("$pkg")
  count=$(find "$map" -mindepth 1 -maxdepth 1 -name 'Level *' | wc -l)
  table+=("{\"name\":\"$pkg\",\"map\":$((10#${name#Map })),\"levels\":$count}")
  # The daily collection is open from the start: it comes right after the first levels.
  [ "$pkg" = "content-map-005" ] && first+=("$pkg")
done

rm -rf "$out.tmp" && mkdir -p "$out.tmp"
packager=(python3 /usr/share/emscripten/tools/file_packager.py)
for pkg in base "${later[@]}"; do
  name="$pkg"; [ "$pkg" = base ] && name=content-base
  ( cd "$out.tmp" && "${packager[@]}" "$name.data" --preload "$stage/$pkg@/" --js-output="$name.js" --no-node >/dev/null 2>&1 )
done
cp "$build/mosivo.js" "$build/mosivo.wasm" "$out.tmp/"
cp "$root/web/index.html" "$out.tmp/index.html"
"$native/mosivo-icons" --content "$root/content" --out "$stage/icons"
cp "$stage/icons/icon-192.png" "$stage/icons/icon-512.png" "$stage/icons/icon-maskable-512.png" \
   "$stage/icons/favicon.ico" "$out.tmp/"
version="$(sed -n 's/^project(Mosivo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
python3 "$root/scripts/web-app.py" write "$out.tmp" "$version" "[$(IFS=,; echo "${table[*]}")]" "${first[@]}" >/dev/null
rm -rf "$out" && mv "$out.tmp" "$out"

# First visit: what the page needs before play, as a web server would send it (gzip); the web app's
# own files come once the game runs.
gz() { gzip -9 -c "$out/$1" | wc -c; }
mb() { awk "BEGIN{printf \"%.2f\", $1/1048576}"; }
before=0
for f in index.html packages.js content-base.js content-base.data mosivo.js mosivo.wasm; do
  before=$(( before + $(gz "$f") ))
done
app=0
for f in manifest.webmanifest sw.js icon-192.png icon-512.png icon-maskable-512.png favicon.ico; do
  app=$(( app + $(gz "$f") ))
done
echo "web: built $out (version $version): first visit $(mb $before) MB gzip before play, then $(mb $app) MB of the web app's files"
for pkg in "${later[@]}"; do printf '  %s %s MB' "$pkg" "$(mb $(( $(gz "$pkg.data") + $(gz "$pkg.js") )))"; done
echo

case "$mode" in
  --test) MOSIVO_BUILD_DIR="$native" exec python3 "$root/scripts/web-test.py" "$out" ;;
  --serve) cd "$out" && exec python3 -m http.server --bind 127.0.0.1 8080 ;;
esac
