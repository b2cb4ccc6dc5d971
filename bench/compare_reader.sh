#!/usr/bin/env bash
# Compares the BODY tag search with grep and cat on one large one-line page, in one run:
#   bench/compare_reader.sh [BUILD_DIR]     (COLVANE_PAGE_MIB sets the page size, default 1024)
set -euo pipefail
build=${1:-build}
page=$(mktemp --suffix=.html)
trap 'rm -f "$page"' EXIT
"$build/bench/body_tag_reader_bench" --write-page="$page"
ls -l "$page"
cat "$page" > /dev/null  # into the page cache, as for every contender below
measure() {
  local label=$1; shift
  /usr/bin/time -f "$label: %e s wall, %M KiB peak" "$@" > /dev/null
}
for round in 1 2 3; do
  echo "-- round $round"
  measure "cat > /dev/null" cat "$page"
  LC_ALL=C measure "grep -c -i -F '<body'" grep -c -i -F '<body' "$page" || true
done
COLVANE_PAGE="$page" /usr/bin/time -f "benchmark process: %M KiB peak" \
  "$build/bench/body_tag_reader_bench" --benchmark_filter=LargeOneLine --benchmark_repetitions=3
