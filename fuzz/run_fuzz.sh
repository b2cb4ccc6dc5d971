#!/usr/bin/env bash
# Runs each fuzz target for a bounded time: run_fuzz.sh BUILD_DIR SECONDS
#   body_tag_fuzz     the BODY tag search and its colour reading
#   page_style_fuzz   the page reading: HTML, CSS syntax, selectors, cascade and colour values
#   cascade_fuzz      the cascade and selector matching over trees made from the input
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)

# A slow input is a finding: every input should cost time close to linear in its size. The
# targets run under AddressSanitizer and UndefinedBehaviorSanitizer, which slow a reading three to
# five times, so 10 s here stands for the 2 s a release build may take. Lengths are explored up to max_len at once (-len_control=0): libFuzzer otherwise grows
# them slowly from the largest seed and never reaches the inputs that are slow.
run() {  # target corpus dict max_len
    local work
    work=$(mktemp -d)
    cp "$here/$2"/* "$work"/
    echo "-- $1"
    "$build/fuzz/$1" -max_total_time="$seconds" -max_len="$4" -len_control=0 -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -dict="$here/$3" "$work" 2>&1 | tail -n 12
    local status=${PIPESTATUS[0]}
    rm -rf "$work"
    return "$status"
}

run body_tag_fuzz corpus body_tag.dict 4096
run page_style_fuzz page_corpus page_style.dict 65536
run cascade_fuzz cascade_corpus page_style.dict 65536
