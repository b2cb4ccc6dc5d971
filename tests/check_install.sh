#!/usr/bin/env bash
# Installs the build into a scratch folder and validates the desktop entry and the AppStream
# metainfo, then packs the .deb and checks its metadata and contents.
#   check_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
app=com.example.tessarin.colvane
for file in usr/bin/colvane "usr/share/applications/$app.desktop" "usr/share/metainfo/$app.metainfo.xml" \
            usr/share/icons/hicolor/32x32/apps/colvane.png usr/share/icons/hicolor/256x256/apps/colvane.png \
            usr/share/icons/hicolor/scalable/apps/colvane.svg; do
  [ -f "$work/root/$file" ] || { echo "not installed: $file"; exit 1; }
done
desktop-file-validate "$work/root/usr/share/applications/$app.desktop"
grep -q '^Exec=colvane$' "$work/root/usr/share/applications/$app.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$app.metainfo.xml"

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/colvane_*_amd64.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 fonts-ipafont-gothic qt6-translations-l10n; do
  [[ "$depends" == *"$needed"* ]] || { echo "Depends lacks $needed: $depends"; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Package)" = colvane ]
version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$work/root/usr/share/metainfo/$app.metainfo.xml")
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "version differs from the metainfo"; exit 1; }
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/colvane "./usr/share/applications/$app.desktop" \
            "./usr/share/metainfo/$app.metainfo.xml" ./usr/share/icons/hicolor/48x48/apps/colvane.png; do
  grep -qF "$file" <<<"$contents" || { echo "not in the package: $file"; exit 1; }
done
echo "installed files validate; $(basename "$deb") depends on: $depends"
