#!/usr/bin/env bash
# Times `quillmark-cli doctor` (the check alone, on a consistent tree) against
# `quillmark-cli search` on the same tree: warm cache, interleaved runs, the ratio of the median
# wall times and the doctor's peak memory.
#
#   bench/doctor_vs_search.sh [TREE] [RUNS]
#
# TREE defaults to /tmp/qm-bench/tree1m-doctor and is made with gen_tree.py (1,000,000 files,
# 10% tagged) when missing; a first `doctor --repair` then writes the mirror lines the generator
# does not write (so it is a tree of its own: the search benchmark's tree and manifest stay as
# they are). Trees live in scratch space, never in the repository. RUNS defaults to 7.
# Environment: QM_CLI (default build/bin/quillmark-cli, built when missing), QM_BENCH_TOOLS
# (gen_tree.py; default the shared bench folder beside the repository, $repo/../shared/bench),
# QM_TREE_FILES and QM_TREE_DIRS (the size of a new tree; 1,000,000 and 50,000 by default).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-/tmp/qm-bench/tree1m-doctor}
runs=${2:-7}
tools=${QM_BENCH_TOOLS:-$repo/../shared/bench}
cli=${QM_CLI:-$repo/build/bin/quillmark-cli}
scratch=$(dirname "$tree")/qm-doctor-work
mkdir -p "$scratch"

case "$tree" in "$repo"/*) echo "refusing to make a tree inside the repository" >&2; exit 2 ;; esac

if [[ ! -x $cli ]]; then
    (cd "$repo" && cmake --preset default >/dev/null && cmake --build build --target quillmark-cli)
fi
export QUILLMARK_HOME=$scratch/home
mkdir -p "$QUILLMARK_HOME"
if [[ ! -d $tree ]]; then
    echo "making $tree (a few minutes)..." >&2
    python3 "$tools/gen_tree.py" "$tree" --files "${QM_TREE_FILES:-1000000}" \
        --dirs "${QM_TREE_DIRS:-50000}" >/dev/null
    echo "writing the mirror lines..." >&2
    "$cli" --quiet doctor --repair "$tree" | tail -4 >&2 || true
fi

doctor_cmd=("$cli" --quiet doctor "$tree")
search_cmd=("$cli" --quiet search -i 合同 -i 2023 -x 草稿 --files --folders "$tree")

run_doctor() {
    /usr/bin/time -f "%e %M" -a -o "$scratch/doctor.times" "${doctor_cmd[@]}" >"$scratch/doctor.out" || true
}
run_search() {
    /usr/bin/time -f "%e %M" -a -o "$scratch/search.times" "${search_cmd[@]}" >"$scratch/search.out" || true
}

rm -f "$scratch"/doctor.times "$scratch"/search.times
echo "warming the cache..." >&2
"${search_cmd[@]}" >/dev/null || true
"${doctor_cmd[@]}" >/dev/null || true
for ((i = 1; i <= runs; i++)); do
    if ((i % 2)); then run_search; run_doctor; else run_doctor; run_search; fi
    echo "  run $i/$runs done" >&2
done

python3 - "$scratch" "$runs" <<'PY'
import re, statistics, sys
scratch, runs = sys.argv[1], int(sys.argv[2])
def times(name):
    rows = [l.split() for l in open(f"{scratch}/{name}.times") if re.match(r"^[0-9.]+ [0-9]+$", l.strip())]
    return [float(r[0]) for r in rows], [int(r[1]) for r in rows]
search_t, _ = times("search")
doctor_t, doctor_kib = times("doctor")
out = open(f"{scratch}/doctor.out").read().splitlines()
counts = dict(l.split("\t") for l in out if l.startswith(("objects\t", "findings\t")))
print(f"runs: {runs} interleaved, warm cache")
print(f"doctor: {counts.get('objects')} objects, {counts.get('findings')} findings")
s, d = statistics.median(search_t), statistics.median(doctor_t)
print(f"search median {s:.2f} s  (all: {' '.join(f'{t:.2f}' for t in search_t)})")
print(f"doctor median {d:.2f} s  (all: {' '.join(f'{t:.2f}' for t in doctor_t)})")
print(f"ratio doctor / search: {d / s:.2f}")
print(f"doctor peak memory: {max(doctor_kib) / 1024:.1f} MiB")
PY
