#!/usr/bin/env bash
# Runs the built colvane-check end to end: options, text and JSON output, exit statuses, folders,
# standard input, terminal colours and bad input (unreadable files and folders, link loops, binary
# and empty files, names with blanks, line breaks, Japanese and bytes that are no UTF-8).
#   check_cli.sh PATH/TO/colvane-check VERSION
set -uo pipefail
program=$(realpath "$1")
version=$2
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
cd "$work" || exit 2

passed=0
failed=0
ok() { passed=$((passed + 1)); }
bad() { failed=$((failed + 1)); echo "FAIL: $*"; }

# run [ENV=VALUE...] -- ARGS...: runs the program; sets out, err and rc.
run() {
  local env=()
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  out=$(env "${env[@]}" "$program" "$@" 2>"$work/.err" </dev/null; echo "x$?")
  rc=${out##*x}
  out=${out%x*}
  err=$(cat "$work/.err")
}
expect_rc() { [ "$rc" -eq "$1" ] && ok || bad "$2: exit $rc, expected $1"; }
expect_out() { [[ "$out" == *"$1"* ]] && ok || bad "$2: standard output lacks '$1'"; }
expect_no_out() { [[ "$out" != *"$1"* ]] && ok || bad "$2: standard output holds '$1'"; }
expect_err() { [[ "$err" == *"$1"* ]] && ok || bad "$2: standard error lacks '$1': $err"; }
expect_equal() { [ "$1" = "$2" ] && ok || bad "$3: got '$1', expected '$2'"; }

page() { mkdir -p "$(dirname "$1")"; printf '%s' "$2" >"$1"; }
default_page='<!doctype html><title>t</title><p>Text <a href="x">link</a>'

# ---- Options ---------------------------------------------------------------------------------
run -- --help
expect_rc 0 "--help"
expect_out "使い方: colvane-check [オプション]... パス..." "--help"
expect_out "終了ステータス" "--help"
for option in --format --json --scheme --strict-links --css --exclude --fix --lock --quiet; do
  expect_out " $option" "--help names $option"
done
expect_out "合計の行" "--help tells of the summary line"
run -- --version
expect_rc 0 "--version"
expect_equal "$out" "colvane-check (Colvane) $version"$'\n' "--version"
page a.html "$default_page"
for wrong in "--bogus a.html" "--level AB a.html" "--vision red a.html" "a.html --level" "" \
             "--fix --fix-method x a.html" "--fix --lock back a.html" "--lock text a.html" \
             "--move-background a.html" "--elements some a.html"; do
  # shellcheck disable=SC2086
  run -- $wrong
  expect_rc 2 "options '$wrong'"
  expect_equal "$out" "" "options '$wrong' print nothing on standard output"
  expect_err "使い方は colvane-check --help で表示します" "options '$wrong'"
done
run -- --level AB a.html
expect_err "colvane-check: --level の値が正しくありません: AB（AA, AAA のどれか）" "--level AB"
run -- --bogus a.html
expect_err "colvane-check: 不明なオプションです: --bogus" "--bogus"
run -- --move-background a.html
expect_err "--fix-method, --lock, --move-background は --fix と一緒に指定してください" "fix options alone"
run -- --level aaa --vision DEUTAN a.html
expect_rc 1 "words in any case"
page ./-dash.html "$default_page"
run -- --json -- -dash.html
expect_out '{"file":"-dash.html",' "a name after --"

# ---- Text output -----------------------------------------------------------------------------
run -- a.html
expect_rc 1 "browser defaults fall short of AA"
expect_equal "$out" "a.html: AA 不適合
  ライト: 不適合
    背景      #ffffff  初期値
    テキスト  #000000  初期値
    リンク    #0000ee  初期値
    Ｖリンク  #551a8b  初期値
    Ａリンク  #ff0000  初期値
    コントラスト比
      テキスト            21.00  AAA
      リンク               9.39  AAA
      Ｖリンク            11.01  AAA
      Ａリンク             3.99  大きな文字
      リンク／テキスト     2.23  参考（下線あり）
      Ｖリンク／テキスト   1.90  参考（下線あり）
      Ａリンク／テキスト   5.25  参考（下線あり）
合計 1 ファイル: 適合 0、不適合 1、要確認 0、読めない 0
" "text report"
run -- --strict-links a.html
expect_out "      リンク／テキスト     2.23  不適合
      Ｖリンク／テキスト   1.90  不適合
      Ａリンク／テキスト   5.25  適合
" "--strict-links requires underlined links to stand apart from the text"
expect_equal "$err" "" "a page that falls short is no error"
run -- --level AAA a.html
expect_out "a.html: AAA 不適合" "--level AAA"
run -- --vision deutan a.html
expect_out "    コントラスト比（2型色覚）
      テキスト            21.00  AAA
      リンク               9.39  AAA
      Ｖリンク            10.50  AAA" "--vision deutan rates what a deutan sees"
run -- --fix a.html
expect_out "  修正案（AAを満たす最小の変更）:
    body { background-color: #ffffff; color: #" "--fix"
expect_out "    a:active { color: #" "--fix gives four rules"
run -- a.html
expect_no_out "修正案" "no fix without --fix"
run -- --strict-links --fix --lock alink a.html
expect_no_out "a:active" "--lock keeps a colour"
expect_out "固定した色（Ａリンク）が妨げです。--lock から外せば満たせます。" "--lock named where it stands in the way"
run -- --fix --lock text --lock=link,vlink --fix-method least a.html
expect_rc 1 "--lock more than once"
expect_out "    a:link { color: #0000ee; }
    a:visited { color: #551a8b; }" "--lock takes lists and repeats"
run -- --strict-links --fix --level AAA a.html
expect_out "  修正案（AAAに届きません）: この背景色では「リンク／テキスト 3:1」を満たす色がありません。" \
  "--fix at AAA says what blocks"
expect_no_out "--move-background" "no hint at --move-background where moving the background cannot help"
expect_no_out "--lock" "no hint at --lock without locks"
printf '%s' '<body bgcolor="#808080" text="#000000" link="#0000ff">' >grey.html
run -- --json --strict-links --fix grey.html
expect_out '"fix":{"result":"links-not-distinct"' "links on mid grey cannot stand apart from the text"
run -- --strict-links --fix grey.html
expect_out "--move-background で背景色も変えれば満たせます" "a hint at --move-background where it helps"
run -- --json --strict-links --fix --move-background grey.html
expect_out '"fix":{"result":"met","colors":{"back":"#' "--move-background"
expect_no_out '"fix":{"result":"met","colors":{"back":"#808080"' "--move-background moves it"

# ---- JSON ------------------------------------------------------------------------------------
hex='"#[0-9a-f]{6}"'
origin='"(default|body-attribute|stylesheet)"'
colors="\{\"back\":$hex,\"text\":$hex,\"link\":$hex,\"vlink\":$hex,\"alink\":$hex\}"
origins="\{\"back\":$origin,\"text\":$origin,\"link\":$origin,\"vlink\":$origin,\"alink\":$origin\}"
number='[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?'
pairs=""
for key in text/back link/back vlink/back alink/back link/text vlink/text alink/text; do
  case $key in */back) verdicts='(AAA|AA|large|fail)' ;; *) verdicts='(pass|fail)' ;; esac
  pairs+="${pairs:+,}\{\"pair\":\"${key//\//\\/}\",\"ratio\":$number,\"shown\":\"[0-9]+\.[0-9]{2}\",\"verdict\":\"$verdicts\",\"required\":(true|false)\}"
done
from='(null|\{"sheet":"[^"]*","line":[0-9]+,"selector":"[^"]*"\})'
element="\{\"path\":\"[^\"]*\",\"text\":\"[^\"]*\",\"color\":$hex,\"alpha\":$number,\"background\":$hex,\"flags\":\[[^]]*\],\"font_size\":$number,\"font_weight\":[0-9]+,\"large\":(true|false),\"link\":(true|false),\"underline\":(true|false),\"ratio\":$number,\"needed\":$number,\"verdict\":\"(pass|review|fail)\",\"color_from\":$from,\"background_from\":$from,\"link_ratio\":($number|null)\}"
line="^\{\"file\":\"[^\"]*\",\"scheme\":\"(light|dark)\",\"level\":\"(AA|AAA)\",\"vision\":\"[a-z]+\",\"colors\":$colors,\"origins\":$origins,\"pairs\":\[$pairs\],\"pass\":(true|false),\"review\":(true|false),\"reasons\":\[[^]]*\],\"notes\":\[[^]]*\],\"elements\":\[($element(,$element)*)?\](,\"fix\":\{\"result\":\"[a-z-]+\",\"colors\":$colors,\"css\":\"[^\"]*\"\})?\}$"
run -- --json a.html
expect_rc 1 "--json"
grep -Eq "$line" <<<"$out" && ok || bad "--json keys and order: $out"
expect_out '"pair":"alink/back","ratio":3.998' "--json ratio unrounded"
expect_out '"shown":"3.99","verdict":"large"' "--json shown and verdict"
expect_equal "$(printf "%s" "$out" | wc -l)" 1 "--json one line a file"
run -- --json --fix a.html
grep -Eq "$line" <<<"$out" && ok || bad "--json --fix keys and order: $out"
expect_out ',"fix":{"result":"met","colors":{"back":"#ffffff",' "--json --fix"
run -- --json --elements none a.html
expect_no_out '"elements"' "--elements none leaves the key out"
expect_rc 1 "--elements none still rates the colours"

# ---- Folders and standard input ------------------------------------------------------------
mkdir site
for name in b.html a.css A.HTM notes.txt sub/x.xhtml sub/deeper/y.htm sub-a.html Z/z.html \
            "with space.html" "日本語.html" $'line\nbreak.html' $'\xff\xfe.css' "empty.html"; do
  page "site/$name" "$default_page"
done
: >site/empty.html
printf 'GIF89a\0\0\0\0' >site/binary.html
run -- --json site
expect_rc 1 "folder"
files=$(sed 's/^{"file":"\([^"]*\)".*/\1/' <<<"$out")
pages="site/A.HTM
site/Z/z.html
site/b.html
site/binary.html
site/empty.html
site/line\\nbreak.html
site/sub/deeper/y.htm
site/sub/x.xhtml
site/sub-a.html
site/with space.html
site/日本語.html"
expect_equal "$files" "$pages" "folder recursed in sorted order, names escaped in JSON, CSS files left out"
expect_out '{"file":"site/empty.html",' "empty file"
expect_out '"notes":["空のファイルです"]' "empty file noted"
expect_out '"notes":["バイナリファイルのようです（NULバイトを含みます）"]' "binary file noted"
run -- --json --css site
files=$(sed 's/^{"file":"\([^"]*\)".*/\1/' <<<"$out")
expect_equal "$files" "$(printf '%s\nsite/%s.css' "${pages/site\/b.html/site\/a.css$'\n'site\/b.html}" \
  $'\xef\xbf\xbd\xef\xbf\xbd')" "--css rates the CSS files of a folder too"
run -- --json site/a.css
expect_out '{"file":"site/a.css",' "a CSS file named on the command line is rated"
run -- --css site
expect_out $'site/line\\nbreak.html: AA 不適合\n' "text escapes a line break in a name"
expect_out 'site/\xff\xfe.css: AA 不適合' "text escapes bytes that are no UTF-8"
expect_out "site/日本語.html: AA 不適合" "Japanese names as they are"
expect_out "  注記: 空のファイルです" "empty file noted in text"
out=$(printf '%s' "$default_page" | "$program" --json - 2>&1)
rc=$?
expect_rc 1 "standard input"
expect_out '{"file":"-","scheme":"light","level":"AA","vision":"normal","colors":' "standard input is named -"

# ---- Terminal colours --------------------------------------------------------------------------
if script -qec true /dev/null >/dev/null 2>&1; then
  out=$(TERM=xterm script -qec "'$program' a.html" /dev/null)
  expect_out $'\e[1;31m不適合\e[0m' "colours on a terminal"
  out=$(NO_COLOR=1 TERM=xterm script -qec "'$program' a.html" /dev/null)
  expect_no_out $'\e[' "NO_COLOR on a terminal"
  out=$(TERM=xterm script -qec "'$program' --json a.html" /dev/null)
  expect_no_out $'\e[' "JSON never coloured"
else
  echo "SKIP: script cannot open a terminal here"
fi
run -- a.html
expect_no_out $'\e[' "no colours into a pipe"

mkdir nothing
touch nothing/readme.txt
run -- nothing
expect_rc 2 "a folder without pages"
expect_err "colvane-check: nothing: HTMLファイルもCSSファイルもありません" "a folder without pages"

# ---- Bad input -------------------------------------------------------------------------------
run -- missing.html a.html
expect_rc 2 "a missing file"
expect_err "colvane-check: missing.html: ﾌｧｲﾙが見つかりません." "a missing file"
expect_out "a.html: AA 不適合" "the run goes on after a missing file"
expect_no_out "missing.html" "nothing on standard output for a missing file"
run -- --json missing/page.html a.html
expect_out '{"file":"missing/page.html","error":"不正なﾌｧｲﾙ名です.","code":"not-found"}' "JSON error object"
expect_out '{"file":"a.html","scheme":"light",' "JSON goes on after an error"
mkdir loops
ln -s loop2.html loops/loop1.html
ln -s loop1.html loops/loop2.html
ln -s .. loops/up
page loops/z.html "$default_page"
run -- loops
expect_rc 2 "link loops"
expect_err "colvane-check: loops/loop1.html: シンボリックリンクが循環しています." "a link loop in words"
expect_err "colvane-check: loops/up/loops: フォルダへの循環するリンクのため読み飛ばしました" \
  "a link back to a folder being walked"
expect_out "loops/z.html: AA 不適合" "the run goes on after link loops"
expect_out "loops/up/a.html: AA 不適合" "links to folders are followed"

# Permissions bind everyone but root: run those cases as nobody.
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
if "${as_nobody[@]}" true 2>/dev/null; then
  mkdir -p closed/shut open
  page closed/shut/x.html "$default_page"
  page closed/locked.html "$default_page"
  page closed/z.html "$default_page"
  chmod 000 closed/shut closed/locked.html
  chmod -R a+rX open closed/z.html
  chmod a+rx closed
  out=$("${as_nobody[@]}" "$program" closed 2>"$work/.err"; echo "rc=$?")
  err=$(cat "$work/.err")
  expect_out "rc=2" "unreadable file and folder"
  expect_err "colvane-check: closed/locked.html: ﾌｧｲﾙへのｱｸｾｽが拒否されました." "unreadable file"
  expect_err "colvane-check: closed/shut: ﾌｧｲﾙへのｱｸｾｽが拒否されました." "folder without permission"
  expect_out "closed/z.html: AA 不適合" "the run goes on after unreadable files"
  expect_no_out "locked.html" "nothing on standard output for an unreadable file"
else
  echo "SKIP: cannot run as nobody to test permissions"
fi

# ---- Verdicts of real colours ----------------------------------------------------------------
good='<body bgcolor="#ffffff" text="#000000" link="#767676" vlink="#767676" alink="#767676">'
page good/good.html "$good"
page good/style.html '<link rel=stylesheet href=s.css><body>'
page good/s.css 'body { background: #fff; color: #000 } a:link, a:visited, a:active { color: #767676 }'
run -- good
expect_rc 0 "every page meets AA"
expect_out "good/good.html: AA 適合" "a page that meets AA"
expect_out "  背景      #ffffff  BODY属性" "origin of BODY attributes"
expect_out "  テキスト  #000000  スタイルシート" "origin of a style sheet"
run -- --level AAA good/good.html
expect_rc 1 "the same page falls short of AAA"
page mixed/bad.html "$default_page"
page mixed/good.html "$good"
run -- --quiet mixed
expect_rc 1 "--quiet"
expect_out "mixed/bad.html: AA 不適合" "--quiet prints what falls short"
expect_no_out "good.html" "--quiet leaves out what meets the target"
out=$(cd good && printf '%s' '<link rel=stylesheet href=s.css><body>' | "$program" --json -)
expect_out '"text":"#000000","link":"#767676"' "standard input finds its sheets from the current folder"
expect_out '"origins":{"back":"stylesheet"' "standard input finds its sheets from the current folder"
head -c $((33 << 20)) /dev/zero | tr '\0' ' ' >big.css
run -- --json big.css
expect_out '"notes":["大きすぎるため先頭の 32 MiB だけ読みました: big.css"]' "a file cut at 32 MiB, named"
rm big.css
run -- --quiet --json mixed/good.html
expect_rc 0 "--quiet --json"
expect_equal "$out" "" "--quiet --json prints nothing when all meet the target"

# ---- Schemes, the summary and the formats -------------------------------------------------------
run -- --scheme dark a.html
expect_out $'a.html: AA 不適合\n  ダーク: 不適合\n' "--scheme dark rates the dark reading"
expect_no_out "ライト" "--scheme dark leaves out the light reading"
run -- --json --scheme DARK a.html
expect_out '{"file":"a.html","scheme":"dark","level":"AA","vision":"normal",' "--scheme dark in JSON"
run -- --json a.html
expect_no_out '"scheme":"dark"' "a page without a dark scheme is rated light only"
run -- --scheme grey a.html
expect_rc 2 "--scheme grey"
expect_err "--scheme の値が正しくありません: grey（both, light, dark のどれか）" "--scheme grey"
run -- mixed
expect_out "合計 2 ファイル: 適合 1、不適合 1、要確認 0、読めない 0" "the summary line"
run -- --quiet mixed missing.html
expect_equal "$(grep -c '^mixed/' <<<"$out")" 1 "--quiet prints the failing file"
expect_out "合計 3 ファイル: 適合 1、不適合 1、要確認 0、読めない 1" "--quiet keeps the summary"
run -- --json mixed
expect_no_out "合計" "no summary in JSON Lines"
run -- --format github --strict-links a.html missing.html
expect_rc 2 "--format github"
expect_equal "$(grep '^::' <<<"$out")" "::error file=a.html,title=コントラスト不足（ライト）::ライト AA: Ａリンク 3.99（4.5:1 に届きません）
::error file=a.html,title=コントラスト不足（ライト）::ライト AA: リンク／テキスト 2.23（3:1 に届きません）
::error file=a.html,title=コントラスト不足（ライト）::ライト AA: Ｖリンク／テキスト 1.90（3:1 に届きません）
::error file=a.html,title=文字要素のコントラスト不足（ライト）::ライト AA: /html[1]/body[1]/p[1]/a[1]「link」 #0000ee / #ffffff 9.39、周囲の文字と 2.23（3:1 に届きません）。文字色: 初期値、背景色: 初期値
::error file=missing.html,title=読めません::ﾌｧｲﾙが見つかりません." "--format github: one error for each failing pair, failing element and unreadable file"
run -- --format github --fix --strict-links a.html
expect_out "::notice file=a.html,title=修正案::修正案（AAを満たす最小の変更）:%0Abody {" "--format github gives the fix as a notice"
run -- --format JSON a.html
expect_out '{"file":"a.html","scheme":"light",' "--format json"
run -- --json --format text a.html
expect_rc 2 "--json with another --format"
expect_err "--json は --format json と同じです。--format text と一緒には指定できません" "--json with another --format"

# ---- Fixes that apply ----------------------------------------------------------------------------
page stronger/root.html '<style>:root body{color:#aaa}</style><p>x <a href=y>y</a>'
page stronger/attribute.html '<body style="color:#aaa"><p>x <a href=y>y</a>'
page stronger/layer.html '<style>@layer base { body { color: #aaa !important } }</style><p>x'
run -- --fix stronger/root.html
expect_out "  修正案（AAを満たす最小の変更。ページの規則に勝つようセレクタを強めています）:
    :root body { background-color: #ffffff; color: #767676; }
    :root a:link { color: #0000ee; }" "the block gains the specificity it needs"
run -- --json --fix stronger/attribute.html
expect_out '"fix":{"result":"met",' "a style attribute yields to !important"
expect_out '"css":"body { background-color: #ffffff !important; color: #767676 !important; }\n' "!important where nothing else wins"
run -- --json --fix stronger/layer.html
expect_out '"fix":{"result":"overridden",' "no block wins over !important in a layer"
run -- --fix stronger/layer.html
expect_out "  修正案（AAに届きません）: ページのより強い規則（@layer 内の !important など）が優先され" "said in words"

# ---- Folders, exclusions and errors in words -----------------------------------------------------
for name in a.html vendor/v.html vendor/deep/w.html node_modules/x/n.html sub/b.min.html \
            sub/c.html sub/vendor/keep.html docs/d.html; do
  page "ex/$name" "$default_page"
done
while IFS='|' read -r patterns expected; do
  # shellcheck disable=SC2086
  out=$(set -f; args=(); for p in $patterns; do args+=(--exclude "$p"); done
        "$program" --json "${args[@]}" ex 2>/dev/null | sed 's/^{"file":"\([^"]*\)".*/\1/' | tr '\n' ' ')
  expect_equal "$out" "$expected" "--exclude $patterns"
done <<'EOF_CASES'
vendor/*|ex/a.html ex/docs/d.html ex/node_modules/x/n.html ex/sub/b.min.html ex/sub/c.html ex/sub/vendor/keep.html 
vendor|ex/a.html ex/docs/d.html ex/node_modules/x/n.html ex/sub/b.min.html ex/sub/c.html 
/vendor/|ex/a.html ex/docs/d.html ex/node_modules/x/n.html ex/sub/b.min.html ex/sub/c.html ex/sub/vendor/keep.html 
node_modules *.min.html|ex/a.html ex/docs/d.html ex/sub/c.html ex/sub/vendor/keep.html ex/vendor/deep/w.html ex/vendor/v.html 
**/keep.html docs|ex/a.html ex/node_modules/x/n.html ex/sub/b.min.html ex/sub/c.html ex/vendor/deep/w.html ex/vendor/v.html 
EOF_CASES
run -- --exclude '*' ex
expect_rc 2 "everything excluded"
expect_err "colvane-check: ex: HTMLファイルもCSSファイルもありません" "everything excluded"
mkdir sheets
page sheets/site.css 'body { color: #777 }'
run -- --json sheets
expect_rc 2 "a folder of style sheets alone"
expect_out '{"file":"sheets","error":"HTMLファイルがありません（CSSファイルは --css を付けると調べます）","code":"no-pages"}' \
  "a folder of style sheets alone says how to rate them"
run -- --css sheets
expect_rc 1 "--css rates them"
out=$(sleep 30 | timeout 10 "$program" - - 2>&1)
rc=$?
expect_rc 2 "standard input named twice, never waited on"
expect_out "標準入力（-）は1回だけ指定できます" "standard input named twice"
run -- --json https://example.com/index.html a.html
expect_rc 2 "a URL"
expect_out '{"file":"https://example.com/index.html","error":"URLは読めません。' "a URL in words"
expect_out '"code":"url"}' "a URL has its code"
expect_err "colvane-check: https://example.com/index.html: URLは読めません。サイトをローカルのフォルダに置いて" "a URL on standard error"
run -- --json loops/loop1.html
expect_out '{"file":"loops/loop1.html","error":"シンボリックリンクが循環しています.","code":"loop"}' "a link loop has its code"
run -- --json nothing
expect_out '{"file":"nothing","error":"HTMLファイルもCSSファイルもありません","code":"no-pages"}' "a folder without pages has its code"

# ---- Text elements ---------------------------------------------------------------------------
# The five colours pass (links underlined); the content's own colours decide.
content_page() {
  page "$1" "<!doctype html><link rel=stylesheet href=$2><body link=#767676 vlink=#767676 alink=#767676><main><p>Text <a href=\"x\">link</a></p></main>"
}
mkdir -p elements/css elements/blog
page elements/css/site.css 'main a{color:#ccc}'
content_page elements/index.html css/site.css
content_page elements/blog/post.html ../css/site.css
run -- elements
expect_rc 1 "a failing text element fails the page"
expect_out "    文字要素 /html[1]/body[1]/main[1]/p[1]/a[1]「link」
      #cccccc / #ffffff  1.60（4.5:1 に届きません）  不適合
      文字色: ../css/site.css:1 main a
      背景色: 初期値" "the failing element, its rule and its background"
expect_out "文字色 elements/css/site.css:1 main a: 2 ページで不適合
合計 2 ファイル: 適合 0、不適合 2" "the rule that fails on both pages"
run -- --elements none elements
expect_rc 0 "--elements none rates the five colours alone"
expect_no_out "文字要素" "--elements none lists no element"
run -- --elements all --format github elements/index.html
expect_rc 1 "github with elements"
expect_out "::error file=elements/index.html,title=文字要素のコントラスト不足（ライト）::ライト AA: /html[1]/body[1]/main[1]/p[1]/a[1]「link」" \
  "an error annotation for the failing element"
page elements/css/site.css 'main a{color:#333}'
run -- --elements all --json elements/index.html
expect_rc 0 "content that meets the target"
expect_out '"elements":[{"path":"/html[1]/body[1]/main[1]/p[1]","text":"Text","color":"#000000",' \
  "--elements all lists the passing elements in document order"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
