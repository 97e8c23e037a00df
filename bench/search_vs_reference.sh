#!/usr/bin/env bash
# Compares `quillmark-cli search` with the reference walker on one synthetic tree, warm or cold
# cache: interleaved runs of ours and of the reference at 2, 10 and 48 threads in one invocation,
# the ratios of the median wall times, our peak memory, the counts checked against the tree's
# manifest, and whether every run of ours printed the same rows.
#
#   bench/search_vs_reference.sh [--cold] [TREE] [RUNS]
#
# --cold drops the page, inode and dentry caches before every timed run (root only); without
# it the cache is warmed once and kept. TREE defaults to /tmp/qm-bench/tree1m and is made with
# gen_tree.py (1,000,000 files, 50,000 folders, seed 1) when missing; trees live in scratch space,
# never in the repository. RUNS defaults to 7 (5 when cold).
# Environment: QM_CLI (default build/bin/quillmark-cli, built when missing), QM_BENCH_TOOLS
# (gen_tree.py and walker.c; default the shared bench folder beside the repository,
# $repo/../shared/bench), REF_THREADS (the reference's thread counts; default "2 10 48").
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
mode=warm
if [[ ${1:-} == --cold ]]; then
    mode=cold
    shift
fi
tree=${1:-/tmp/qm-bench/tree1m}
runs=${2:-$([[ $mode == cold ]] && echo 5 || echo 7)}
tools=${QM_BENCH_TOOLS:-$repo/../shared/bench}
read -r -a ref_threads <<<"${REF_THREADS:-2 10 48}"
cli=${QM_CLI:-$repo/build/bin/quillmark-cli}
scratch=$(dirname "$tree")/qm-bench-work
mkdir -p "$scratch"

case "$tree" in "$repo"/*) echo "refusing to make a tree inside the repository" >&2; exit 2 ;; esac
[[ -f $tools/walker.c ]] || { echo "no bench tools in $tools (set QM_BENCH_TOOLS)" >&2; exit 2; }
if [[ $mode == cold && ! -w /proc/sys/vm/drop_caches ]]; then
    echo "--cold drops the caches and needs root" >&2
    exit 2
fi

if [[ ! -x $cli ]]; then
    (cd "$repo" && cmake --preset default >/dev/null && cmake --build build --target quillmark-cli)
fi
if [[ ! -d $tree ]]; then
    echo "making $tree (about a minute)..." >&2
    python3 "$tools/gen_tree.py" "$tree" --files 1000000 --dirs 50000 --seed 1 >/dev/null
fi
manifest=${tree%/}.manifest.json
refwalk=$scratch/refwalk
[[ -x $refwalk && $refwalk -nt $tools/walker.c ]] || cc -O2 -pthread -o "$refwalk" "$tools/walker.c"

export QUILLMARK_HOME=$scratch/home
mkdir -p "$QUILLMARK_HOME"
tags=(-i 合同 -i 2023 -x 草稿)
qm_cmd=("$cli" search "${tags[@]}" --files --folders "$tree")

drop_caches() {
    if [[ $mode == cold ]]; then
        sync
        echo 3 >/proc/sys/vm/drop_caches
    fi
}
# One timed run: appends "seconds peak_kib" to NAME.times; ours also keeps a digest of its rows.
run_ref() {
    drop_caches
    /usr/bin/time -f "%e %M" -a -o "$scratch/ref$1.times" \
        "$refwalk" -t "$1" -m get "${tags[@]}" "$tree" >"$scratch/ref$1.out"
}
run_qm() {
    drop_caches
    /usr/bin/time -f "%e %M" -a -o "$scratch/qm.times" "${qm_cmd[@]}" >"$scratch/qm.out"
    md5sum <"$scratch/qm.out" >>"$scratch/qm.digests"
}

rm -f "$scratch"/*.times "$scratch"/qm.digests
load_at_start=$(uptime)
echo "mode: $mode; load at start: $load_at_start" >&2
if [[ $mode == warm ]]; then
    echo "warming the cache..." >&2
    "$refwalk" -t 2 -m get "${tags[@]}" "$tree" >/dev/null
    "${qm_cmd[@]}" >/dev/null
fi
# Each round runs every contender once, the order turned by one each round, so drift in the
# machine's load falls on all of them alike.
contenders=(qm "${ref_threads[@]}")
for ((i = 0; i < runs; i++)); do
    for ((j = 0; j < ${#contenders[@]}; j++)); do
        which=${contenders[$(((i + j) % ${#contenders[@]}))]}
        if [[ $which == qm ]]; then run_qm; else run_ref "$which"; fi
    done
    echo "  round $((i + 1))/$runs done" >&2
done
"$cli" --json search "${tags[@]}" --files --folders "$tree" >"$scratch/qm.json"

python3 - "$scratch" "$manifest" "$runs" "$mode" "$load_at_start" "${ref_threads[@]}" <<'PY'
import json, re, statistics, sys
scratch, manifest_path, runs, mode, load = sys.argv[1:6]
threads = sys.argv[6:]
runs = int(runs)
def times(name):
    rows = [l.split() for l in open(f"{scratch}/{name}.times") if re.match(r"^[0-9.]+ [0-9]+$", l.strip())]
    return [float(r[0]) for r in rows], [int(r[1]) for r in rows]
qm_t, qm_kib = times("qm")
ref = dict(kv.split("=") for kv in open(f"{scratch}/ref{threads[0]}.out").read().split())
ours = json.load(open(f"{scratch}/qm.json"))
counts, rows = ours["counts"], ours["rows"]
man = json.load(open(manifest_path))
text_rows = sum(1 for _ in open(f"{scratch}/qm.out"))
file_rows = sum(1 for r in rows if r["kind"] == "file")
folder_rows = len(rows) - file_rows
digests = set(open(f"{scratch}/qm.digests").read().split("\n")) - {""}
checks = [
    ("folders walked = manifest dirs", counts["folders"], man["dirs"]),
    ("files walked = manifest files", counts["files"], man["files"]),
    ("tagged files = manifest tagged_files", counts["taggedFiles"], man["tagged_files"]),
    ("tagged folders = manifest desktop_ini", counts["folderRecords"], man["desktop_ini"]),
    ("file hits = reference matched", file_rows, int(ref["matched"])),
    ("folder hits = reference ini_matched", folder_rows, int(ref["ini_matched"])),
    ("text lines = JSON rows", text_rows, len(rows)),
    ("distinct outputs over the runs", len(digests), 1),
]
ok = True
for what, got, want in checks:
    good = got == want
    ok &= good
    print(f"{'ok  ' if good else 'FAIL'} {what}: {got} (expected {want})")
print(f"runs: {runs} interleaved rounds, {mode} cache; load at start: {load.strip()}")
qm_med = statistics.median(qm_t)
print(f"quillmark     median {qm_med:.2f} s  (all: {' '.join(f'{t:.2f}' for t in qm_t)})")
# The targets: warm, at most 0.9x the reference at 2 threads and 1.0x at 10; cold, at most 0.9x
# at 48 threads.
targets = {"warm": {"2": 0.9, "10": 1.0}, "cold": {"48": 0.9}}[mode]
met = True
ratios = []
for t in threads:
    ref_t, _ = times(f"ref{t}")
    med = statistics.median(ref_t)
    ratio = qm_med / med
    ratios.append(ratio)
    target = targets.get(t)
    verdict = "" if target is None else f"  (target at most {target:.1f}) {'met' if ratio <= target else 'NOT MET'}"
    met &= target is None or ratio <= target
    print(f"reference -t {t:<3} median {med:.2f} s  (all: {' '.join(f'{x:.2f}' for x in ref_t)})  ratio {ratio:.2f}{verdict}")
peak_mib = max(qm_kib) / 1024
rows_mib = sum(len(json.dumps(r)) for r in rows) / 2**20
memory_ok = peak_mib - rows_mib < 64
print(f"peak memory: {peak_mib:.1f} MiB, result rows about {rows_mib:.2f} MiB  (target below 64 MiB beyond the rows)  "
      f"{'ok' if memory_ok else 'FAIL'}")
print("summary: " + mode + " " + " ".join(f"t{t}={r:.2f}" for t, r in zip(threads, ratios)) + f" peak={peak_mib:.0f}MiB")
sys.exit(0 if ok and met and memory_ok else 1)
PY
