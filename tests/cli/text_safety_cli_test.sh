#!/usr/bin/env bash
# Names and tags cannot forge output: the text form escapes every field so that each object is
# exactly one line, every command that takes a tag refuses control characters and "+", and a
# name holding a line break never becomes a line of an export file.
set -euo pipefail
source "$(dirname "$0")/cli_harness.sh" "$@"
mkdir -p "$QUILLMARK_HOME"
cd "$work"


mkdir tree
evil=$'tree/a\tb\tt\\x.txt'
: >"$evil"
: >tree/plain.txt
escaped='a\tb\tt\\x.txt'
# A name with a line break cannot have a mirror line, so it is tagged as another program would.
broken=$'tree/line\nfile.txt'
: >"$broken"
setfattr -n user.streamtag -v "$(printf '<文件>+甲' | iconv -f UTF-8 -t GBK)" "$broken"

run tag add -t 甲 "$evil" tree/plain.txt
expect_eq "$rc" 0 "tag add"
expect_eq "$(wc -l <<<"$out")" 2 "tag add prints one line per object"
expect_eq "$(head -1 <<<"$out")" "$work/tree/$escaped	<文件>+甲" "tag add escapes the name"

run show "$evil"
expect_eq "$out" "$work/tree/$escaped	<文件>+甲" "show escapes the name"

run search -i 甲 tree
expect_eq "$rc" 0 "search"
count=0
while IFS=$'\t' read -r kind path tags time; do
    count=$((count + 1))
    [[ $kind == file && $tags == '<文件>+甲' ]] || fail "a forged search row: [$kind] [$path] [$tags]"
done <<<"$out"
expect_eq "$count" 3 "search rows read line by line"
grep -qF 'line\nfile.txt' <<<"$out" || fail "the line break is escaped in the search row"

# Every command that takes a tag refuses the same texts.
for bad in $'x\ny' $'x\ty' 'x+y' $'x\x01'; do
    run tag add -t "$bad" tree/plain.txt
    expect_eq "$rc" 2 "tag add refuses [$bad]"
    run tag add-below -t "$bad" tree
    expect_eq "$rc" 2 "tag add-below refuses [$bad]"
    run rename-tag 甲 "$bad" tree
    expect_eq "$rc" 2 "rename-tag refuses [$bad]"
done
run show tree/plain.txt
expect_eq "$out" "$work/tree/plain.txt	<文件>+甲" "refused commands wrote nothing"
run rename-tag 甲 乙 tree
expect_eq "$rc" 0 "a sound rename"
run show tree/plain.txt
expect_eq "$out" "$work/tree/plain.txt	<文件>+乙" "the sound rename is stored"

# A name with a line break is left out of the export file and reported.
run export tree
expect_eq "$rc" 3 "export reports the object it left out"
[[ $err == *"line break"* ]] || fail "export names the reason: $err"
file=$out
grep -q plain.txt "$file" || fail "the plain file is exported"
[[ $(grep -ac 'file.txt' "$file" || true) == 0 ]] || fail "no line of the export file comes from the name"
run search-export "$file" -i 乙
expect_eq "$(wc -l <<<"$out")" 2 "the export search finds the two exported files"
[[ $out != *line* ]] || fail "the left-out name appears in the export search: $out"

# Files and folders together are refused by tag clear as by every tagging command.
run tag clear tree/plain.txt tree
expect_eq "$rc" 2 "tag clear refuses a mixed selection"
expect_eq "$err" "quillmark-cli: 文件和文件夹暂时无法混合选择" "the refusal's text"
run show tree/plain.txt
expect_eq "$out" "$work/tree/plain.txt	<文件>+乙" "the refused clear left the record"
echo "text safety: all checks passed"
