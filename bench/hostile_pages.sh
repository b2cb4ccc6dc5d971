#!/usr/bin/env bash
# Time and peak resident memory of colvane-check on hostile inputs: pages and sheets written to
# cost as much time or memory as their size allows. Each input is generated into a scratch folder
# and checked once (--json into /dev/null); one line per input: its name, the bytes of the page
# with its sheets, the seconds by the clock and of the processor (user and system: the clock's
# figure grows when other work shares the machine), the peak resident memory against what the
# reading may take (10 bytes per byte and 100 MB; "over" where it took more, or more processor
# time than the input's goal: 2 s, 5 s for the pages of 6 and 8 MB, 10 s for the page of
# 100 MB), the exit status and the notes, counted by kind. A run that takes longer than LIMIT
# seconds is stopped.
#   bench/hostile_pages.sh [BUILD_DIR] [NAME]...
# Without names every input is run; `bench/hostile_pages.sh build list` names them.
set -euo pipefail
build=${1:-build}
shift || true
limit=${HOSTILE_LIMIT:-300}
program=$(realpath "$build/check/colvane-check")
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT

# COUNT copies of TEXT, "%d" in it replaced by the copy's number from 1.
numbered() {
  # Split once: gsub for each copy takes mawk minutes for a million copies.
  awk -v n="$2" -v t="$1" 'BEGIN {
    parts = split(t, part, "%d")
    for (i = 1; i <= n; i++) {
      for (j = 1; j < parts; j++) printf "%s%d", part[j], i
      printf "%s", part[parts]
    }
  }'
}
# COUNT bytes of the character CHAR.
bytes() { head -c "$2" /dev/zero | tr '\0' "$1"; }

# A style sheet of about 30 KB, as a site shares among its pages.
site_sheet() {
  echo ':root { --ink: #1b1b1b; --paper: #fdfdfb; } body { color: var(--ink); background: var(--paper); }'
  numbered '.c%d > .item:nth-child(2n+1):not(.off), #id%d .box[data-k="v"] { margin: 1px 0; color: rgb(10 40 80 / 50%); }
' 300
}

# Each input writes its files into the current folder and prints the path to check.
nested_of() {  # CHILDREN
  printf '<style>body:has(> :nth-child(0 of :nth-child(n of :nth-child(n of :nth-child(n of :nth-child(n of *)))))) { color: #123456 }</style><body>'
  bytes p "$1" | sed 's/p/<p>/g'
}
input_has_nth_of_100() { nested_of 100 >index.html; echo index.html; }
input_has_nth_of_200() { nested_of 200 >index.html; echo index.html; }
input_has_rules_20000() {
  { printf '<style>'; numbered 'body:has(.q%d) { color: #123456 }\n' 20000
    printf '</style><body>'; numbered '<p class="p%d">' 20000; } >index.html
  echo index.html
}
substring_of() {  # ATTRIBUTE_BYTES
  { printf '<style>body[x*="'; bytes a 5000; printf 'b" i] { color: #123456 }</style><body x="'
    bytes A "$1"; printf '">'; } >index.html
}
input_substring_1m() { substring_of 1000000; echo index.html; }
input_substring_4m() { substring_of 4000000; echo index.html; }
semicolon_style() { printf '<style>body {'; bytes ';' 4194304; printf '}</style>'; }
input_semicolons_4m() { semicolon_style >index.html; echo index.html; }
input_semicolons_8x4m() {
  for _ in 1 2 3 4 5 6 7 8; do semicolon_style; done >index.html
  echo index.html
}
input_rules_1m() { numbered '.c%d{color:#123456}' 1000000 >sheet.css; echo sheet.css; }
input_selectors_1m() {
  { numbered '.c%d,' 1000000; printf 'body{color:#123456}'; } >sheet.css
  echo sheet.css
}
input_linked_10000() {
  site_sheet >site.css
  numbered '<link rel="stylesheet" href="site.css?%d">' 10000 >index.html
  echo index.html
}
input_imports_300() {
  numbered '.c%d { color: #123456; background: #fedcba }
' 40000 >big.css
  numbered '@import "big.css?%d";
' 300 >index.css
  echo index.css
}
input_site_17x4m() {
  for i in $(seq 1 17); do
    { printf 'body {'; bytes ';' 4194304; printf '}'; } >"sheet$i.css"
    echo "<link rel=\"stylesheet\" href=\"sheet$i.css\">" >"page$i.html"
  done
  echo .
}
input_missing_links_100000() {
  numbered '<link rel="stylesheet" href="missing%d.css">' 100000 >index.html
  echo index.html
}
input_paragraphs_1m() { numbered '<p>x</p>' 1000000 >index.html; echo index.html; }
input_rules_elements_100000() {
  { printf '<style>'; numbered '.c%d { color: #123456 }\n' 100000; printf '</style><body>'
    numbered '<p class="c%d">text %d</p>' 100000; } >index.html
  echo index.html
}
input_page_100m() {
  # A big style element (about 22 MB), a million elements with text (about 48 MB) and one
  # text of 32 MB.
  { printf '<style>'; numbered '.k%d .x, #i%d { color: #123456 }\n' 700000; printf '</style>'
    numbered '<div class="k%d"><p>paragraph %d of the page</p></div>' 1000000
    printf '<p>'; bytes a 32000000; printf '</p>'; } >index.html
  echo index.html
}
input_deep_path() {
  # Folders of 250-byte names, 18 deep: the path is longer than PATH_MAX (4096).
  local name
  name=$(bytes d 250)
  (for _ in $(seq 1 18); do mkdir "$name" && cd "$name"; done
   echo '<body text="#777777">' >index.html)
  echo .
}

inputs=(has_nth_of_100 has_nth_of_200 has_rules_20000 substring_1m substring_4m semicolons_4m
  semicolons_8x4m rules_1m selectors_1m linked_10000 imports_300 site_17x4m missing_links_100000
  paragraphs_1m rules_elements_100000 page_100m deep_path)
if [ "${1:-}" = list ]; then
  printf '%s\n' "${inputs[@]}"
  exit 0
fi
[ $# -gt 0 ] && inputs=("$@")

printf '%-22s %10s %9s %9s %9s %9s %5s  %s\n' input bytes seconds "cpu s" "peak MiB" "bound" exit \
  notes
for name in "${inputs[@]}"; do
  folder=$work/$name
  mkdir -p "$folder"
  target=$(cd "$folder" && "input_$name")
  size=$(find "$folder" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  status=0
  (cd "$folder" && /usr/bin/time -f '%e %U %S %M' -o "$work/time" timeout "$limit" "$program" --json \
    "$target" >"$work/out" 2>/dev/null) || status=$?
  read -r seconds user system kilobytes < <(tail -1 "$work/time")
  cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
  # The notes of every file and the errors, counted by their words (subjects left out).
  notes=$(jq -r '(.notes // [])[], (.error // empty)' "$work/out" 2>/dev/null | sed 's/: .*//' |
    sort | uniq -c | sort -rn | awk '{ n = $1; $1 = ""; printf "%s%s x%d", sep, substr($0, 2), n; sep = "; " }')
  goal=2
  case $name in
    paragraphs_1m | rules_elements_100000) goal=5 ;;
    page_100m) goal=10 ;;
  esac
  peak=$((kilobytes / 1024))
  bound=$(((size * 10 + 100000000) / 1048576))
  verdict=$bound
  if [ "$peak" -gt "$bound" ] || awk -v c="$cpu" -v g="$goal" 'BEGIN { exit !(c > g) }'; then
    verdict="$bound over"
  fi
  printf '%-22s %10s %9s %9s %9s %9s %5s  %s\n' "$name" "$size" "$seconds" "$cpu" "$peak" "$verdict" \
    "$status" "${notes:-}"
  chmod -R u+rwx "$folder" 2>/dev/null
  rm -rf "$folder"
done
