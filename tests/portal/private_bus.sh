# Sourced after scripts/xvfb_session.sh (which keeps `pids` and `work`): starts a session bus of
# the tests' own, with nothing to activate, and exports DBUS_SESSION_BUS_ADDRESS. FAKE_PORTAL and
# DBUS_PYTHON name the stand-in portal and the Python that can run it.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export FAKE_PORTAL="$here/fake_portal.py"
export DBUS_PYTHON=${DBUS_PYTHON:-/usr/bin/python3}
command -v dbus-daemon >/dev/null || { echo "missing dbus-daemon"; exit 1; }
"$DBUS_PYTHON" -c 'import dbus, dbus.mainloop.glib; from gi.repository import GLib' ||
  { echo "missing python3-dbus or python3-gi for $DBUS_PYTHON"; exit 1; }
dbus-daemon --config-file="$here/private_bus.conf" --nofork --print-address=3 \
  3>"$work/bus-address" >"$work/dbus.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/bus-address" ] && break
  sleep 0.05
done
[ -s "$work/bus-address" ] || { echo "dbus-daemon did not start"; cat "$work/dbus.log"; exit 1; }
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus-address")
export DBUS_SESSION_BUS_ADDRESS
