#!/usr/bin/env bash
# Drives the tagging commands of quillmark-cli over a real tree in a temporary folder: tag add,
# tag remove, tag add-below, tag clear-below, folder-tags set-below and clear-below, checking
# what they print, their exit statuses, the records (through `show`) and the GBK bytes of the
# descript.ion mirror lines.
set -euo pipefail
source "$(dirname "$0")/cli_harness.sh" "$@"
cd "$work"

# The descript.ion of a folder in UTF-8, CR LF shown as "|".
mirrors() { iconv -f GBK -t UTF-8 "$1/descript.ion" | sed -z 's/\r\n/|/g'; }

mkdir -p tree/s/t tree/empty
echo a >tree/a.txt; echo b >tree/b.txt; echo c >tree/s/c.txt; echo d >tree/s/t/d.txt
T=$work/tree

run tag add -t 甲 -t 乙 tree/a.txt
expect_eq "$rc" 0 "tag add"
expect_eq "$out" "$T/a.txt	<文件>+甲+乙" "tag add prints the tidy record"
run tag add -t 甲 tree/a.txt
expect_eq "$out" "$T/a.txt	<文件>+甲+乙" "adding a tag again shows it once"
expected=$(printf '<文件>+甲+<文件>+甲+乙+' | iconv -f UTF-8 -t GBK | od -An -tx1)
expect_eq "$(getfattr --only-values -n user.streamtag tree/a.txt | od -An -tx1)" "$expected" \
    "the stored record grows in front, in GBK"
expected=$(printf '\r\n"a.txt" [QMK标签]:<文件>+甲+乙' | iconv -f UTF-8 -t GBK | od -An -tx1)
expect_eq "$(od -An -tx1 tree/descript.ion)" "$expected" "the mirror line's bytes"

run tag add -t 丙 tree/b.txt tree/s
expect_eq "$rc" 2 "a mixed selection is refused"
expect_eq "$err" "quillmark-cli: 文件和文件夹暂时无法混合选择" "the refusal's text"
run show tree/b.txt
expect_eq "$out" "$T/b.txt	" "a refused add writes nothing"

run tag add -t 丙 tree/s tree/empty
expect_eq "$out" "$T/s	<目录>+丙
$T/empty	<目录>+丙" "folders"
expect_eq "$(mirrors tree)" '|"a.txt" [QMK标签]:<文件>+甲+乙|"s" [QMK标签]:<目录>+丙|"empty" [QMK标签]:<目录>+丙' \
    "folder lines go to the parent"

run tag remove -t 甲 tree/a.txt
expect_eq "$out" "$T/a.txt	<文件>+乙" "tag remove"
run tag remove -t 乙 tree/a.txt
expect_eq "$out" "$T/a.txt	" "removing the last tag"
expect_eq "$(getfattr --only-values -n user.streamtag tree/a.txt | wc -c)" "0" "leaves an empty stream"
expect_eq "$(mirrors tree)" '|"s" [QMK标签]:<目录>+丙|"empty" [QMK标签]:<目录>+丙' "and no line"
run tag remove -t '<目录>' tree/s
expect_eq "$rc" 2 "a kind marker cannot be removed"
expect_eq "$err" "quillmark-cli: 该项目为系统保留标识，不能删除！" "the marker refusal's text"

run tag add-below -t A tree
expect_eq "$rc" 0 "tag add-below"
expect_eq "$out" "4 of 4 files changed" "every file below"
run show tree/a.txt tree/s/c.txt tree/s/t/d.txt
expect_eq "$out" "$T/a.txt	<文件>+A
$T/s/c.txt	<文件>+A
$T/s/t/d.txt	<文件>+A" "records below"
expect_eq "$(mirrors tree/s/t)" '|"d.txt" [QMK标签]:<文件>+A' "a deep file's line"

run folder-tags set-below -t F -t G tree
expect_eq "$out" "3 of 3 folders changed" "folder-tags set-below"
run show tree tree/s tree/s/t tree/empty
expect_eq "$out" "$T	
$T/s	<目录>+F+G
$T/s/t	<目录>+F+G
$T/empty	<目录>+F+G" "every folder below, not the folder itself"

run tag clear-below tree
expect_eq "$out" "4 of 4 files changed" "tag clear-below"
run show tree/b.txt tree/s
expect_eq "$out" "$T/b.txt	
$T/s	<目录>+F+G" "file tags gone, folder tags kept"
expect_eq "$(mirrors tree/s)" '|"t" [QMK标签]:<目录>+F+G' "only the folder's line is left"

run tag add -t R tree
run folder-tags clear-below tree
expect_eq "$out" "4 of 4 folders changed" "folder-tags clear-below"
run show tree tree/s/t
expect_eq "$out" "$T	
$T/s/t	" "the folder's own tags and those below are gone"
expect_eq "$(mirrors "$work")" '|"tree" [QMK标签]:<目录>+R' "the folder's own line stays"

run tag add-below tree
expect_eq "$rc" 2 "a tag is required"
run tag clear-below tree/nothing
expect_eq "$rc" 3 "a missing folder fails"
expect_eq "$err" "$T/nothing: no such file or folder" "and is named"
echo "tagging CLI: all checks passed"
