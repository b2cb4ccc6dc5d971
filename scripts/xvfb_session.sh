# Sourced by scripts that need an X display of their own: starts Xvfb on a free display number,
# exports DISPLAY and QT_QPA_PLATFORM=xcb, and on exit ends every process listed in `pids` and
# removes the folder `work`.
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
  Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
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
