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

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORMTHEME=qt6ct "$build/window/colvane" \
  >"$work/colvane.log" 2>&1 &
pids+=($!)
window=$(xdotool search --sync --name '^Colvane$' | tail -n1)
xdotool windowactivate --sync "$window"
sleep 1
xdotool key Tab  # from bgRf to bgRs
sleep 0.5
# The root is black but for the window and its frame.
import -window root "$work/root.png"
convert "$work/root.png" -trim +repage docs/screenshot-dark.png
echo "docs/screenshot-dark.png"
