#!/usr/bin/env bash
# Two quillmark-cli processes at once on the same folders, as a script and the file manager's
# viewer may run beside the main window: every change each of them reports as done must be
# stored, none lost to the other's read-modify-write.
set -euo pipefail
source "$(dirname "$0")/cli_harness.sh" "$@"
mkdir -p "$QUILLMARK_HOME"
cd "$work"

q() { setsid -w "$cli" "$@" </dev/null; }
# Runs "$@" for each i in 1..N in the background, returns once both loops are done.
twice() { local n=$1; shift; "$@" a "$n" & local p1=$!; "$@" b "$n" & local p2=$!; wait $p1; wait $p2; }
mirror_lines() { iconv -f GBK -t UTF-8 "$1/descript.ion" | grep -c 'QMK标签' || true; }

# Different files of one folder: every descript.ion line survives.
mkdir one
for i in $(seq 1 150); do : >"one/a$i.txt"; : >"one/b$i.txt"; done
tag_files() { for i in $(seq 1 "$2"); do q tag add -t t one/"$1$i".txt >/dev/null; done; }
twice 150 tag_files
expect_eq "$(mirror_lines one)" 300 "mirror lines of 2 x 150 files tagged at once"

# The same file: every tag survives.
: >same.txt
tag_same() { for i in $(seq 1 "$2"); do q tag add -t "$1$i" same.txt >/dev/null; done; }
twice 80 tag_same
record=$(q show same.txt | cut -f2)
expect_eq "$(tr '+' '\n' <<<"$record" | grep -c '^[ab][0-9]*$')" 160 "tags of 2 x 80 adds to one file"

# A folder's tags against its memo: both live in its desktop.ini.
mkdir folder
tag_folder() { for i in $(seq 1 "$2"); do q tag add -t "f$i" folder >/dev/null; done; }
memo_folder() { for i in $(seq 1 "$2"); do q memo set folder "memo $i" >/dev/null; done; }
tag_folder x 80 & p1=$!; memo_folder x 80 & p2=$!; wait $p1; wait $p2
record=$(q show folder | cut -f2)
expect_eq "$(tr '+' '\n' <<<"$record" | grep -c '^f[0-9]*$')" 80 "folder tags beside memo writes"
expect_eq "$(q memo get folder)" "memo 80" "the last memo"

# A sealed dictionary: every tag added by either program is kept.
printf 'secret\n' >pw
q dict password --password-file pw >/dev/null
export QUILLMARK_PASSWORD_FILE=$work/pw
add_tags() { for i in $(seq 1 "$2"); do q dict add "$1$i" >/dev/null; done; }
twice 20 add_tags
expect_eq "$(q dict list | grep -cE '^[0-9]+ [ab][0-9]+$')" 40 "tags added by 2 x 20 dict add"
unset QUILLMARK_PASSWORD_FILE

# A recursive add below a folder while a tag is renamed everywhere below it: either both are
# done, or the second is refused as busy; a rename that reports success left no old tag behind.
mkdir -p deep/x/y
for i in $(seq 1 60); do : >"deep/x/y/f$i.txt"; done
q tag add -t old deep/x/y/f*.txt >/dev/null
set +e
q tag add-below -t extra deep >/dev/null 2>"$work/e1" & p1=$!
q rename-tag old new deep >/dev/null 2>"$work/e2" & p2=$!
wait $p1; rc1=$?; wait $p2; rc2=$?
set -e
if [[ $rc2 -eq 0 ]]; then
    left=$(q show deep/x/y/f*.txt | grep -c '+old' || true)
    expect_eq "$left" 0 "records still holding the renamed tag"
else
    grep -qi busy "$work/e2" || fail "rename-tag failed for another reason: $(cat "$work/e2")"
fi
if [[ $rc1 -ne 0 ]]; then
    grep -qi busy "$work/e1" || fail "add-below failed for another reason: $(cat "$work/e1")"
fi
echo "concurrency: all checks passed"
