#!/usr/bin/env bash
# Runs a command on a desktop of the tests' own: an X display (Xvfb) and a private session bus.
#   on_test_desktop.sh COMMAND [ARGUMENT]...
set -euo pipefail
command -v Xvfb >/dev/null || { echo "missing Xvfb"; exit 1; }
source "$(dirname "$0")/../../scripts/xvfb_session.sh"
source "$(dirname "$0")/private_bus.sh"
"$@"
