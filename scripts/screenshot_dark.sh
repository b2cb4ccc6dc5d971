#!/usr/bin/env bash
# Takes docs/screenshot-dark.png: the built program as a user of a dark desktop theme sees it
# (qt6ct's "darker" colour scheme, Fusion, 9 pt text), in openbox on an X display of its own,
# with the keyboard focus on the first slider. Usage: scripts/screenshot_dark.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
source scripts/xvfb_session.sh

mkdir -p "$work/config/qt6ct"
cat >"$work/config/qt6ct/qt6ct.conf" <<EOF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion

[Fonts]
general="Sans Serif,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
EOF

start_colvane "$build" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORMTHEME=qt6ct
xdotool key Tab  # from bgRf to bgRs
sleep 0.5
save_screen docs/screenshot-dark.png
