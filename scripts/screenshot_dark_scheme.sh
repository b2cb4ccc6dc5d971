#!/usr/bin/env bash
# Takes docs/screenshot-dark-scheme.png: the built program showing its dark scheme (表示 > ダーク配色,
# Ctrl+D), in openbox on an X display of its own, with the desktop's default light palette.
# Usage: scripts/screenshot_dark_scheme.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
source scripts/xvfb_session.sh

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
"$build/window/colvane" >"$work/colvane.log" 2>&1 &
pids+=($!)
window=$(xdotool search --sync --name '^Colvane$' | tail -n1)
xdotool windowactivate --sync "$window"
sleep 1
xdotool key ctrl+d
sleep 0.5
# The root is black but for the window and its frame.
import -window root "$work/root.png"
convert "$work/root.png" -trim +repage docs/screenshot-dark-scheme.png
echo "docs/screenshot-dark-scheme.png"
