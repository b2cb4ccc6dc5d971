#!/usr/bin/env bash
# Installs the build into a scratch folder and validates the desktop entry, the AppStream metainfo
# and the manual pages, then packs the .deb, checks its metadata and contents and runs lintian on
# it (where lintian is installed), which must report no error and no warning.
#   check_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
app=com.example.tessarin.colvane
installed=(usr/bin/colvane usr/bin/colvane-check usr/share/man/man1/colvane.1.gz
           usr/share/man/man1/colvane-check.1.gz usr/share/doc/colvane/copyright
           usr/share/doc/colvane/changelog.gz "usr/share/applications/$app.desktop"
           "usr/share/metainfo/$app.metainfo.xml" usr/share/icons/hicolor/32x32/apps/colvane.png
           usr/share/icons/hicolor/256x256/apps/colvane.png usr/share/icons/hicolor/scalable/apps/colvane.svg)
for file in "${installed[@]}"; do
  [ -f "$work/root/$file" ] || { echo "not installed: $file"; exit 1; }
done
for page in colvane colvane-check; do
  # The page renders without a warning, and names its program.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$work/root/usr/share/man/man1/$page.1.gz" 2>&1 >"$work/page.txt")
  [ -z "$warnings" ] || { echo "$page.1: $warnings"; exit 1; }
  grep -q "^NAME" "$work/page.txt" && grep -q "^ *$page - " "$work/page.txt" ||
    { echo "$page.1 does not name $page"; exit 1; }
done
"$work/root/usr/bin/colvane-check" --version | grep -qF "$(sed -n 's/^colvane (\([^)]*\)).*/\1/p;q' <(gzip -dc "$work/root/usr/share/doc/colvane/changelog.gz"))" ||
  { echo "the changelog's last version is not the program's"; exit 1; }
desktop-file-validate "$work/root/usr/share/applications/$app.desktop"
grep -q '^Exec=colvane$' "$work/root/usr/share/applications/$app.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$app.metainfo.xml"

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/colvane_*_amd64.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 fonts-ipafont-gothic qt6-translations-l10n; do
  [[ "$depends" == *"$needed"* ]] || { echo "Depends lacks $needed: $depends"; exit 1; }
done
[[ "$(dpkg-deb -f "$deb" Recommends)" == *qt6-wayland* ]] || { echo "Recommends lacks qt6-wayland"; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = colvane ]
version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$work/root/usr/share/metainfo/$app.metainfo.xml")
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "version differs from the metainfo"; exit 1; }
contents=$(dpkg-deb -c "$deb")
for file in "${installed[@]}" usr/share/icons/hicolor/48x48/apps/colvane.png; do
  grep -qE " \./$file\$" <<<"$contents" || { echo "not in the package: $file"; exit 1; }
done
if command -v lintian >/dev/null; then
  # Errors and warnings only (lintian's default display); informational tags pass.
  report=$(lintian --fail-on error,warning "$deb" 2>/dev/null) || { echo "lintian: $report"; exit 1; }
  [ -z "$report" ] || { echo "lintian: $report"; exit 1; }
else
  echo "lintian is not installed: the package was not linted"
fi
echo "installed files validate; $(basename "$deb") depends on: $depends"
