#!/bin/sh
# Builds the Debian package from a finished build tree and checks it as a distribution would:
# the files a desktop looks for are in it and valid, its dependencies are declared, and the
# programs run from the unpacked package (their library found beside them, not in the build tree).
set -eu
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/quorvel_*.deb)
echo "package: $(basename "$deb") ($(du -h "$deb" | cut -f1))"

info=$(dpkg-deb --info "$deb")
depends=$(printf '%s\n' "$info" | sed -n 's/^ Depends: //p')
echo "depends: $depends"
for needed in libmpv2 libvlc5 libqt6quick6 libqt6multimedia6 libsodium23 qml6-module-qtquick-controls vlc-plugin-base; do
  printf '%s' "$depends" | grep -q "$needed" || { echo "missing dependency: $needed"; exit 1; }
done

dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/quorvel usr/bin/quorvel-cli usr/bin/quorvel-demo-panel \
            usr/share/applications/app.quorvel.Quorvel.desktop \
            usr/share/metainfo/app.quorvel.Quorvel.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/app.quorvel.Quorvel.svg \
            usr/share/quorvel/demo-media/movie_short.mp4; do
  [ -e "$work/root/$file" ] || { echo "missing from the package: $file"; exit 1; }
done
[ -n "$(find "$work/root/usr/lib" -path "*/quorvel/libquorvel-app.so*")" ] || { echo "missing from the package: the application library"; exit 1; }

desktop-file-validate "$work/root/usr/share/applications/app.quorvel.Quorvel.desktop"
appstreamcli validate --no-net --explain "$work/root/usr/share/metainfo/app.quorvel.Quorvel.metainfo.xml"

# The unpacked programs find their library through their own relative path.
if ldd "$work/root/usr/bin/quorvel" | grep -q "libquorvel-app.so => $build"; then
  echo "the packaged program still loads its library from the build tree"; exit 1
fi
ldd "$work/root/usr/bin/quorvel" | grep -q "libquorvel-app.so => $work/root" || { ldd "$work/root/usr/bin/quorvel"; exit 1; }
backends=$(env -u LD_LIBRARY_PATH "$work/root/usr/bin/quorvel-cli" backends)
[ "$backends" = "$(printf 'mpv\nvlc\nqt')" ] || { echo "quorvel-cli from the package: $backends"; exit 1; }
echo "package checks passed"
