#!/usr/bin/env bash
# Installs what is missing, builds Colvane in build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target colvane -j "$(nproc)"
exec ./build/window/colvane
