#!/usr/bin/env bash
# End to end on Wayland: the real program as a native Wayland client of weston, with the
# stand-in portal on a private session bus. Start, pick the background's colour from the screen
# (Edit > 画面から色を取得 > 背景 by its accelerators; the portal answers #336699), copy the tag
# (Edit > 現在の設定をコピー) and read the clipboard with wl-paste. Weston runs with its X11 back
# end on Xvfb: its headless back end offers no seat, and without a seat Wayland has no keyboard
# and no clipboard.
#   e2e_wayland.sh PATH_TO_COLVANE
set -euo pipefail
program=$1
for tool in Xvfb xdotool weston wl-paste import convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

source "$(dirname "$0")/../scripts/xvfb_session.sh"
source "$(dirname "$0")/portal/private_bus.sh"

await() {  # await DESCRIPTION COMMAND...: polls the command for ten seconds
  local what=$1
  shift
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  echo "$what"
  for log in "$work"/*.log; do echo "== $log"; tail -n 20 "$log"; done
  exit 1
}

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --socket=colvane-test --idle-time=0 --width=1024 --height=768 \
  >"$work/weston.log" 2>&1 &
pids+=($!)
await "weston did not start" test -S "$XDG_RUNTIME_DIR/colvane-test"

"$DBUS_PYTHON" "$FAKE_PORTAL" --version 2 --color 0.2,0.4,0.6 >"$work/portal.log" 2>&1 &
pids+=($!)
await "the stand-in portal did not start" grep -q '^ready' "$work/portal.log"

WAYLAND_DISPLAY=colvane-test QT_QPA_PLATFORM=wayland "$program" >"$work/colvane.log" 2>&1 &
pids+=($!)
# The window asks the portal for its version as it is built, then shows the default background.
await "Colvane did not start on Wayland" grep -q '^version asked' "$work/portal.log"
shows() {  # shows RRGGBB: whether the screen shows the colour over a larger area
  # grep reads to the end: with pipefail, an early exit would fail convert on a broken pipe.
  import -window root png:- 2>/dev/null | convert - -sample 10% -depth 8 txt:- | grep -i "#$1" >/dev/null
}
await "Colvane's window did not appear" shows C0D4C0
# Xvfb has no window manager: the keys go to the window under the pointer, weston's, which
# hands them to the Wayland window it activated.
xdotool mousemove 512 384
sleep 0.5

xdotool key --delay 150 alt+e g b
await "the portal was not asked to pick" grep -q '^pick' "$work/portal.log"
await "the picked background is not shown" shows 336699
xdotool key --delay 150 alt+e c
sleep 0.5

expected='<body bgcolor="#336699" text="#000000" link="#0000ff" vlink="#c000e0" alink="#c000e0">'
actual=$(WAYLAND_DISPLAY=colvane-test timeout 5 wl-paste -n 2>/dev/null || true)
if [ "$actual" != "$expected" ]; then
  echo "clipboard: '$actual'"
  echo "expected:  '$expected'"
  cat "$work/colvane.log"
  exit 1
fi
grep -q '^pick parent=""' "$work/portal.log" ||
  { echo "the portal call named a parent window on Wayland"; cat "$work/portal.log"; exit 1; }
echo "picked through the portal on Wayland; the clipboard holds the expected tag"
