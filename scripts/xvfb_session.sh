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

exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
display=""
for _ in $(seq 100); do
  display=$(timeout 0.1 head -n1 <&"$display_fd" 2>/dev/null || true)
  [ -n "$display" ] && break
done
[ -n "$display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
