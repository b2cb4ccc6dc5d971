# shellcheck shell=bash
# Sourced by scripts that need an X display of their own: starts Xvfb on a free display number
# with a screen of `xvfb_screen` (1024x768x24 unless set before), exports DISPLAY and
# QT_QPA_PLATFORM=xcb, and on exit ends every process listed in `pids` and removes the folder
# `work`. start_colvane and save_screen serve the screenshot scripts.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb takes the first free display number; a server started at the same moment elsewhere may
# take it first, and this one then gives up: it is started again, on the next free number.
start_xvfb() {
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 "${xvfb_screen:-1024x768x24}" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  display=""
  for _ in $(seq 100); do
    display=$(timeout 0.1 head -n1 <&"$display_fd" 2>/dev/null || true)
    [ -n "$display" ] && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
  done
  return 1
}
for _ in 1 2 3 4 5; do
  start_xvfb && break
  kill "$xvfb_pid" 2>/dev/null || true
  exec {display_fd}>&-
done
pids+=("$xvfb_pid")
[ -n "$display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb

# Starts openbox and the program in the build folder $1 (the rest of the arguments are set in its
# environment), and waits until its window is active.
start_colvane() {
  local build=$1
  shift
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  env "$@" "$build/window/colvane" >"$work/colvane.log" 2>&1 &
  pids+=($!)
  local window
  window=$(xdotool search --sync --name '^Colvane$' | tail -n1)
  xdotool windowactivate --sync "$window"
  sleep 1
}

# Saves the screen to the PNG $1, cut to what is drawn: the root is black but for the window, its
# frame and any open menu.
save_screen() {
  import -window root "$work/root.png"
  convert "$work/root.png" -trim +repage "$1"
  echo "$1"
}
