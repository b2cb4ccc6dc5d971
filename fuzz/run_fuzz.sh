#!/usr/bin/env bash
# Runs the BODY tag fuzz target for a bounded time: run_fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here"/corpus/* "$work"/
"$build/fuzz/body_tag_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  -dict="$here/body_tag.dict" "$work" 2>&1 | tail -n 12
