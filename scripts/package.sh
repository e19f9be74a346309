#!/usr/bin/env bash
# Builds the desktop package build/mosivo_VERSION_amd64.deb from the build folder (the game and the
# level tool in /usr/games, the content in /usr/share/games/mosivo, the menu entry, icons, AppStream
# metadata and man pages), then checks it with lintian.
#
#   scripts/package.sh          build the package (and the programs first when needed)
#
# MOSIVO_BUILD_DIR names the build folder (default build/), MOSIVO_JOBS the number of compile jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MOSIVO_BUILD_DIR:-$root/build}"
jobs=${MOSIVO_JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8

for tool in dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing (scripts/bootstrap.sh installs it)" >&2; exit 1; }
done
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
ninja -C "$build" -j "$jobs" mosivo mosivo-author mosivo-icons >/dev/null

version="$(sed -n 's/^project(Mosivo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
[ -n "$version" ] || { echo "package: no version in CMakeLists.txt" >&2; exit 1; }
arch="$(dpkg --print-architecture)"
deb="$build/mosivo_${version}_${arch}.deb"
id=org.mosivo.Mosivo
# The date of the newest commit, so that the same sources make the same package.
stamp="$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)"
day="$(date -u -d "@$stamp" +%Y-%m-%d)"

work="$(mktemp -d "${TMPDIR:-/tmp}/mosivo-package.XXXXXX")"
trap 'rm -rf "$work"' EXIT
pkg="$work/mosivo"
install -d "$pkg/DEBIAN" "$pkg/usr/games" "$pkg/usr/share/games/mosivo" "$pkg/usr/share/applications" \
           "$pkg/usr/share/metainfo" "$pkg/usr/share/man/man6" "$pkg/usr/share/doc/mosivo"

# The programs, without their debugging sections.
for program in mosivo mosivo-author; do
  install -m 755 "$build/$program" "$pkg/usr/games/$program"
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$pkg/usr/games/$program"
done

# The content, as the game reads it (CREDITS.md names the pictures' authors and licences).
cp -r "$root/content/." "$pkg/usr/share/games/mosivo/"
find "$pkg/usr/share/games/mosivo" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +

# Menu entry, metadata, icons and manual pages.
install -m 644 "$root/packaging/$id.desktop" "$pkg/usr/share/applications/$id.desktop"
sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$day/" "$root/packaging/$id.metainfo.xml" \
  > "$pkg/usr/share/metainfo/$id.metainfo.xml"
"$build/mosivo-icons" --content "$root/content" --out "$work/icons"
for size in 16 24 32 48 64 128 256 512; do
  install -D -m 644 "$work/icons/icon-$size.png" "$pkg/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
done
for page in mosivo mosivo-author; do
  sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$day/" "$root/packaging/$page.6" | gzip -9n \
    > "$pkg/usr/share/man/man6/$page.6.gz"
done
cp "$root/packaging/copyright" "$pkg/usr/share/doc/mosivo/copyright"
printf 'mosivo (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- Mosivo developers <mosivo@users.noreply.github.com>  %s\n' \
  "$version" "$version" "$(date -u -R -d "@$stamp")" | gzip -9n > "$pkg/usr/share/doc/mosivo/changelog.gz"
find "$pkg/usr/share" -type f -exec chmod 644 {} +
find "$pkg" -type d -exec chmod 755 {} +

# The libraries the programs link against, as package dependencies. FFmpeg's are opened by the
# game at the first video (and it plays on without them), libcurl's at the first download: a
# recommendation only.
mkdir -p "$work/debian"
printf 'Source: mosivo\n\nPackage: mosivo\nArchitecture: any\n' > "$work/debian/control"
depends="$(cd "$work" && dpkg-shlibdeps -O -e"$pkg/usr/games/mosivo" -e"$pkg/usr/games/mosivo-author" 2>/dev/null |
           sed -n 's/^shlibs:Depends=//p')"
recommends=""
for lib in libavformat.so libavcodec.so libswscale.so libswresample.so libavutil.so libcurl.so; do
  # The runtime package of each library the development headers belong to (e.g. libavformat59).
  file="$(readlink -f "/usr/lib/$(gcc -dumpmachine 2>/dev/null || echo x86_64-linux-gnu)/$lib" 2>/dev/null || true)"
  [ -n "$file" ] && [ -e "$file" ] || continue
  owner="$(dpkg -S "$file" 2>/dev/null | head -1 | cut -d: -f1)"
  [ -n "$owner" ] && recommends="${recommends:+$recommends, }$owner"
done
installed="$(du -sk --apparent-size "$pkg" | cut -f1)"
cat > "$pkg/DEBIAN/control" <<CONTROL
Package: mosivo
Version: $version
Architecture: $arch
Maintainer: Mosivo developers <mosivo@users.noreply.github.com>
Installed-Size: $installed
Depends: $depends, fonts-comfortaa, fonts-font-awesome
Recommends: $recommends
Section: games
Priority: optional
Homepage: https://github.com/mosivo/mosivo
Description: picture puzzle of hexagon pieces
 A picture lies under a grid of hexagon cells; the cells form pieces that
 rest at half size in a tray. Drag each piece onto the board until every cell
 is in its place and the picture is whole.
 .
 Levels come in collections that open as stars are earned; a daily puzzle and
 a daily challenge come once a day. The package also holds mosivo-author, the
 tool with which levels are made.
CONTROL
( cd "$pkg" && find usr -type f -exec md5sum {} + | LC_ALL=C sort -k2 ) > "$pkg/DEBIAN/md5sums"
chmod 644 "$pkg/DEBIAN/control" "$pkg/DEBIAN/md5sums"

rm -f "$deb"
SOURCE_DATE_EPOCH="$stamp" dpkg-deb --root-owner-group -Zxz --build "$pkg" "$deb" >/dev/null
echo "package: built $deb ($(du -k "$deb" | cut -f1) KB, $installed KB installed)"
echo "package: Depends: $depends, fonts-comfortaa, fonts-font-awesome"
echo "package: Recommends: $recommends"
# lintian: errors fail the build; warnings are shown. Running as root is fine here.
lintian --allow-root --fail-on error "$deb" || { echo "package: lintian found errors" >&2; exit 1; }
echo "package: lintian reports no errors"
