#!/usr/bin/env bash
# Start-up time: from launch to the first map of the program's top-level window on one Xvfb
# display (bench/launch_to_map), for Colvane and for a minimal Qt Widgets window, alternating,
# in one run.
#   bench/startup.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=${1:-build}
rounds=${2:-15}
source "$(dirname "$0")/../scripts/xvfb_session.sh"

launch_to_map() { "$build/bench/launch_to_map" "$@" 2>/dev/null; }

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

launch_to_map "$build/bench/minimal_window" >/dev/null  # warm the caches once
launch_to_map "$build/window/colvane" >/dev/null
: >"$work/minimal"
: >"$work/text"
: >"$work/colvane"
for _ in $(seq "$rounds"); do
  launch_to_map "$build/bench/minimal_window" >>"$work/minimal"
  launch_to_map "$build/bench/minimal_window" --text >>"$work/text"
  launch_to_map "$build/window/colvane" >>"$work/colvane"
done
minimal=$(median <"$work/minimal")
text=$(median <"$work/text")
colvane=$(median <"$work/colvane")
echo "minimal Qt window:           median ${minimal} ms over $rounds launches"
echo "minimal window with a label: median ${text} ms"
echo "Colvane:                     median ${colvane} ms"
awk -v c="$colvane" -v m="$minimal" -v t="$text" \
  'BEGIN {printf "ratio to the minimal window: %.2f; to the window with a label: %.2f\n", c / m, c / t}'
