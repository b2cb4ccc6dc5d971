#!/usr/bin/env bash
# Pages per second of colvane-check over a generated site: PAGES pages of about 4 KB in folders of
# 100, each linking one shared style sheet of about 30 KB (and a second, small one per folder), as
# the program runs in CI (--json into /dev/null, and the text output into /dev/null). Prints the
# medians of ROUNDS runs, by the clock and by the processor time the program used (the figure that
# other work on a shared machine disturbs least), and the largest resident memory of a run. With
# SHEET=bootstrap the shared sheet is Bootstrap 5.3 from bench/data (about 230 KB) instead.
# CHECK_ARGS adds options to every run, e.g. CHECK_ARGS="--elements none".
#   bench/check_site.sh [BUILD_DIR] [PAGES] [ROUNDS] [SHEET]
set -euo pipefail
build=${1:-build}
pages=${2:-10000}
rounds=${3:-5}
sheet=${4:-generated}
program=$(realpath "$build/check/colvane-check")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
site=$work/site

# The shared sheet: a reset, typography, a grid, components, and colour rules with media queries.
mkdir -p "$site/css"
{
  echo ':root { --brand: #1d4f91; --ink: #1b1b1b; --paper: #fdfdfb; --visited: #5b2a86; }'
  echo 'html { color-scheme: light; } body { margin: 0; color: var(--ink); background: var(--paper); font: 16px/1.5 sans-serif; }'
  echo 'a:link { color: var(--brand); } a:visited { color: var(--visited); } a:hover, a:active { color: #b3261e; }'
  for i in $(seq 1 300); do
    echo ".c$i > .item:nth-child(2n+1):not(.off), #id$i .box[data-k=\"v$i\"] { margin: ${i}px 0; padding: 0 $((i % 17))px; border: 1px solid rgb($((i % 255)) 40 80 / 50%); }"
  done
  echo '@media (prefers-color-scheme: dark) { body { color: #eee; background: #111; } }'
  echo '@media print { a:link { color: black; } }'
} >"$site/css/site.css"
if [ "$sheet" = bootstrap ]; then
  cp "$(dirname "$0")/data/bootstrap-5.3.9/bootstrap.min.css" "$site/css/site.css"
fi

# The page: a header, a navigation of links, text in several sections.
paragraph='<p>Colour contrast decides whether a page can be read at all. This paragraph stands in for the text of a real article, with <a href="other.html">a link</a>, <em>emphasis</em> and <code>code</code>, long enough to weigh what pages weigh.</p>'
body=""
for _ in $(seq 1 14); do body+="$paragraph"$'\n'; done
folder=0
for i in $(seq 1 "$pages"); do
  if (( (i - 1) % 100 == 0 )); then
    folder=$(( (i - 1) / 100 ))
    mkdir -p "$site/part$folder"
    echo ".part$folder h1 { letter-spacing: .01em; }" >"$site/part$folder/local.css"
  fi
  cat >"$site/part$folder/page$i.html" <<EOF
<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Page $i</title>
<link rel="stylesheet" href="../css/site.css"><link rel="stylesheet" href="local.css"></head>
<body class="part$folder">
<header><h1>Page $i</h1><nav><a href="/">Home</a> <a href="page$((i + 1)).html">Next</a></nav></header>
<main>
$body</main>
</body>
</html>
EOF
done
size=$(du -sk "$site" | cut -f1)

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

"$program" --json "$site" >/dev/null || true  # warm the page cache
read -r -a extra <<<"${CHECK_ARGS:-}"
for mode in --json --text; do
  : >"$work/seconds"
  : >"$work/cpu"
  : >"$work/memory"
  for _ in $(seq "$rounds"); do
    args=("${extra[@]}" "$site")
    [ "$mode" = --json ] && args=("${extra[@]}" --json "$site")
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$program" "${args[@]}" >/dev/null || true
    read -r seconds user system kilobytes < <(tail -1 "$work/time")
    echo "$seconds" >>"$work/seconds"
    awk -v u="$user" -v s="$system" 'BEGIN { print u + s }' >>"$work/cpu"
    echo "$kilobytes" >>"$work/memory"
  done
  seconds=$(median <"$work/seconds")
  cpu=$(median <"$work/cpu")
  memory=$(sort -n "$work/memory" | tail -1)
  rate() { awk -v p="$pages" -v s="$1" 'BEGIN { printf "%.0f", (s > 0) ? p / s : 0 }'; }
  echo "colvane-check $mode: $pages pages ($size KB), medians of $rounds: ${seconds} s by the clock" \
    "($(rate "$seconds") pages/s), ${cpu} s of processor time ($(rate "$cpu") pages/s);" \
    "at most $((memory / 1024)) MiB resident"
done
