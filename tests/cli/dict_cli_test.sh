#!/usr/bin/env bash
# Drives `quillmark-cli dict` through create, list, add, export, import, encrypt and decrypt of a
# real data/taglist.edb, checking outputs, exit statuses and the bytes on disk.
set -euo pipefail
source "$(dirname "$0")/cli_harness.sh" "$@"
home=$QUILLMARK_HOME
unset QUILLMARK_PASSWORD_FILE
db=$home/data/taglist.edb
txt=$home/data/taglist.txt

run dict list
expect_eq "$rc" 1 "listing a missing dictionary finds nothing"
[[ ! -e $db ]] || fail "listing created the dictionary"

run dict add 项目;               expect_eq "$out" "0 项目" "first tag"
run dict add 合同 --parent 0;    expect_eq "$out" "1 合同" "child tag"
run dict add "a,b" --parent 1;   expect_eq "$out" "2 a,b" "grandchild with a comma"
run dict add 其他;               expect_eq "$out" "3 其他" "second top-level tag"
run dict add 一个超过二十个字节的很长很长的标签内容 --parent 0
expect_eq "$out" "3 一个超过二十个字节的很长很长的标签内容" "a long text goes after 合同's branch"
head -c 16 "$db" | grep -q "SQLite format 3" || fail "a new dictionary is a plain SQLite file"

run dict add "x[y]";          expect_eq "$rc" 2 "a reserved character is refused"
run dict add z --parent 99;   expect_eq "$rc" 2 "an unknown parent is refused"

run dict list
expect_eq "$out" $'0 项目\n  1 合同\n    2 a,b\n  3 一个超过二十个字节的很长很长的标签内容\n4 其他' "list"
run --json dict list
[[ $out == *'"text": "a,b"'* && $out == *'"depth": 2'* ]] || fail "json list: $out"

run dict export
expect_eq "$out" "$txt" "export prints the file"
expected=$(printf '父ID,本ID,标签内容\r\n-1,0,项目\r\n0,1,合同\r\n1,2,a,b\r\n0,3,一个超过二十个字节的很长很长的标签内容\r\n-1,4,其他\r\n' | iconv -f UTF-8 -t GBK | od -An -tx1)
expect_eq "$(od -An -tx1 "$txt")" "$expected" "taglist.txt bytes (GBK, CR LF, header)"

run dict import
expect_eq "$rc" 2 "import without a terminal needs --yes"
printf '%s\r\n' '父ID,本ID,标签内容' '-1,0,新项目' '0,1,子,带逗号' | iconv -f UTF-8 -t GBK >"$txt"
run dict import --yes
expect_eq "$rc" 0 "import"
run dict list
expect_eq "$out" $'0 新项目\n  1 子,带逗号' "imported tags"
printf '%s\r\n' '-1,0,甲' '0,1' | iconv -f UTF-8 -t GBK >"$txt"
run dict import --yes
expect_eq "$rc" 3 "a short line fails the import"
grep -q "line 2" "$work/stderr" || fail "the bad line is named"
run dict list
expect_eq "$out" $'0 新项目\n  1 子,带逗号' "a failed import changes nothing"

printf 's3cret\n' >"$home/pw"
run dict password --password-file "$home/pw"
expect_eq "$rc" 0 "encrypt"
expect_eq "$(head -c 8 "$db")" "QMTAGENC" "the encrypted file's marker"
grep -q "s3cret" "$work/stderr" && fail "the password was printed"
run dict list
expect_eq "$rc" 3 "no password, no terminal"
printf 'wrong\n' >"$home/bad"
before=$(od -An -tx1 "$db")
QUILLMARK_PASSWORD_FILE=$home/bad run dict add 不会保存
expect_eq "$rc" 3 "a wrong password fails"
grep -qi "wrong password" "$work/stderr" || fail "the wrong password is reported"
expect_eq "$(od -An -tx1 "$db")" "$before" "a wrong password leaves the file untouched"
QUILLMARK_PASSWORD_FILE=$home/pw run dict add 加密后
expect_eq "$out" "2 加密后" "add to the encrypted dictionary"
QUILLMARK_PASSWORD_FILE=$home/pw run dict list
expect_eq "$out" $'0 新项目\n  1 子,带逗号\n2 加密后' "list the encrypted dictionary"

QUILLMARK_PASSWORD_FILE=$home/pw run dict password --remove
expect_eq "$rc" 0 "decrypt"
head -c 16 "$db" | grep -q "SQLite format 3" || fail "a decrypted dictionary is a plain SQLite file"
run dict list
expect_eq "$out" $'0 新项目\n  1 子,带逗号\n2 加密后' "list after decrypting"

: >"$home/empty"
run dict password --password-file "$home/empty"
expect_eq "$rc" 2 "an empty password is refused"
run dict password --remove --password-file "$home/pw"
expect_eq "$rc" 2 "--remove with a password file is a usage error"
echo "cli dict: all checks passed"
