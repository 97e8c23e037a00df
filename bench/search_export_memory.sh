#!/usr/bin/env bash
# Peak memory of `quillmark-cli search-export` over an export data file of N records, every one a
# hit, in the text form and under --json. The paths name no objects, so the figure is the list's
# own memory and not the disk's time.
#
#   bench/search_export_memory.sh [RECORDS] [CLI]    # default 1000000, build/bin/quillmark-cli
set -euo pipefail

records=${1:-1000000}
cli=${2:-build/bin/quillmark-cli}
work=$(mktemp -d /tmp/qm-export-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# GBK, CR LF, as the export writes it; the tag line is ASCII apart from its prefix.
python3 - "$records" "$work/tag_memo_output_bench.txt" <<'PY'
import sys
count, path = int(sys.argv[1]), sys.argv[2]
sep = " \r\n******\r\n \r\n"
with open(path, "wb") as out:
    for i in range(count):
        text = f"/nowhere/folder{i // 1000}/file{i}.txt\r\n文件Tag:<文件>+bench+{i % 97}\r\n{sep}"
        out.write(text.encode("gbk"))
PY
ls -l "$work/tag_memo_output_bench.txt"

for form in text json; do
    args=(search-export "$work/tag_memo_output_bench.txt")
    [[ $form == json ]] && args=(--json "${args[@]}")
    /usr/bin/time -f "$form: %M KB peak, %e s" "$cli" --home "$work" "${args[@]}" >/dev/null
done
