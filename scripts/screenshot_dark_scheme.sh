#!/usr/bin/env bash
# Takes docs/screenshot-dark-scheme.png: the built program showing its dark scheme (表示 > ダーク配色,
# Ctrl+D), in openbox on an X display of its own, with the desktop's default light palette.
# Usage: scripts/screenshot_dark_scheme.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
source scripts/xvfb_session.sh

start_colvane "$build"
xdotool key ctrl+d
sleep 0.5
save_screen docs/screenshot-dark-scheme.png
