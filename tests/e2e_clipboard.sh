#!/usr/bin/env bash
# End to end on the real program under Xvfb: start Colvane, type into the background's red box,
# copy the tag with the Edit menu's accelerators and compare the clipboard with the tag expected.
#   e2e_clipboard.sh PATH_TO_COLVANE
set -euo pipefail
program=$1
for tool in Xvfb xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

source "$(dirname "$0")/../scripts/xvfb_session.sh"

"$program" >"$work/colvane.log" 2>&1 &
pids+=($!)
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Colvane$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no Colvane window"; cat "$work/colvane.log"; exit 1; }
xdotool windowfocus --sync "$window"
sleep 0.3

# The focus starts in bgRf: replace its text, then Edit (Alt+E) > copy (C).
xdotool key --delay 50 ctrl+a
xdotool type --delay 50 100
xdotool key --delay 100 alt+e
xdotool key --delay 100 c
sleep 0.3

expected='<body bgcolor="#64d4c0" text="#000000" link="#0000ff" vlink="#c000e0" alink="#c000e0">'
actual=$(xclip -o -selection clipboard 2>/dev/null || true)
if [ "$actual" != "$expected" ]; then
  echo "clipboard: '$actual'"
  echo "expected:  '$expected'"
  exit 1
fi
echo "clipboard holds the expected tag"
