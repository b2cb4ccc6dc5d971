#!/usr/bin/env bash
# Takes docs/screenshot-zoom200.png: the built program at 200% on a full HD screen, in openbox on
# an X display of its own, with the 表示 menu open. Usage: scripts/screenshot_zoom.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
xvfb_screen=1920x1080x24
source scripts/xvfb_session.sh

start_colvane "$build"
xdotool key alt+v z 4  # 表示 > 拡大表示 > 200%
sleep 1
xdotool key alt+v  # 表示, whose check marks widen every item
sleep 0.5
save_screen docs/screenshot-zoom200.png
