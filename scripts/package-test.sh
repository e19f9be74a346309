#!/usr/bin/env bash
# Checks the desktop package end to end: builds it (scripts/package.sh, which runs lintian), validates
# its AppStream metadata and menu entry, unpacks it into a temporary root and plays two levels there
# headless with the content it carries.
#
#   scripts/package-test.sh       (MOSIVO_BUILD_DIR: the build folder, default build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MOSIVO_BUILD_DIR:-$root/build}"
"$root/scripts/package.sh"
version="$(sed -n 's/^project(Mosivo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
deb="$build/mosivo_${version}_$(dpkg --print-architecture).deb"

work="$(mktemp -d "${TMPDIR:-/tmp}/mosivo-package-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "package-test: FAIL $*" >&2; exit 1; }

dpkg-deb -x "$deb" "$work/root"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.mosivo.Mosivo.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate: $(appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.mosivo.Mosivo.metainfo.xml" 2>&1 | head -5)"
desktop-file-validate "$work/root/usr/share/applications/org.mosivo.Mosivo.desktop" || fail "desktop-file-validate"
for size in 16 24 32 48 64 128 256 512; do
  [ -s "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/org.mosivo.Mosivo.png" ] || fail "no ${size}px icon"
done
[ -s "$work/root/usr/share/man/man6/mosivo.6.gz" ] || fail "no man page"
# FFmpeg is a recommendation: the game plays without it.
dpkg-deb -f "$deb" Depends | grep -q 'libav\|libsw' && fail "FFmpeg's libraries are dependencies: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Recommends | grep -q libavformat || fail "FFmpeg's libraries are not recommended"

game="$work/root/usr/games/mosivo"
[ "$("$game" --version)" = "mosivo $version" ] || fail "--version prints '$("$game" --version)'"
log="$work/run.log"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 600 "$game" --headless --autoplay --levels 2 --seed 2 \
  --data-dir "$work/data" >"$log" 2>&1 || fail "the unpacked game exited with $?: $(tail -5 "$log")"
grep -q "content: $work/root/usr/share/games/mosivo)" "$log" ||
  fail "the unpacked game did not read its own content: $(grep -m1 'started' "$log")"
wins="$(grep -c '^{"map":' "$log" || true)"
[ "$wins" = 2 ] || fail "the unpacked game won $wins levels, not 2: $(tail -5 "$log")"
"$work/root/usr/games/mosivo-author" --help >/dev/null || fail "the unpacked level tool does not start"
echo "package-test: passed (unpacked into a temporary root, won $wins levels with its own content)"
