#!/usr/bin/env bash
# Compares `quillmark-cli search` with the reference walker on one synthetic tree:
# warm cache, interleaved runs, the ratio of median wall times, our peak memory, and the counts
# checked against the tree's manifest.
#
#   bench/search_vs_reference.sh [TREE] [RUNS]
#
# TREE defaults to /tmp/qm-bench/tree1m and is made with gen_tree.py (1,000,000 files, 10%
# tagged) when missing; trees live in scratch space, never in the repository. RUNS defaults to 7.
# Environment: QM_CLI (default build/bin/quillmark-cli, built when missing), QM_BENCH_TOOLS
# (default /work/shared/bench: gen_tree.py and walker.c), REF_THREADS (default 2).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-/tmp/qm-bench/tree1m}
runs=${2:-7}
tools=${QM_BENCH_TOOLS:-/work/shared/bench}
ref_threads=${REF_THREADS:-2}
cli=${QM_CLI:-$repo/build/bin/quillmark-cli}
scratch=$(dirname "$tree")/qm-bench-work
mkdir -p "$scratch"

case "$tree" in "$repo"/*) echo "refusing to make a tree inside the repository" >&2; exit 2 ;; esac

if [[ ! -x $cli ]]; then
    (cd "$repo" && cmake --preset default >/dev/null && cmake --build build --target quillmark-cli)
fi
if [[ ! -d $tree ]]; then
    echo "making $tree (about a minute)..." >&2
    python3 "$tools/gen_tree.py" "$tree" --files 1000000 --dirs 50000 >/dev/null
fi
manifest=${tree%/}.manifest.json
refwalk=$scratch/refwalk
[[ -x $refwalk ]] || cc -O2 -pthread -o "$refwalk" "$tools/walker.c"

export QUILLMARK_HOME=$scratch/home
mkdir -p "$QUILLMARK_HOME"
tags=(-i 合同 -i 2023 -x 草稿)

ref_cmd=("$refwalk" -t "$ref_threads" -m get "${tags[@]}" "$tree")
qm_cmd=("$cli" search "${tags[@]}" --files --folders "$tree")

# One timed run of the reference or of ours: appends "seconds peak_kib" to its log.
run_ref() { /usr/bin/time -f "%e %M" -a -o "$scratch/ref.times" "${ref_cmd[@]}" >"$scratch/ref.out"; }
run_qm() { /usr/bin/time -f "%e %M" -a -o "$scratch/qm.times" "${qm_cmd[@]}" >"$scratch/qm.out"; }

rm -f "$scratch"/ref.times "$scratch"/qm.times
echo "warming the cache..." >&2
"${ref_cmd[@]}" >/dev/null
"${qm_cmd[@]}" >/dev/null
for ((i = 1; i <= runs; i++)); do
    if ((i % 2)); then run_ref; run_qm; else run_qm; run_ref; fi
    echo "  run $i/$runs done" >&2
done
"$cli" --json search "${tags[@]}" --files --folders "$tree" >"$scratch/qm.json"

python3 - "$scratch" "$manifest" "$runs" <<'PY'
import json, re, statistics, sys
scratch, manifest_path, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
def times(name):
    rows = [l.split() for l in open(f"{scratch}/{name}.times") if re.match(r"^[0-9.]+ [0-9]+$", l.strip())]
    return [float(r[0]) for r in rows], [int(r[1]) for r in rows]
ref_t, _ = times("ref")
qm_t, qm_kib = times("qm")
ref = dict(kv.split("=") for kv in open(f"{scratch}/ref.out").read().split())
ours = json.load(open(f"{scratch}/qm.json"))
counts, rows = ours["counts"], ours["rows"]
man = json.load(open(manifest_path))
text_rows = sum(1 for _ in open(f"{scratch}/qm.out"))
file_rows = sum(1 for r in rows if r["kind"] == "file")
folder_rows = len(rows) - file_rows
checks = [
    ("folders walked = manifest dirs", counts["folders"], man["dirs"]),
    ("files walked = manifest files", counts["files"], man["files"]),
    ("tagged files = manifest tagged_files", counts["taggedFiles"], man["tagged_files"]),
    ("tagged folders = manifest desktop_ini", counts["folderRecords"], man["desktop_ini"]),
    ("file hits = reference matched", file_rows, int(ref["matched"])),
    ("folder hits = reference ini_matched", folder_rows, int(ref["ini_matched"])),
    ("text lines = JSON rows", text_rows, len(rows)),
]
ok = True
for what, got, want in checks:
    good = got == want
    ok &= good
    print(f"{'ok  ' if good else 'FAIL'} {what}: {got} (expected {want})")
ref_med, qm_med = statistics.median(ref_t), statistics.median(qm_t)
ratio = qm_med / ref_med
peak_mib = max(qm_kib) / 1024
rows_mib = sum(len(json.dumps(r)) for r in rows) / 2**20
print(f"runs: {runs} interleaved, warm cache")
print(f"reference median {ref_med:.2f} s  (all: {' '.join(f'{t:.2f}' for t in ref_t)})")
print(f"quillmark median {qm_med:.2f} s  (all: {' '.join(f'{t:.2f}' for t in qm_t)})")
print(f"ratio of medians: {ratio:.2f}  (target at most 1.3)  {'ok' if ratio <= 1.3 else 'FAIL'}")
print(f"peak memory: {peak_mib:.1f} MiB, result rows about {rows_mib:.2f} MiB  (target below 64 MiB beyond the rows)  "
      f"{'ok' if peak_mib - rows_mib < 64 else 'FAIL'}")
sys.exit(0 if ok and ratio <= 1.3 and peak_mib - rows_mib < 64 else 1)
PY
