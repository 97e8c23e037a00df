#!/usr/bin/env bash
# Drives the maintenance commands of quillmark-cli over a small tagged tree and checks the export
# file byte for byte and the rewritten records.
set -euo pipefail
source "$(dirname "$0")/cli_harness.sh" "$@"
tree=$work/资料

gbk() { printf '%s' "$1" | iconv -f UTF-8 -t GBK; }
tag_of() { getfattr --only-values -n user.streamtag "$1" 2>/dev/null | iconv -f GBK -t UTF-8; }

mkdir -p "$tree/子"
echo a > "$tree/合同.doc"
echo b > "$tree/子/b.txt"
setfattr -n user.streamtag -v "$(gbk '<文件>+合同+2023+合同+')" "$tree/合同.doc"
setfattr -n user.streammemo -v "$(gbk '备注')" "$tree/子/b.txt"
gbk $'[文件夹标签]\r\n标签内容=<目录>+X+X\r\n' > "$tree/子/desktop.ini"

run export "$tree"
expect_eq "$rc" 0 "export exits 0"
date_text=$(date +%Y年%-m月%-d日)
expect_eq "$out" "$QUILLMARK_HOME/资料_tag_memo_output_$date_text.txt" "export prints its file"
expected=$(gbk "$tree/合同.doc"$'\r\n文件Tag:<文件>+合同+2023+合同+\r\n \r\n******\r\n \r\n'"$tree/子/b.txt"$'\r\n文件Memo:备注\r\n \r\n******\r\n \r\n'"$tree/子"$'\r\n目录Tag:<目录>+X+X\r\n \r\n******\r\n \r\n' | od -An -tx1)
expect_eq "$(od -An -tx1 < "$out")" "$expected" "export file bytes"

run reorganise "$tree"
expect_eq "$rc" 0 "reorganise exits 0"
expect_eq "$out" $'written\t2\nfailed\t0' "reorganise counts"
expect_eq "$(tag_of "$tree/合同.doc")" "<文件>+合同+2023+" "reorganised file record"
grep -q "$(gbk '标签内容=<目录>+X+')" "$tree/子/desktop.ini" || fail "reorganised folder record"

run --json rename-tag 合同 协议 "$tree"
expect_eq "$rc" 0 "rename exits 0"
[[ $out == *'"written": 1'* ]] || fail "rename json: $out"
expect_eq "$(tag_of "$tree/合同.doc")" "<文件>+协议+2023+" "renamed record"

run rename-tag 合同
expect_eq "$rc" 2 "a missing NEW is a usage error"
run reorganise "$work/missing"
expect_eq "$rc" 2 "a missing folder is a usage error"
run export "$tree" --all
expect_eq "$rc" 2 "DIR and --all together are refused"
echo "cli_maintenance: all checks passed"
